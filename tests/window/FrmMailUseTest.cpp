// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// Lookups by mouse, the log, printing, the work put off at start, and ending
// the program.

#include "FrmMailFixture.h"
#include "loader/PrinterModule.h"

#include "support/MessageBoxAnswerer.h"
#include "support/QtTry.h"
#include "window/startup/StartupWork.h"
#include "window/texts/QtText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

// Where a mouse gesture in a list ends: on an item, or in the blank strip
// below the last one.
enum class Spot { ChosenItem, FirstItem, JustBelowLastItem, StripBottom, StripRightEnd };
// DragFromChosenItem presses on the chosen item and lets go at the case's Spot; the other two
// gestures happen at the Spot alone.
enum class Gesture { Click, DoubleClick, DragFromChosenItem };

} // namespace

// The data table carries both enums through addColumn and QFETCH, which handle them as metatypes.
// The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Spot)
Q_DECLARE_METATYPE(Gesture)

class FrmMailUseTest : public FrmMailFixture {
    Q_OBJECT

private slots:
    // Qt Test runs these private slots in the order declared. One ending in _data fills the table
    // for the slot of the same name, which then runs once for each row.
    void startsWithNothingChosenAndTheFocusOnFindRate();
    void aLookupByMouseShowsTheChargeAndRecordsIt();
    void theMouseChoosesButNeverWithdraws_data();
    void theMouseChoosesButNeverWithdraws();
    void printSummaryPrintsTheLogOrSaysThereIsNothing();
    void aPrinterFailureIsShownAndNothingIsLost();
    void printSummaryIsInertWhileAPrintWaits();
    void onlyARecordedLookupIsSignalled();
    void workPutOffAtStartWaitsForTheFirstPaint();
    void workForAQuietMomentWaitsWhileTheUserTypes();
    void aMissingPrinterModuleIsReportedAsAPrintFailure_data();
    void aMissingPrinterModuleIsReportedAsAPrintFailure();
    void exitEndsTheProgram();
    void closingTheWindowEndsTheProgram();

private:
    // The point is in the viewport's coordinates, so mouse events must be sent to the viewport and
    // not to the list. The row in chosen matters only for Spot::ChosenItem.
    QPoint pointAt(const QListWidget *l, Spot spot, int chosen) const;
};

void FrmMailUseTest::startsWithNothingChosenAndTheFocusOnFindRate()
{
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmoor Shipping Rates"));
    QVERIFY(list("lstWeight")->selectedItems().isEmpty());
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    QCOMPARE(charge(), QString());
    QCOMPARE(window_->shipmentLog().count(), 0);
    // Focus arrives through the event loop after the window is shown, so it is polled for instead
    // of compared once.
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), button("cmdRate")));
}

