// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The window from the keyboard: the default and access keys, Tab's order,
// the lists, and keys a screen reader consumed.

#include "FrmMailFixture.h"

#include "support/ApplicationEventFilter.h"
#include "support/MessageBoxAnswerer.h"
#include "support/QtTry.h"
#include "window/controls/Frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>

#include <tuple>

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

// Holds back key presses, as the AT-SPI bridge does until a screen reader
// has declined them; a held key that is never handed back was consumed.
class KeyConsumer : public ApplicationEventFilter {
public:
    // Counts swallowed presses, so a caller can tell a key that was held back from one that was
    // never sent.
    int consumed = 0;

protected:
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        // Releases and shortcut overrides pass through; only the press itself is held back.
        if (event->type() != QEvent::KeyPress)
            return false;
        ++consumed;
        // Returning true ends delivery here: neither the target nor the parents it would hand the
        // key on to get the press.
        return true;
    }
};

// A window that counts the Return keys its children hand on.
class ReturnCounter : public QWidget {
public:
    int returns = 0;

protected:
    // A press reaches this handler only if the focused child and the widgets between ignored it.
    // Keypad Enter is Qt::Key_Enter, another key, and is not counted.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return)
            ++returns;
    }
};

// Shows the window, gives the control the keyboard focus and presses Return there.
bool pressReturnIn(QWidget &window, QWidget *control)
{
    // The order matters: a control gets the application's focus only once its window is active, so
    // activation is awaited before setFocus() and the focus before the key.
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    control->setFocus();
    if (!QTest::qWaitFor([control] { return QApplication::focusWidget() == control; }))
        return false;
    QTest::keyClick(control, Qt::Key_Return);
    // True says only that the key was sent; what it did is for the caller to check.
    return true;
}

} // namespace

// Each slot, and each row of a slot with a _data partner, runs between init() and cleanup(), so it
// starts with a new window, an empty printer spy and an empty log.
class FrmMailKeysTest : public FrmMailFixture {
    Q_OBJECT

private slots:
    void enterAtStartUpPressesFindRate();
    void keysOnAControlPressTheRightButton_data();
    void keysOnAControlPressTheRightButton();
    void theFrameLeavesReturnToTheWindow();
    void aKeyConsumedBeforeTheWindowSeesItDoesNothing_data();
    void aKeyConsumedBeforeTheWindowSeesItDoesNothing();
    void escapeClearsTheChoiceButKeepsTheLog();
    void accessKeysPressTheirButtons();
    void tabFollowsTheSetOrder_data();
    void tabFollowsTheSetOrder();
    void listsWorkFromTheKeyboardAlone();
};

void FrmMailKeysTest::enterAtStartUpPressesFindRate()
{
    // Stands before the key press, so that it is there when the box opens.
    MessageBoxAnswerer answerer;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Missing Data"));
    // A lookup with nothing chosen ends in the box and leaves no log entry.
    QCOMPARE(window_->shipmentLog().count(), 0);
    QVERIFY(window_->isVisible());
}

