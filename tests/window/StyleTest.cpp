// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The window under one style, named by QUILLMOOR_STYLE: the desktops' own,
// or "padded", one with paddings beyond any real style's. Judged on what is
// drawn: each text's ink is what changes when the text is taken away.

#include "support/PrinterSpy.h"
#include "support/QtTry.h"
#include "support/WindowControls.h"
#include "window/FrmMail.h"
#include "window/controls/FocusRing.h"
#include "window/startup/WindowStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace quillmoor;
using quillmoor::testing::PrinterSpy;

namespace {

// Far more room around everything than the fixed layout has.
class PaddedStyle : public QProxyStyle {
public:
    PaddedStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_DefaultFrameWidth: return 9;
        case PM_FocusFrameHMargin:
        case PM_FocusFrameVMargin: return 8;
        case PM_ButtonMargin: return 24;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        if (element == SE_PushButtonContents)
            return option->rect.adjusted(12, 8, -12, -8);
        return QProxyStyle::subElementRect(element, option, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        return type == CT_ItemViewItem ? base + QSize(16, 12) : base;
    }
};

// Whether QUILLMOOR_STYLE could be set; the reason where not.
QString useNamedStyle()
{
    const QString name = qEnvironmentVariable("QUILLMOOR_STYLE");
    if (name.isEmpty()) {
        useWindowStyle();
        return {};
    }
    if (name == QLatin1String("padded")) {
        QApplication::setStyle(new PaddedStyle);
        return {};
    }
    if (!QStyleFactory::keys().contains(name, Qt::CaseInsensitive))
        return QStringLiteral("the style %1 is not installed here").arg(name);
    QApplication::setStyle(name);
    return {};
}

// What a text draws: where `with` and `without` it differ, in logical pixels
// of the grabbed widget (null where nothing differs), and the strongest
// contrast of its pixels against what is there without it.
struct Ink {
    QRect box;
    double contrast = 1.0;
};

Ink inkBetween(const QImage &with, const QImage &without)
{
    QRect pixels;
    double contrast = 1.0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                pixels |= QRect(x, y, 1, 1);
                contrast = std::max(contrast, contrastRatio(with.pixelColor(x, y), without.pixelColor(x, y)));
            }
    if (pixels.isNull())
        return {};
    const qreal scale = with.devicePixelRatio();
    return {
        QRectF(pixels.x() / scale, pixels.y() / scale, pixels.width() / scale, pixels.height() / scale).toAlignedRect(),
        contrast};
}

// What of `widget` changes once `takeAway` has run, undone by `putBack`.
Ink inkOf(QWidget *widget, const std::function<void()> &takeAway, const std::function<void()> &putBack)
{
    const QImage with = widget->grab().toImage();
    takeAway();
    const QImage without = widget->grab().toImage();
    putBack();
    return inkBetween(with, without);
}

// Text that reads, as WCAG has it.
constexpr double kLegibleContrast = 4.5;

QString textOf(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QPushButton *>(control))
        return QString(button->text()).remove(QLatin1Char('&'));
    return qobject_cast<const QLabel *>(control)->text();
}

void setTextOf(QWidget *control, const QString &text)
{
    if (auto *button = qobject_cast<QPushButton *>(control))
        button->setText(text);
    else
        qobject_cast<QLabel *>(control)->setText(text);
}

// Side bearings and hinting: the ink of a whole text is at most this much
// narrower than its advance.
constexpr int kInkSlack = 3;

QPalette testPalette(const QString &name)
{
    QPalette palette = QApplication::palette();
    const auto set = [&palette](QColor window, QColor text, QColor base, QColor highlight) {
        palette = QPalette(window);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, text);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Highlight, highlight);
        palette.setColor(QPalette::HighlightedText, base);
    };
    // qt6ct's "darker" and a high-contrast inverse: the focus fill of a row barely shows on them.
    if (name == QLatin1String("darker"))
        set(QColor(0x30, 0x30, 0x30), QColor(0xd0, 0xd0, 0xd0), QColor(0x24, 0x24, 0x24), QColor(0x30, 0x50, 0x70));
    else if (name == QLatin1String("high contrast inverse"))
        set(Qt::black, Qt::white, Qt::black, QColor(0x00, 0xff, 0xff));
    return palette;
}

} // namespace

class StyleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theWindowKeepsItsSizeAndEveryCaptionItsSize();
    void everyListShowsEveryItemWholeAndNoScrollBar_data();
    void everyListShowsEveryItemWholeAndNoScrollBar();
    void everyCaptionIsDrawnWholeInsideItsControl_data();
    void everyCaptionIsDrawnWholeInsideItsControl();
    void theCurrentRowStandsOutFromTheList_data();
    void theCurrentRowStandsOutFromTheList();
    void fusionDrawsTheWindowAsItsReferencePicture_data();
    void fusionDrawsTheWindowAsItsReferencePicture();

