// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "printing/PrintService.h"

#include <QObject>
#include <QString>
#include <QTest>

#include <cups/cups.h>

#include <string>

using namespace quillmoor;

// Tests printing helpers without printing anything: which papers hold a line of the summary, how
// long service texts are cut, how an unanswering server is named, and how job names and deadlines
// behave. Qt Test runs a slot with a _data partner once for each row the partner adds, and the
// slot fetches its columns by name. Declaring PaperSize as a metatype lets such a column hold it.
// The server test changes a setting kept by CUPS itself, so it resets it after its comparison.
Q_DECLARE_METATYPE(quillmoor::PaperSize)

namespace {

constexpr int kMillimetre = 100; // the service's sizes are in hundredths
// In millimetres, as are the line sizes below, and needed on both sides: 85 + 2 * 20 = 125 is the
// narrowest width that fits.
constexpr double kMargin = 20;
// About the summary's widest line and a line's height in its 10 pt font.
constexpr double kLine = 85;
constexpr double kLineHeight = 4;

// Width and length are whole millimetres, but margin is already in hundredths and is used for all
// four sides.
PaperSize paper(int width, int length, int margin = 0)
{
    return {width * kMillimetre, length * kMillimetre, margin, margin, margin, margin};
}

std::string repeated(const std::string &piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

class PrintServiceTest : public QObject {
    Q_OBJECT

private slots:
    void paperThatHoldsTheLine_data()
    {
        // The values of each row must follow the order and the exact types of these columns.
        QTest::addColumn<PaperSize>("size");
        QTest::addColumn<bool>("fits");
        QTest::newRow("A4") << paper(210, 297) << true;
        // Given in hundredths directly, as 215.9 x 279.4 mm is not a whole number of millimetres.
        QTest::newRow("Letter") << PaperSize{21590, 27940} << true;
        QTest::newRow("address label, 28.58 x 88.9 mm") << PaperSize{2858, 8890} << false;
        QTest::newRow("label, 62 x 29 mm") << paper(62, 29) << false;
        QTest::newRow("4 x 6 in label") << PaperSize{10160, 15240} << false;
        QTest::newRow("just wide enough") << paper(125, 200) << true;
        QTest::newRow("just too narrow") << paper(124, 200) << false;
        // The margin is 3,000 hundredths, or 30 mm. That exceeds the 20 mm of the page and leaves
        // 130 - 60 = 70 mm for a line of 85.
        QTest::newRow("wider margins than the page's") << paper(130, 200, 3 * 100 * 10) << false;
        QTest::newRow("5 x 5 mm") << paper(5, 5) << false;
        QTest::newRow("A4 turned, tall enough") << paper(297, 210) << true;
        QTest::newRow("a metre square") << paper(1000, 1000) << true;
        QTest::newRow("100 m x 100 m") << paper(100000, 100000) << false;
        // Together with the metre square above, this row puts the greatest accepted length at 1 m
        // or more but below 2 m.
        QTest::newRow("a metre wide, 2 m long") << paper(1000, 2000) << false;
        QTest::newRow("nothing") << PaperSize{} << false;
        // Two negative sides have a positive product, so a check by area alone would let this
        // through.
        QTest::newRow("negative") << PaperSize{-21000, -29700} << false;
    }
    void paperThatHoldsTheLine()
    {
        QFETCH(PaperSize, size);
        QFETCH(bool, fits);
        QCOMPARE(paperFits(size, kLine, kLineHeight, kMargin), fits);
    }

    void serviceTextsMadeReadable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("begins");
        QTest::newRow("sentences") << QString::fromStdString(repeated("The tray is empty. ", 2000))
                                   << QStringLiteral("The tray is empty. The tray is empty.");
        QTest::newRow("one word") << QString::fromStdString(repeated("x", 32000)) << QStringLiteral("xxxxxxxx");
        QTest::newRow("words, no sentence end")
            << QString::fromStdString(repeated("paper ", 6000)) << QStringLiteral("paper paper");
        QTest::newRow("letters of two bytes")
            << QString::fromStdString(repeated("é", 16000)) << QStringLiteral("ééééé");
        // 11,000 characters make 33,000 bytes. A cut at a byte count not divisible by three would
        // split a character.
        QTest::newRow("letters of three bytes")
            << QString::fromStdString(repeated("紙", 11000)) << QStringLiteral("紙紙紙紙");
    }
    void serviceTextsMadeReadable()
    {
        QFETCH(QString, text);
        QFETCH(QString, begins);
        const std::string readable = readableText(text.toStdString());
        const QString shown = QString::fromStdString(readable);
        // At most 300 characters and the ellipsis. QString counts UTF-16 units, and each character
        // used in the rows takes one.
        QVERIFY2(shown.size() <= 301, qPrintable(QString::number(shown.size())));
        // The lower bound catches a cut that goes too far back in search of a sentence or word
        // end.
        QVERIFY(shown.size() >= 150);
        QVERIFY(shown.endsWith(QStringLiteral("…")));
        QVERIFY(shown.startsWith(begins));
        // Whole characters only: nothing turned into a replacement character.
        QVERIFY(!shown.contains(QChar::ReplacementCharacter));
        // Without the ellipsis the rest must be an unchanged beginning of the original.
        QVERIFY(text.startsWith(shown.chopped(1)));
        // Where there are sentences, the cut must follow a full stop. Each sentence takes 19
        // characters with its blank, so the last full stop within 300 is at 284.
        if (text.contains(QStringLiteral(". ")))
            QVERIFY2(shown.chopped(1).endsWith(u'.'), qPrintable(shown));
    }

    void shortTextsStayAsTheyAre()
    {
        const std::string text = "Paper jam in tray 2";
        QCOMPARE(readableText(text), text);
        const std::string longest(300, 'x');
        QCOMPARE(readableText(longest), longest);
        // 300 characters are the longest text kept whole; one more must change it.
        QVERIFY(readableText(longest + "x") != longest + "x");
    }

    void serversOnThisComputerAreNotNamed_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("message");
        const QString local = QStringLiteral("The printing service does not answer.");
        QTest::newRow("socket") << QStringLiteral("/run/cups/cups.sock") << local;
        QTest::newRow("localhost") << QStringLiteral("localhost") << local;
        QTest::newRow("localhost with port") << QStringLiteral("localhost:8631") << local;
        QTest::newRow("127.0.0.1") << QStringLiteral("127.0.0.1") << local;
        QTest::newRow("[::1]") << QStringLiteral("[::1]") << local;
        QTest::newRow("[::1] with port") << QStringLiteral("[::1]:8631") << local;
        QTest::newRow("a print server") << QStringLiteral("printers.example.com")
                                        << QStringLiteral(
                                               "The printing service at printers.example.com does not answer.");
        // Comparing only the beginning of the name would take this remote host for the local one.
        QTest::newRow("a name that starts like localhost")
            << QStringLiteral("localhost.example.com")
            << QStringLiteral("The printing service at localhost.example.com does not answer.");
    }
    void serversOnThisComputerAreNotNamed()
    {
        QFETCH(QString, server);
        QFETCH(QString, message);
        cupsSetServer(server.toUtf8().constData());
        QCOMPARE(QString::fromStdString(noAnswerMessage()), message);
        // Null returns CUPS to its default server, so the row's server does not stay set for later
        // slots.
        cupsSetServer(nullptr);
    }