void FrmMailKeysTest::keysOnAControlPressTheRightButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("pressed");
    // Held as int because the columns are int: QTest checks the type of each value streamed into a
    // row, and a bare Qt::Key would not match.
    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    const int returnKey = Qt::Key_Return;
    const int enter = Qt::Key_Enter;
    // A focused button takes Enter itself.
    QTest::newRow("Return on FindRate") << "cmdRate" << returnKey << none << "cmdRate";
    QTest::newRow("keypad Enter on FindRate") << "cmdRate" << enter << keypad << "cmdRate";
    QTest::newRow("Return on Clear") << "cmdClear" << returnKey << none << "cmdClear";
    QTest::newRow("keypad Enter on Clear") << "cmdClear" << enter << keypad << "cmdClear";
    QTest::newRow("Return on Print Summary") << "cmdPrint" << returnKey << none << "cmdPrint";
    QTest::newRow("keypad Enter on Print Summary") << "cmdPrint" << enter << keypad << "cmdPrint";
    QTest::newRow("Return on Exit") << "cmdExit" << returnKey << none << "cmdExit";
    QTest::newRow("keypad Enter on Exit") << "cmdExit" << enter << keypad << "cmdExit";
    // The lists pass Enter on to the window.
    QTest::newRow("Return in the weight list") << "lstWeight" << returnKey << none << "cmdRate";
    QTest::newRow("Enter in the weight list") << "lstWeight" << enter << none << "cmdRate";
    QTest::newRow("keypad Enter in the zone list") << "lstZone" << enter << keypad << "cmdRate";
    // The empty name stands for no button: with Shift held, Return must leave the log at one
    // entry, the charge and both choices as they were.
    QTest::newRow("Shift+Return in the zone list") << "lstZone" << returnKey << int(Qt::ShiftModifier) << "";
    // Esc means Clear wherever the focus is, even on a button that would take Enter for itself.
    for (const char *name : {"cmdRate", "cmdClear", "cmdExit", "cmdPrint", "lstWeight", "lstZone"})
        QTest::newRow(qPrintable(QStringLiteral("Esc on %1").arg(name)))
            << name << int(Qt::Key_Escape) << none << "cmdClear";
}

// The lookup made first sets a baseline of one log entry, no page, a charge and a choice in each
// list. Each button then leaves its own trace: FindRate a second entry, Print Summary a page,
// Clear an empty charge and empty choices. An unexpected button therefore shows as well as a
// missing one.
void FrmMailKeysTest::keysOnAControlPressTheRightButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, pressed);
    QWidget *target = lookUpAndFocus(2, 0, focus);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), target));
    const auto press = [&] { QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); };
    const ShipmentLog &log = window_->shipmentLog();
    // Exit ends the event loop, so its key has to be pressed from inside a running one. Status 0
    // tells a real exit from the 99 of the timeout.
    if (pressed == QLatin1String("cmdExit")) {
        QCOMPARE(runUntilTheProgramEnds(press), 0);
        QCOMPARE(log.count(), 1);
        QVERIFY(printer_.pages.empty());
        return;
    }
    // The checks below do not wait, so the key must have taken full effect by the time keyClick()
    // returns.
    press();
    const bool cleared = pressed == QLatin1String("cmdClear");
    // For example, Return on FindRate repeats the lookup and gives 2 entries; Esc there clears and
    // leaves 1.
    QCOMPARE(log.count(), pressed == QLatin1String("cmdRate") ? 2 : 1);
    QCOMPARE(printer_.pages.size(), pressed == QLatin1String("cmdPrint") ? 1u : 0u);
    QCOMPARE(charge(), cleared ? QString() : QStringLiteral("$1.71"));
    QCOMPARE(list("lstWeight")->selectedItems().isEmpty(), cleared);
    QCOMPARE(list("lstZone")->selectedItems().isEmpty(), cleared);
    QVERIFY(window_->isVisible());
}

// Where the platform theme counts Return among the keys that press buttons
// (GTK's does), Qt's group box takes it as a press on its check box, even
// without one, and the window never sees it (Qt 6.4 and 6.8; 6.11 no longer
// does). The program's frame lets it by. A plain check box shows that the
// theme in effect presses on Return, as the case claims: buttons read the
// theme's keys on every Qt version.
void FrmMailKeysTest::theFrameLeavesReturnToTheWindow()
{
    // Unset or not a number reads as 0, so only the value 1 claims a theme that presses on Return.
    const bool themeTakesReturn = qEnvironmentVariableIntValue("QUILLMOOR_THEME_PRESSES_ON_RETURN") == 1;
    {
        // In a scope of its own, so that this window is gone before the next one asks for
        // activation.
        QWidget window;
        auto *box = new QCheckBox(QStringLiteral("Box"), &window);
        QVERIFY(pressReturnIn(window, box));
        QVERIFY2(box->isChecked() == themeTakesReturn, themeTakesReturn ? "the theme does not press buttons on Return"
                                                                        : "the theme presses buttons on Return");
    }
    ReturnCounter window;
    // The list sits in the frame and the frame in the window, so a Return the list ignores has to
    // get past the frame to be counted.
    auto *frame = new Frame(QStringLiteral("Frame"), &window);
    auto *items = new QListWidget(frame);
    items->addItem(QStringLiteral("A"));
    frame->setGeometry(0, 0, 100, 100);
    items->setGeometry(10, 20, 50, 50);
    QVERIFY(pressReturnIn(window, items));
    QCOMPARE(window.returns, 1);
}

