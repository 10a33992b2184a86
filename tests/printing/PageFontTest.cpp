// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "printing/PageFont.h"
#include "report/SummaryReport.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <string>

using namespace quillmoor;

class PageFontTest : public QObject {
    Q_OBJECT

private slots:
    void thePageHasItsOwnSizeAndAFixedPitchFaceWhateverTheDesktopFont_data();
    void thePageHasItsOwnSizeAndAFixedPitchFaceWhateverTheDesktopFont();
};

void PageFontTest::thePageHasItsOwnSizeAndAFixedPitchFaceWhateverTheDesktopFont_data()
{
    QTest::addColumn<QString>("face");
    QTest::newRow("the summary's") << QString::fromUtf8(kSummaryFontFace.data(),
                                                        static_cast<qsizetype>(kSummaryFontFace.size()));
    QTest::newRow("one no font set has") << QStringLiteral("Quillmoor Missing Face");
}

void PageFontTest::thePageHasItsOwnSizeAndAFixedPitchFaceWhateverTheDesktopFont()
{
    QFETCH(QString, face);
    // A desktop font of another size and pitch than the page's.
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), kPagePointSize + 7));
    const QFont page = pageFont(face.toStdString());
    QCOMPARE(page.family(), face);
    QCOMPARE(page.pointSize(), kPagePointSize);
    // The columns line up only in fixed pitch: any such face stands in for a
    // missing one. A font set may have none at all (Noto without its Mono).
    const QStringList families = QFontDatabase::families();
    const bool anyFixed = std::any_of(families.begin(), families.end(),
                                      [](const QString &family) { return QFontInfo(QFont(family)).fixedPitch(); });
    QCOMPARE(QFontInfo(page).fixedPitch(), anyFixed);
}

QTEST_MAIN(PageFontTest)
#include "PageFontTest.moc"