void FrmMailUseTest::aLookupByMouseShowsTheChargeAndRecordsIt()
{
    // The weight row comes first, then the zone row, both counted from 0: (1, 1) is the second
    // weight, "<=   3 lb", and the second zone, "B".
    choose(1, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(charge(), QStringLiteral("$2.00"));
    // This reference follows the window's own log, so the count after the second press sees the
    // new record.
    const ShipmentLog &log = window_->shipmentLog();
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.entries()[0].zoneText, "B");
    QCOMPARE(log.entries()[0].weightText, "<=   3 lb");
    // The total is held in ten-thousandths of a dollar: $2.00 is 2 x 10,000.
    QCOMPARE(log.total().tenThousandths(), 20'000);
    // The choice stays, so a second press records the same shipment again.
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(log.count(), 2);
    QCOMPARE(list("lstWeight")->currentRow(), 1);
}

QPoint FrmMailUseTest::pointAt(const QListWidget *l, Spot spot, int chosen) const
{
    // QRect::bottom() is the last row of pixels still inside the item. An item at top 60 with
    // height 20 has bottom() 79, so the strip starts at 80, hence the + 1 below.
    const QRect last = l->visualItemRect(l->item(l->count() - 1));
    const QRect viewport = l->viewport()->rect();
    switch (spot) {
    case Spot::ChosenItem: return l->visualItemRect(l->item(chosen)).center();
    case Spot::FirstItem: return l->visualItemRect(l->item(0)).center();
    case Spot::JustBelowLastItem: return {last.center().x(), last.bottom() + 1};
    case Spot::StripBottom: return {viewport.left() + 1, viewport.bottom()};
    // Halfway down the strip: with the last item's bottom at 79 and the viewport's at 99, (80 +
    // 99) / 2 gives 89.
    case Spot::StripRightEnd: return {viewport.right(), (last.bottom() + 1 + viewport.bottom()) / 2};
    }
    // Each enumerator returns above, so this only serves a value outside the enum.
    return {};
}

void FrmMailUseTest::theMouseChoosesButNeverWithdraws_data()
{
    QTest::addColumn<QByteArray>("listName");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("expected");

    const struct {
        const char *name;
        // -1 stands for the last row, which differs between the two lists and is worked out in the
        // loop below.
        int chosen;
        Spot spot;
        Gesture gesture;
        bool ctrl;
        int expected; // -1: the chosen row
    } cases[] = {
        // A click a little low on the last item lands in the strip.
        {"click just below the last item", -1, Spot::JustBelowLastItem, Gesture::Click, false, -1},
        {"ctrl+click just below the last item", -1, Spot::JustBelowLastItem, Gesture::Click, true, -1},
        {"click at the strip's bottom", -1, Spot::StripBottom, Gesture::Click, false, -1},
        {"ctrl+click at the strip's bottom", -1, Spot::StripBottom, Gesture::Click, true, -1},
        {"click at the strip's right end", -1, Spot::StripRightEnd, Gesture::Click, false, -1},
        {"ctrl+click at the strip's right end", -1, Spot::StripRightEnd, Gesture::Click, true, -1},
        {"double-click in the strip", -1, Spot::StripBottom, Gesture::DoubleClick, false, -1},
        {"drag from the chosen item into the strip", -1, Spot::JustBelowLastItem, Gesture::DragFromChosenItem, false,
         -1},
        {"ctrl+drag from the chosen item into the strip", -1, Spot::StripBottom, Gesture::DragFromChosenItem, true, -1},
        {"ctrl+click on the chosen item", 1, Spot::ChosenItem, Gesture::Click, true, -1},
        {"ctrl+click on the chosen last item", -1, Spot::ChosenItem, Gesture::Click, true, -1},
        {"ctrl+click on another item chooses it", 1, Spot::FirstItem, Gesture::Click, true, 0},
    };
    // The twelve cases run against both lists, which makes 24 rows.
    for (const char *listName : {"lstWeight", "lstZone"}) {
        // These counts must match the lists in the window, or -1 would no longer mean the last
        // item, where the strip begins.
        const int rows = QByteArray(listName) == "lstWeight" ? 5 : 4;
        for (const auto &c : cases) {
            // A chosen of -1 becomes row 4 for the weights and row 3 for the zones. An expected of
            // -1 then takes that same row, while the last case keeps its 0 and so expects the
            // choice to move.
            const int chosen = c.chosen == -1 ? rows - 1 : c.chosen;
            QTest::addRow("%s: %s", listName, c.name) << QByteArray(listName) << chosen << c.spot << c.gesture << c.ctrl
                                                      << (c.expected == -1 ? chosen : c.expected);
        }
    }
}

void FrmMailUseTest::theMouseChoosesButNeverWithdraws()
{
    QFETCH(QByteArray, listName);
    QFETCH(int, chosen);
    QFETCH(Spot, spot);
    QFETCH(Gesture, gesture);
    QFETCH(bool, ctrl);
    QFETCH(int, expected);
    const bool weights = listName == "lstWeight";
    QListWidget *l = list(listName.constData());
    QWidget *viewport = l->viewport();
    // The list not under test gets row 2, so that both lists hold a choice and the lookup at the
    // end can succeed.
    choose(weights ? chosen : 2, weights ? 2 : chosen);
    const QPoint at = pointAt(l, spot, chosen);
    // Under Windows' own style the four zones fill their list to the last pixel.
    const bool inTheStrip = spot != Spot::ChosenItem && spot != Spot::FirstItem;
    if (inTheStrip && l->visualItemRect(l->item(l->count() - 1)).bottom() >= viewport->rect().bottom())
        QSKIP("the items fill the list: no strip below them");
    // The strip must really be off the items, or the case proves nothing.
    QCOMPARE(l->indexAt(at).isValid(), spot == Spot::ChosenItem || spot == Spot::FirstItem);
    // A point outside the viewport is one that no real click on the list could have.
    QVERIFY(viewport->rect().contains(at));

    const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    switch (gesture) {
    case Gesture::Click: QTest::mouseClick(viewport, Qt::LeftButton, modifiers, at); break;
    case Gesture::DoubleClick:
        // QTest sends the double-click event alone; X sends both clicks around it.
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers, at);
        QTest::mousePress(viewport, Qt::LeftButton, modifiers, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, modifiers, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, at);
        break;
    case Gesture::DragFromChosenItem: {
        const QPoint from = pointAt(l, Spot::ChosenItem, chosen);
        QTest::mousePress(viewport, Qt::LeftButton, modifiers, from);
        // The midpoint gives the drag a stop on the way, so the list sees movement and not just a
        // jump to the end point.
        QTest::mouseMove(viewport, (from + at) / 2);
        QTest::mouseMove(viewport, at);
        // Held down over the strip, the choice must already be there.
        QCOMPARE(l->selectedItems().size(), 1);
        QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, at);
        break;
    }
    }
    const auto selected = l->selectedItems();
    // The size is checked first because first() needs a list that is not empty; a failed QCOMPARE
    // leaves the function.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(l->row(selected.first()), expected);
    // Selection and current row are separate states in a Qt view: a ctrl+click can take away the
    // one and leave the other. Both must agree.
    QCOMPARE(l->currentRow(), expected);

    // What the user sees: FindRate finds both choices.
    MessageBoxAnswerer answerer;
    QTest::keyClick(window_.get(), Qt::Key_Return);
    // A lookup that lacks a choice brings up a message box, so an empty list here means both
    // choices were found.
    QVERIFY(answerer.seen.empty());
    QCOMPARE(window_->shipmentLog().count(), 1);
    const ShipmentRecord &entry = window_->shipmentLog().entries()[0];
    // The list under test supplies the expected row and the other keeps row 2. For lstZone with
    // expected 0 that is weight 2 and zone 0.
    const int weight = weights ? expected : 2;
    const int zone = weights ? 2 : expected;
    QCOMPARE(QString::fromStdString(entry.weightText), list("lstWeight")->item(weight)->text());
    QCOMPARE(QString::fromStdString(entry.zoneText), list("lstZone")->item(zone)->text());
}