void FrmMailKeysTest::aKeyConsumedBeforeTheWindowSeesItDoesNothing_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return on FindRate") << "cmdRate" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter in the weight list") << "lstWeight" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("keypad Enter on Print Summary") << "cmdPrint" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Esc in the zone list") << "lstZone" << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Esc on Clear") << "cmdClear" << int(Qt::Key_Escape) << int(Qt::NoModifier);
}

void FrmMailKeysTest::aKeyConsumedBeforeTheWindowSeesItDoesNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QWidget *target = lookUpAndFocus(1, 2, focus);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), target));
    // Gathers what the keys under test could change: log entries, printed pages, the charge and
    // the number of selected items in each list.
    const auto state = [this] {
        return std::tuple{window_->shipmentLog().count(), printer_.pages.size(), charge(),
                          list("lstWeight")->selectedItems().size(), list("lstZone")->selectedItems().size()};
    };
    const auto before = state();
    {
        // The filter lives only for this block; the second press below must get through.
        KeyConsumer consumer;
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Without this check the test would also pass if no key press had been sent at all.
        QCOMPARE(consumer.consumed, 1);
    }
    QVERIFY(state() == before);
    // Not consumed, the same key acts.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // One difference is enough. Return on FindRate takes the log from 1 to 2 entries with the
    // charge unchanged, Enter on Print Summary takes the pages from 0 to 1, and Esc empties the
    // charge and both choices.
    QVERIFY(state() != before);
}

void FrmMailKeysTest::escapeClearsTheChoiceButKeepsTheLog()
{
    choose(1, 1);
    // Both keys go to the window itself, not to a control, so no focused button or list has a part
    // in the result.
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QVERIFY(list("lstWeight")->selectedItems().isEmpty());
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    QCOMPARE(charge(), QString());
    QCOMPARE(window_->shipmentLog().count(), 1);
    QVERIFY(window_->isVisible());
}

void FrmMailKeysTest::accessKeysPressTheirButtons()
{
    choose(0, 3);
    // Each access key is sent to a control other than its own button: Alt+F to one list, Alt+P to
    // the other, Alt+C to Print Summary.
    QTest::keyClick(list("lstZone"), Qt::Key_F, Qt::AltModifier);
    QUILLMOOR_QTRY(QTRY_COMPARE(window_->shipmentLog().count(), 1));
    QCOMPARE(charge(), QStringLiteral("$1.85"));

    QTest::keyClick(list("lstWeight"), Qt::Key_P, Qt::AltModifier);
    QUILLMOOR_QTRY(QTRY_COMPARE(printer_.pages.size(), 1u));

    QTest::keyClick(button("cmdPrint"), Qt::Key_C, Qt::AltModifier);
    QUILLMOOR_QTRY(QTRY_COMPARE(charge(), QString()));
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    // Neither printing nor clearing adds to the log or empties it.
    QCOMPARE(window_->shipmentLog().count(), 1);
}