    void jobNamesTellPressesApart()
    {
        const std::string first = uniqueJobName("Quillmoor shipping summary");
        const std::string second = uniqueJobName("Quillmoor shipping summary");
        QVERIFY(first != second);
        for (const std::string &name : {first, second}) {
            // rfind from position 0 can match only at the start, so this is a prefix test.
            QVERIFY(name.rfind("Quillmoor shipping summary", 0) == 0);
            QVERIFY2(name.find(cupsUser()) != std::string::npos, name.c_str());
        }
    }

    void aDeadlineGivenUpHasNoTimeLeft()
    {
        Deadline deadline(std::chrono::minutes(1));
        QVERIFY(!deadline.passed());
        // Ten seconds of slack for a slow machine, while a limit taken in a smaller unit would
        // still fail.
        QVERIFY(deadline.left() > std::chrono::seconds(50));
        deadline.giveUp();
        QVERIFY(deadline.passed());
        // Exactly zero, not a negative duration, although most of the minute was still left.
        QCOMPARE(deadline.left().count(), 0);
        // A deadline of no length has passed at once, so the moment of expiry itself counts as
        // passed.
        QVERIFY(Deadline(std::chrono::milliseconds(0)).passed());
    }
};

// No application object is created, so slots added here cannot rely on an event loop or on fonts.
QTEST_APPLESS_MAIN(PrintServiceTest)
#include "PrintServiceTest.moc"