void FrmMailUseTest::printSummaryPrintsTheLogOrSaysThereIsNothing()
{
    {
        // The answerer is in place before the press that brings up the box, and its block ends
        // before the real print below.
        MessageBoxAnswerer answerer;
        QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
        QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Error"));
        QCOMPARE(answerer.seen[0].text, QStringLiteral("No data to summarize"));
        QCOMPARE(answerer.seen[0].icon, QMessageBox::NoIcon);
        QCOMPARE(answerer.accessible[0].iconName, QString());
        QCOMPARE(answerer.accessible[0].text, QStringLiteral("No data to summarize"));
        QVERIFY(answerer.accessible[0].modal);
        QVERIFY(printer_.pages.empty());
    }
    choose(1, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    // The logged lookup must outlast this key press: the page below still carries it.
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    // A page records the printer's operations in order, blank lines and font change included, so
    // an extra or missing one fails the comparison. The first shipment is at index 6, which later
    // tests rely on.
    const Page expected{"line:",
                        "line:",
                        "font:Courier New",
                        "line:",
                        "line:Weight|Zone|Price",
                        "line:",
                        "line:<=   3 lb|B|$2.00",
                        "line:",
                        "line:Total Shipping Charges: |$2.00",
                        "end"};
    QCOMPARE(printer_.pages.size(), 1u);
    QCOMPARE(printer_.pages[0], expected);
}

void FrmMailUseTest::aPrinterFailureIsShownAndNothingIsLost()
{
    choose(3, 2);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    printer_.failAtOperation = 0;
    {
        MessageBoxAnswerer answerer;
        QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
        QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Error"));
        QVERIFY(answerer.seen[0].text.contains(QStringLiteral("The printer refused the job.")));
    }
    // The refused job leaves no page behind, so the one counted below comes from the second press.
    QVERIFY(printer_.pages.empty());
    printer_.failAtOperation = -1;
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    QCOMPARE(printer_.pages.size(), 1u);
    // Row 3 of the weights and row 2 of the zones, looked up before the failure and not entered
    // again, show that the log was kept.
    QCOMPARE(printer_.pages[0].at(6), "line:<=  10 lb|C|$4.00");
}

void FrmMailUseTest::printSummaryIsInertWhileAPrintWaits()
{
    choose(0, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    int pressesDuringTheWait = 0;
    // The printer calls this in the middle of a print, which lets the test use the window while
    // that print is still unfinished.
    printer_.whileEnding = [this, &pressesDuringTheWait] {
        // The first call sees 0 and goes on; later calls return at once. Without this the second
        // print further down would press and look up again.
        if (pressesDuringTheWait++ > 0)
            return;
        // Both ways to start a print are tried, the shortcut and the button.
        QTest::keyClick(window_.get(), Qt::Key_P, Qt::AltModifier);
        QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
        // The rest of the window goes on working meanwhile.
        choose(1, 1);
        QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    };
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    // Still 1: neither press during the wait started another print.
    QCOMPARE(printer_.made, 1);
    QCOMPARE(pressesDuringTheWait, 1);
    QCOMPARE(printer_.pages.size(), 1u);
    QCOMPARE(window_->shipmentLog().count(), 2);

    // Once done, the next press prints again, with the lookup made meanwhile.
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(printer_.made, 2);
    QCOMPARE(printer_.pages.size(), 2u);
    // This page has two shipments, at index 6 and 7; the second is the lookup made during the
    // wait.
    QCOMPARE(printer_.pages[1].at(7), "line:<=   3 lb|B|$2.00");
}

// What the program waits for before it loads its printer module.
void FrmMailUseTest::onlyARecordedLookupIsSignalled()
{
    QSignalSpy logged(window_.get(), &FrmMail::shipmentLogged);
    MessageBoxAnswerer answerer;
    // Nothing is chosen yet, so this press brings up a box and must not signal.
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
    QCOMPARE(logged.count(), 0);

    choose(1, 1);
    // The log takes 21 lookups. The press after the loop is the 22nd: it brings up the "Log Full"
    // box and leaves the signal count at 21.
    for (int i = 0; i < 21; ++i)
        QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(logged.count(), 21);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 2u));
    QCOMPARE(answerer.seen[1].title, QStringLiteral("Log Full"));
    QCOMPARE(logged.count(), 21);
}