void FrmMailKeysTest::tabFollowsTheSetOrder_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("to");
    // The first name is repeated at the end to close the ring: seven names give six neighbouring
    // pairs, each tested both ways. The last pair gives Tab from lstZone to cmdRate and Backtab
    // from cmdRate to lstZone.
    const char *order[] = {"cmdRate", "cmdClear", "cmdExit", "cmdPrint", "lstWeight", "lstZone", "cmdRate"};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QTest::addRow("Tab from %s", order[i - 1])
            << QByteArray(order[i - 1]) << false << QString::fromLatin1(order[i]);
        QTest::addRow("Backtab from %s", order[i]) << QByteArray(order[i]) << true << QString::fromLatin1(order[i - 1]);
    }
}

void FrmMailKeysTest::tabFollowsTheSetOrder()
{
    QFETCH(QByteArray, from);
    QFETCH(bool, backward);
    QFETCH(QString, to);
    auto *start = control<QWidget>(from.constData());
    start->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), start));
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still set.
    if (backward)
        QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(start, Qt::Key_Tab);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget()->objectName(), to));
}

void FrmMailKeysTest::listsWorkFromTheKeyboardAlone()
{
    // The selected row, or -1 with nothing selected; the current item may be another matter, as
    // the Ctrl+Space steps below show.
    const auto selectedRow = [this](const char *name) {
        const auto items = list(name)->selectedItems();
        return items.isEmpty() ? -1 : list(name)->row(items.first());
    };
    // Four steps along the tab order from cmdRate: cmdClear, cmdExit, cmdPrint, lstWeight. The
    // focus widget is read anew each time because every Tab moves it.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), list("lstWeight")));
    // Tabbing into a list must not choose anything by itself.
    QCOMPARE(selectedRow("lstWeight"), -1);
    // With nothing chosen yet, the first Down takes row 0 and does not skip to row 1.
    QTest::keyClick(list("lstWeight"), Qt::Key_Down);
    QCOMPARE(selectedRow("lstWeight"), 0);
    QTest::keyClick(list("lstWeight"), Qt::Key_Down);
    QCOMPARE(selectedRow("lstWeight"), 1);
    QTest::keyClick(list("lstWeight"), Qt::Key_End);
    QCOMPARE(selectedRow("lstWeight"), 4);
    QTest::keyClick(list("lstWeight"), Qt::Key_Up);
    QCOMPARE(selectedRow("lstWeight"), 3);

    QTest::keyClick(list("lstWeight"), Qt::Key_Tab);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), list("lstZone")));
    QTest::keyClick(list("lstZone"), Qt::Key_Home);
    QCOMPARE(selectedRow("lstZone"), 0);
    // Return in the list looks up the rate for weight row 3 and zone row 0, both chosen by key.
    QTest::keyClick(list("lstZone"), Qt::Key_Return);
    QCOMPARE(charge(), QStringLiteral("$2.04"));

    // After Escape nothing is selected; Space selects the focused item.
    QTest::keyClick(list("lstZone"), Qt::Key_Escape);
    QCOMPARE(selectedRow("lstZone"), -1);
    QTest::keyClick(list("lstZone"), Qt::Key_End);
    QCOMPARE(selectedRow("lstZone"), 3);
    // Ctrl+Space takes the selection away but leaves the item current, which is why a plain Space
    // can then select row 3 again.
    QTest::keyClick(list("lstZone"), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(selectedRow("lstZone"), -1);
    QTest::keyClick(list("lstZone"), Qt::Key_Space);
    QCOMPARE(selectedRow("lstZone"), 3);

    // Withdrawn with Ctrl+Space, the last item comes back with End or Down.
    for (const auto key : {Qt::Key_End, Qt::Key_Down}) {
        // Each round starts with row 3 selected, left so by the step before, and ends the same way
        // for the next.
        QTest::keyClick(list("lstZone"), Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(selectedRow("lstZone"), -1);
        // The current item is already the last, so neither key has anywhere to move; it must
        // select the item all the same.
        QTest::keyClick(list("lstZone"), key);
        QCOMPARE(selectedRow("lstZone"), 3);
    }
}

QUILLMOOR_WINDOW_TEST(FrmMailKeysTest)
#include "FrmMailKeysTest.moc"