private:
    template <typename T>
    T *control(const char *name) const
    {
        return testing::control<T>(window_.get(), name);
    }

    PrinterSpy printer_;
    std::unique_ptr<FrmMail> window_;
};

void StyleTest::initTestCase()
{
    const QString missing = useNamedStyle();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    // Where the platform picks the style (Windows' own), the one it must have picked.
    const QString expected = qEnvironmentVariable("QUILLMOOR_EXPECTED_STYLE");
    if (!expected.isEmpty())
        QCOMPARE(QApplication::style()->name().toLower(), expected);
    QApplication::setFont(windowFont());
    chooseCurrencyNaming();
}

void StyleTest::init()
{
    printer_ = PrinterSpy();
    window_ = std::make_unique<FrmMail>(printer_.factory());
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void StyleTest::cleanup() { window_.reset(); }

void StyleTest::theWindowKeepsItsSizeAndEveryCaptionItsSize()
{
    QCOMPARE(window_->logicalDpiX(), 96);
    QCOMPARE(window_->size(), QSize(369, 232));
    // Where the scale comes from the screen's DPI rather than QT_SCALE_FACTOR.
    const QString scale = qEnvironmentVariable("QUILLMOOR_EXPECTED_SCALE");
    if (!scale.isEmpty())
        QCOMPARE(window_->devicePixelRatioF(), scale.toDouble());
    // With Liberation every control can have the size the layout was made
    // for, whatever the style: none is smaller for another's sake.
    const QString expected = qEnvironmentVariable("QUILLMOOR_EXPECTED_FONTS");
    for (const char *name : {"Frame1", "Label1", "Label2", "Label3", "lblShipping", "lstZone", "cmdRate", "cmdClear",
                             "cmdPrint", "cmdExit", "lstWeight"}) {
        const QFont font = control<QWidget>(name)->font();
        QVERIFY2(font.pointSizeF() >= 7.0, name);
        if (expected.isEmpty())
            continue;
        const QString shown = QStringLiteral("%1 %2").arg(QFontInfo(font).family()).arg(font.pointSizeF());
        const int part = name == QByteArray("lstWeight") ? 1 : 0;
        const QString wanted = expected.section(QStringLiteral(", "), part, part);
        QCOMPARE(shown + QLatin1Char(' ') + QLatin1String(name), wanted + QLatin1Char(' ') + QLatin1String(name));
    }
}

void StyleTest::everyListShowsEveryItemWholeAndNoScrollBar_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("lstWeight") << QByteArray("lstWeight");
    QTest::newRow("lstZone") << QByteArray("lstZone");
}

void StyleTest::everyListShowsEveryItemWholeAndNoScrollBar()
{
    QFETCH(QByteArray, name);
    auto *list = control<QListWidget>(name.constData());
    QVERIFY(!list->verticalScrollBar()->isVisible());
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    // As the window starts: the focus on FindRate.
    QVERIFY(!list->hasFocus());
    QWidget *viewport = list->viewport();
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        const QString text = item->text();
        const QRect place = list->visualItemRect(item);
        QVERIFY2(viewport->rect().contains(place), qPrintable(text));
        const auto [ink, contrast] = inkOf(
            viewport, [item] { item->setText(QString()); }, [item, &text] { item->setText(text); });
        QVERIFY2(!ink.isNull(), qPrintable(text + QStringLiteral(": no letter drawn")));
        QVERIFY2(place.contains(ink), qPrintable(text + QStringLiteral(": drawn beyond its row")));
        QVERIFY2(ink.width() >= metrics.horizontalAdvance(text) - kInkSlack,
                 qPrintable(text + QStringLiteral(": cut to %1 px").arg(ink.width())));
        QVERIFY2(ink.height() >= metrics.capHeight(), qPrintable(text + QStringLiteral(": cut in height")));
        // Also in a list without the focus.
        QVERIFY2(contrast >= kLegibleContrast, qPrintable(text + QStringLiteral(": contrast %1").arg(contrast)));
    }
}

void StyleTest::everyCaptionIsDrawnWholeInsideItsControl_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char *name : {"cmdRate", "cmdClear", "cmdPrint", "cmdExit", "Label1", "Label2", "Label3"})
        QTest::newRow(name) << QByteArray(name);
}