void FrmMailUseTest::workPutOffAtStartWaitsForTheFirstPaint()
{
    QWidget window;
    window.resize(100, 100);
    int runs = 0;
    whenPaintedAndIdle(&window, [&runs] { ++runs; });
    // Pending events are handled while the window is still hidden, so work tied only to an idle
    // event loop would run here and be caught.
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
    window.show();
    QUILLMOOR_QTRY(QTRY_COMPARE(runs, 1));
    // A second paint must not run the work again.
    window.update();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

// Keys every 40 ms for a while: the work waits for a pause after the last
// key before it, however late a loaded machine delivers the keys.
void FrmMailUseTest::workForAQuietMomentWaitsWhileTheUserTypes()
{
    using namespace std::chrono_literals;
    QLineEdit typedInto;
    typedInto.show();
    QVERIFY(QTest::qWaitForWindowExposed(&typedInto));
    QElapsedTimer clock;
    clock.start();
    qint64 lastKeyAt = 0;
    // -1 means the work has not run yet; a measured gap cannot be negative, so the wait below
    // looks for 0 or more.
    qint64 quietFor = -1;
    whenUserIsQuiet(150ms, [&] { quietFor = clock.elapsed() - lastKeyAt; });
    int keys = 0;
    QTimer typing;
    // The timer is declared after what this lambda captures, so it is destroyed first and cannot
    // fire into variables already gone.
    connect(&typing, &QTimer::timeout, &typedInto, [&] {
        QTest::keyClick(&typedInto, Qt::Key_A);
        lastKeyAt = clock.elapsed();
        if (++keys == 10)
            typing.stop();
    });
    // Ten keys at 40 ms take about 400 ms. Work that merely waited 150 ms from the start would run
    // between two keys, record a gap of roughly 40 ms and fail the check.
    typing.start(40);
    QUILLMOOR_QTRY(QTRY_VERIFY_WITH_TIMEOUT(quietFor >= 0, 10000));
    // A coarse timer may fire up to 5 % early.
    QVERIFY2(quietFor >= 140, qPrintable(QStringLiteral("ran %1 ms after the last key").arg(quietFor)));
}

void FrmMailUseTest::aMissingPrinterModuleIsReportedAsAPrintFailure_data()
{
    QTest::addColumn<bool>("withModulePath");
    QTest::addColumn<QString>("cause");
    // The first row names a file in an empty folder; the second passes an empty factory. Each must
    // give its own cause within the same message.
    QTest::newRow("no module where named") << true << QStringLiteral("quillmoor-printer.so is missing.");
    QTest::newRow("no printer given") << false << QStringLiteral("started without a printer");
}

void FrmMailUseTest::aMissingPrinterModuleIsReportedAsAPrintFailure()
{
    QFETCH(bool, withModulePath);
    QFETCH(QString, cause);
    const QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // The new window is built before the assignment destroys the fixture's one. The PrinterModule
    // is a temporary that ends with this statement, so whatever its factory needs later must
    // outlive it.
    window_ = std::make_unique<FrmMail>(
        withModulePath ? PrinterModule(empty.filePath(QStringLiteral("quillmoor-printer.so"))).factory()
                       : PrintTargetFactory());
    showWindow();
    choose(0, 0);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Error"));
    QVERIFY2(answerer.seen[0].text.startsWith(QStringLiteral("The summary could not be printed.")),
             qPrintable(answerer.seen[0].text));
    QVERIFY2(answerer.seen[0].text.contains(cause), qPrintable(answerer.seen[0].text));
    // The lookup works without a printer, and the failed print does not remove it from the log.
    QCOMPARE(window_->shipmentLog().count(), 1);
}

void FrmMailUseTest::exitEndsTheProgram()
{
    // The shortcut is sent to the weight list, not to the button, so it has to work while another
    // widget gets the keys.
    QCOMPARE(runUntilTheProgramEnds([this] { QTest::keyClick(list("lstWeight"), Qt::Key_X, Qt::AltModifier); }), 0);
    QCOMPARE(runUntilTheProgramEnds([this] { QTest::mouseClick(button("cmdExit"), Qt::LeftButton); }), 0);
}

void FrmMailUseTest::closingTheWindowEndsTheProgram()
{
    QCOMPARE(runUntilTheProgramEnds([this] { window_->close(); }), 0);
    QVERIFY(!window_->isVisible());
}

// The class uses Q_OBJECT inside a .cpp file, so moc's output must be included here, after the
// class is complete.
QUILLMOOR_WINDOW_TEST(FrmMailUseTest)
#include "FrmMailUseTest.moc"