void StyleTest::everyCaptionIsDrawnWholeInsideItsControl()
{
    QFETCH(QByteArray, name);
    auto *widget = control<QWidget>(name.constData());
    const QString text = textOf(widget);
    const QString original = qobject_cast<QPushButton *>(widget) ? qobject_cast<QPushButton *>(widget)->text() : text;
    const auto [ink, contrast] = inkOf(
        widget, [widget] { setTextOf(widget, QString()); }, [widget, &original] { setTextOf(widget, original); });
    QVERIFY2(!ink.isNull(), "no caption drawn");
    // A button's caption clear of the focus ring, which lies on its edge.
    const int inset = qobject_cast<QPushButton *>(widget) ? kFocusRingWidth : 0;
    const QRect room = widget->rect().adjusted(inset, inset, -inset, -inset);
    QVERIFY2(room.contains(ink),
             qPrintable(
                 QStringLiteral("drawn at %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    QVERIFY2(ink.width() >= widget->fontMetrics().horizontalAdvance(text) - kInkSlack,
             qPrintable(QStringLiteral("cut to %1 px").arg(ink.width())));
    QVERIFY2(contrast >= kLegibleContrast, qPrintable(QStringLiteral("contrast %1").arg(contrast)));
}

void StyleTest::theCurrentRowStandsOutFromTheList_data()
{
    QTest::addColumn<QString>("palette");
    for (const char *palette : {"the style's", "darker", "high contrast inverse"})
        QTest::newRow(palette) << QString::fromLatin1(palette);
}

void StyleTest::theCurrentRowStandsOutFromTheList()
{
    QFETCH(QString, palette);
    window_->setPalette(testPalette(palette));
    auto *list = control<QListWidget>("lstWeight");
    // Entering the list makes its first row current, selecting nothing.
    list->setFocus(Qt::TabFocusReason);
    QUILLMOOR_QTRY(QTRY_VERIFY(list->hasFocus()));
    QVERIFY(list->currentIndex().isValid());
    QVERIFY(list->selectedItems().isEmpty());
    const QImage picture = list->viewport()->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    // The list's background, below the last row and inside the focus ring.
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    const int ringTop = list->viewport()->height() - kFocusRingWidth;
    QVERIFY(last.bottom() + 2 < ringTop);
    const QColor background =
        picture.pixelColor(qRound(last.center().x() * scale), qFloor((last.bottom() + 1 + ringTop) * scale / 2));
    // The current row's lower edge, which neither the list's ring nor a
    // neighbour's text reaches; and the same edge of a row that is not current.
    const auto shareStandingOut = [&](int row) {
        const QRect place = list->visualItemRect(list->item(row));
        const int y = qFloor((place.bottom() + 1) * scale) - 1;
        int standing = 0;
        int all = 0;
        for (int x = qCeil((place.left() + 3) * scale); x < qFloor((place.right() - 3) * scale); ++x, ++all)
            standing += contrastRatio(picture.pixelColor(x, y), background) >= 3.0 ? 1 : 0;
        return static_cast<double>(standing) / all;
    };
    QVERIFY2(shareStandingOut(0) >= 0.9, qPrintable(QString::number(shareStandingOut(0))));
    QVERIFY2(shareStandingOut(2) < 0.5, qPrintable(QString::number(shareStandingOut(2))));
}

void StyleTest::fusionDrawsTheWindowAsItsReferencePicture_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("start") << QStringLiteral("start");
    QTest::newRow("chosen") << QStringLiteral("chosen");
}

void StyleTest::fusionDrawsTheWindowAsItsReferencePicture()
{
    QFETCH(QString, step);
    const QString folder = qEnvironmentVariable("QUILLMOOR_REFERENCE_PICTURES");
    if (folder.isEmpty() || QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QSKIP("the reference pictures are Fusion's at 96 DPI with the latin font set: ctest runs it so");
    // Made with the window as it was before its lists and buttons could make
    // room of their own, with Qt 6.4 (Debian 12) and 6.8 (Debian 13): Fusion
    // itself draws differently from one Qt to another.
    const QString qt = QString::fromLatin1(qVersion()).section(QLatin1Char('.'), 0, 1);
    const qreal scale = window_->devicePixelRatioF();
    const QString file =
        QStringLiteral("%1/fusion-96dpi-qt%2-scale%3-%4.png").arg(folder, qt, QString::number(scale), step);
    if (!QFile::exists(file))
        QSKIP(qPrintable(QStringLiteral("no reference picture for this Qt and scale: %1").arg(file)));
    const QImage reference(file);
    QVERIFY2(!reference.isNull(), qPrintable(file));
    if (step == QLatin1String("chosen")) {
        // Mouse clicks on the third weight and the second zone: the focus in the zone list.
        for (const auto &[name, row] : {std::pair{"lstWeight", 2}, std::pair{"lstZone", 1}}) {
            auto *list = control<QListWidget>(name);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        }
        QUILLMOOR_QTRY(QTRY_VERIFY(control<QListWidget>("lstZone")->hasFocus()));
    }
    const QImage shown = window_->grab().toImage().convertToFormat(reference.format());
    QCOMPARE(shown.size(), reference.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != reference.pixel(x, y) ? 1 : 0;
    if (differing > 0)
        shown.save(QDir::temp().filePath(QStringLiteral("shown-%1.png").arg(step)));
    QCOMPARE(differing, 0);
}

QTEST_MAIN(StyleTest)
#include "StyleTest.moc"
