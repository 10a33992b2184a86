// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The message boxes: what opens them, their face, and the window behind them
// while they are open.

#include "FrmMailFixture.h"

#include "support/MessageBoxAnswerer.h"
#include "support/OnMessageBox.h"
#include "support/QtTry.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGlyphRun>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <utility>

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

const QString kMissingPrompt = QStringLiteral("Please select the weight and zone.");

// The ways an assistive technology chooses in a list besides the keys.
enum class AccessibleChoice { TableRow, ItemToggle, Selection };
// The ways it withdraws a choice: the table's row, the selection's item, the whole selection.
enum class AccessibleWithdrawal { TableRow, SelectionItem, SelectionClear };

// The situations that open a box; the switch in the test of the faces brings each one about
// through the window's own keys and buttons.
enum class Message { MissingData, LogFull, NothingToPrint, PrintFailed };

// The faces that draw a control's text on its screen, fallbacks included.
QStringList facesDrawing(QWidget *control)
{
    // Stays empty for a control that is neither a label nor a button; no glyphs are laid out then,
    // and the result is an empty list.
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(control))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        text = QString(button->text()).remove(QLatin1Char('&'));
    // The control is passed as the paint device, so the font is resolved for the screen it is on.
    // The ampersand was taken out of a button's text because it marks the access key and is not
    // drawn as such.
    QTextLayout layout(text, control->font(), control);
    // Glyph runs exist only once the text has been laid out, so a line is made although nothing is
    // painted.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    // A glyph run has a single font, so text that needs a fallback gives further runs with other
    // family names. Asking the control for its font would tell the requested family, not the one
    // used.
    for (const QGlyphRun &run : layout.glyphRuns())
        faces << run.rawFont().familyName();
    // Without duplicates and in sorted order, the lists of two controls compare equal whatever
    // order their texts use the faces in.
    faces.removeDuplicates();
    faces.sort();
    return faces;
}

} // namespace

// These let the enumerations be columns of test data.
Q_DECLARE_METATYPE(AccessibleChoice)
Q_DECLARE_METATYPE(AccessibleWithdrawal)
Q_DECLARE_METATYPE(Message)

class FrmMailBoxesTest : public FrmMailFixture {
    Q_OBJECT

private slots:
    void aMissingChoiceShowsTheWarningBox();
    void everyMessageBoxIsInTheFaceOfTheWindowsControls_data();
    void everyMessageBoxIsInTheFaceOfTheWindowsControls();
    void aFullLogStillShowsTheChargeAndSaysItWasNotRecorded();
    void anOpenBoxKeepsTheKeysWhenTheWindowBehindIsActivated_data();
    void anOpenBoxKeepsTheKeysWhenTheWindowBehindIsActivated();
    void aChoiceThroughTheListsInterfacesWaitsForTheOpenBox_data();
    void aChoiceThroughTheListsInterfacesWaitsForTheOpenBox();
    void aWithdrawalThroughTheListsInterfacesWaitsForTheOpenBox_data();
    void aWithdrawalThroughTheListsInterfacesWaitsForTheOpenBox();

private:
    // Shared by the program's own box and those the test makes. It presses the key that is to
    // close the box, and closes the box itself if a check fails on the way.
    void activateTheWindowBehindAndAnswer(QMessageBox *box, Qt::Key key);
};

void FrmMailBoxesTest::aMissingChoiceShowsTheWarningBox()
{
    // A complete rating comes first, so there is one entry in the log and a charge that Clear
    // removes. Then a zone alone is chosen, which leaves the weight missing.
    choose(4, 3);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(charge(), QStringLiteral("$7.25"));
    QTest::mouseClick(button("cmdClear"), Qt::LeftButton);
    clickItem("lstZone", 2);

    // Must exist before the click, since it answers the box that the click opens.
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Missing Data"));
    QCOMPARE(answerer.seen[0].text, kMissingPrompt);
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(answerer.seen[0].parent, window_.get());
    QVERIFY(answerer.seen[0].modal);
    QVERIFY(answerer.seen[0].wasActiveModal);
    // The one entry is that of the first rating: the attempt without a weight added nothing and
    // showed no charge.
    QCOMPARE(window_->shipmentLog().count(), 1);
    QCOMPARE(charge(), QString());
    const auto &read = answerer.accessible[0];
    QCOMPARE(read.role, QAccessible::AlertMessage);
    QCOMPARE(read.name, QStringLiteral("Missing Data"));
    QCOMPARE(read.text, kMissingPrompt);
    QVERIFY(read.modal);
    QCOMPARE(read.iconName, QStringLiteral("Warning"));
}

void FrmMailBoxesTest::everyMessageBoxIsInTheFaceOfTheWindowsControls_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("title");
    QTest::newRow("Missing Data") << Message::MissingData << QStringLiteral("Missing Data");
    QTest::newRow("Log Full") << Message::LogFull << QStringLiteral("Log Full");
    QTest::newRow("nothing to print") << Message::NothingToPrint << QStringLiteral("Error");
    QTest::newRow("print failure") << Message::PrintFailed << QStringLiteral("Error");
}

// A box is a window of its own: it takes the application's font, not
// frmMail's. Under a font set whose default sans-serif is not the window's
// face (Liberation alone, where it is Liberation Mono) the two part.
void FrmMailBoxesTest::everyMessageBoxIsInTheFaceOfTheWindowsControls()
{
    QFETCH(Message, message);
    QFETCH(QString, title);
    const QStringList windowFaces = facesDrawing(button("cmdRate"));
    // With an empty list here, a box whose text was not found would compare equal below, as its
    // faces stay empty too.
    QVERIFY(!windowFaces.isEmpty());
    // The window's own label and button must agree first, or there would be no single face to hold
    // the boxes to.
    QCOMPARE(facesDrawing(control<QLabel>("Label3")), windowFaces);
    QString shownTitle;
    QStringList textFaces;
    QStringList buttonFaces;
    const OnMessageBox look([&](QMessageBox *box) {
        shownTitle = box->windowTitle();
        // The object name that Qt itself gives the label with a message box's text. If it is not
        // found, the faces stay empty and the comparison at the end fails.
        if (auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            textFaces = facesDrawing(text);
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            buttonFaces = facesDrawing(ok);
        box->accept();
    });
    switch (message) {
    case Message::MissingData: QTest::keyClick(window_.get(), Qt::Key_Return); break;
    case Message::LogFull:
        choose(0, 0);
        // One click more than the log holds: the first kCapacity ratings fill it, and the last
        // finds no room and opens the box.
        for (int i = 0; i <= ShipmentLog::kCapacity; ++i)
            QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
        break;
    case Message::NothingToPrint: QTest::mouseClick(button("cmdPrint"), Qt::LeftButton); break;
    case Message::PrintFailed:
        choose(3, 2);
        QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
        // Operations are counted from zero, so the job fails at its first one, before anything has
        // been recorded.
        printer_.failAtOperation = 0;
        QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
        break;
    }
    QCOMPARE(shownTitle, title);
    QCOMPARE(textFaces, windowFaces);
    QCOMPARE(buttonFaces, windowFaces);
}

void FrmMailBoxesTest::aFullLogStillShowsTheChargeAndSaysItWasNotRecorded()
{
    choose(0, 0);
    // The same charge 21 times, each recorded without a box; the rating after them is the one that
    // finds the log full.
    for (int i = 0; i < 21; ++i)
        QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(window_->shipmentLog().count(), 21);
    // Another choice than the recorded one, so that $7.25 on the display can come only from the
    // rating that was not recorded.
    choose(4, 3);
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Log Full"));
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(answerer.accessible[0].name, QStringLiteral("Log Full"));
    QCOMPARE(answerer.accessible[0].iconName, QStringLiteral("Warning"));
    QCOMPARE(charge(), QStringLiteral("$7.25"));
    // The charge it tells about stays in sight.
    const auto *display = control<QLabel>("lblShipping");
    // The label's position is turned into screen coordinates, to be compared with the frame of the
    // box, a window of its own.
    const QRect shown(display->mapToGlobal(QPoint(0, 0)), display->size());
    QVERIFY2(!answerer.seen[0].frame.intersects(shown),
             qPrintable(QStringLiteral("the box at %1,%2 %3x%4 covers the charge")
                            .arg(answerer.seen[0].frame.x())
                            .arg(answerer.seen[0].frame.y())
                            .arg(answerer.seen[0].frame.width())
                            .arg(answerer.seen[0].frame.height())));
    QCOMPARE(window_->shipmentLog().count(), 21);
    // 21 entries of $1.00 are 21 × 10,000 = 210,000 ten-thousandths. Had the $7.25 been added, the
    // total would be 282,500.
    QCOMPARE(window_->shipmentLog().total().tenThousandths(), 21 * 10'000);
}

void FrmMailBoxesTest::activateTheWindowBehindAndAnswer(QMessageBox *box, Qt::Key key)
{
    // A box left open would keep its event loop, and the test, waiting.
    const auto closeAnyway = qScopeGuard([box] {
        if (box->isVisible())
            box->done(0);
    });
    // The box must have the focus before the spy is made, or its own activation would be the first
    // change recorded.
    QUILLMOOR_QTRY(QTRY_COMPARE(QGuiApplication::focusWindow(), box->windowHandle()));
    QSignalSpy focusMoves(qApp, &QGuiApplication::focusWindowChanged);
    // What a Wayland compositor does on a click in the window, whatever the
    // window asks: the program's boxes have it refuse the focus meanwhile.
    window_->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    window_->activateWindow();
    // The window behind must really have received the focus, shown by the first change; otherwise
    // the wait for the box to have it, which follows, would pass without the focus ever having
    // moved.
    QUILLMOOR_QTRY(QTRY_VERIFY(!focusMoves.isEmpty()));
    QCOMPARE(focusMoves.first().first().value<QWindow *>(), window_->windowHandle());
    QUILLMOOR_QTRY(QTRY_COMPARE(QGuiApplication::focusWindow(), box->windowHandle()));
    // Sent to the window with the keyboard focus, as the platform sends keys.
    QTest::keyClick(QGuiApplication::focusWindow(), key);
    QVERIFY2(!box->isVisible(), "the key did not close the box");
}

void FrmMailBoxesTest::anOpenBoxKeepsTheKeysWhenTheWindowBehindIsActivated_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<Qt::Key>("key");
    // Three boxes with two keys each make six rows.
    for (auto [name, box] : {std::pair{"the program's box", Box::Program},
                             {"window-modal box", Box::WindowModal},
                             {"application-modal box", Box::ApplicationModal}}) {
        QTest::addRow("%s, Enter", name) << box << Qt::Key_Return;
        QTest::addRow("%s, Esc", name) << box << Qt::Key_Escape;
    }
}

void FrmMailBoxesTest::anOpenBoxKeepsTheKeysWhenTheWindowBehindIsActivated()
{
    QFETCH(Box, box);
    QFETCH(Qt::Key, key);
    // The test makes these two boxes itself, so they show that the focus returns to boxes the
    // program did not open as well.
    if (box != Box::Program) {
        QMessageBox other(QMessageBox::NoIcon, QStringLiteral("Other"), QStringLiteral("Other box"), QMessageBox::Ok,
                          window_.get());
        other.setWindowModality(box == Box::WindowModal ? Qt::WindowModal : Qt::ApplicationModal);
        // show() returns at once, so the helper can be called directly. The program's own box
        // holds up the key press that opens it, which is why that one is handled from a callback
        // below.
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        activateTheWindowBehindAndAnswer(&other, key);
        return;
    }
    int answered = 0;
    const OnMessageBox answer([this, key, &answered](QMessageBox *missing) {
        activateTheWindowBehindAndAnswer(missing, key);
        ++answered;
    });
    // Nothing has been chosen, so Return opens the box about the missing data; the count
    // afterwards shows that it opened once and that nothing was logged.
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QCOMPARE(answered, 1);
    QCOMPARE(window_->shipmentLog().count(), 0);
}

void FrmMailBoxesTest::aChoiceThroughTheListsInterfacesWaitsForTheOpenBox_data()
{
    QTest::addColumn<AccessibleChoice>("way");
    QTest::addRow("the table's row selection") << AccessibleChoice::TableRow;
    QTest::addRow("an item's toggle action") << AccessibleChoice::ItemToggle;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QTest::addRow("the selection interface") << AccessibleChoice::Selection;
#endif
}

void FrmMailBoxesTest::aChoiceThroughTheListsInterfacesWaitsForTheOpenBox()
{
    QFETCH(AccessibleChoice, way);
    QAccessibleInterface *zones = QAccessible::queryAccessibleInterface(list("lstZone"));
    QAccessibleInterface *zoneC = zones->child(2);
    // Tries the choice in the way of the current row and returns whether the interface says it was
    // made. It is used twice, under the open box and after it.
    const auto chooseZoneC = [zones, zoneC, way] {
        QAccessibleTableInterface *table = zones->tableInterface();
        QAccessibleActionInterface *actions = zoneC != nullptr ? zoneC->actionInterface() : nullptr;
        switch (way) {
        case AccessibleChoice::TableRow: return table != nullptr && table->selectRow(2);
        case AccessibleChoice::ItemToggle:
            // doAction() returns nothing, so for the toggle the result says merely that the item
            // has an action interface, not that the item was chosen.
            if (actions != nullptr)
                actions->doAction(QAccessibleActionInterface::toggleAction());
            return actions != nullptr;
        case AccessibleChoice::Selection:
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
            if (QAccessibleSelectionInterface *selection = zones->selectionInterface())
                return selection->select(zoneC);
#endif
            return false;
        }
        return false;
    };
    // Under the box of FindRate with nothing chosen.
    bool answered = false;
    // -1 tells a callback that never ran from one that found nothing chosen, which gives 0.
    qsizetype chosenUnderTheBox = -1;
    {
        // The block ends the callback's object before the choice is tried again without a box.
        const OnMessageBox answer([&](QMessageBox *box) {
            // The toggle's result is left out, as it would be true even when the choice was
            // refused; for that way the number of selected items decides.
            answered = chooseZoneC() && way != AccessibleChoice::ItemToggle;
            chosenUnderTheBox = list("lstZone")->selectedItems().size();
            box->accept();
        });
        QTest::keyClick(window_.get(), Qt::Key_Return);
    }
    QCOMPARE(chosenUnderTheBox, 0);
    QVERIFY2(!answered, "the interface answered that it chose under the box");
    // The same call succeeds once the box is closed, so it was the box that held the choice back
    // and not an interface that cannot choose at all.
    QVERIFY(chooseZoneC());
    QCOMPARE(list("lstZone")->selectedItems().size(), 1);
    QCOMPARE(list("lstZone")->selectedItems().first()->text(), QStringLiteral("C"));
}

void FrmMailBoxesTest::aWithdrawalThroughTheListsInterfacesWaitsForTheOpenBox_data()
{
    QTest::addColumn<AccessibleWithdrawal>("way");
    QTest::addRow("the table's row") << AccessibleWithdrawal::TableRow;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QTest::addRow("the selection's item") << AccessibleWithdrawal::SelectionItem;
    QTest::addRow("the selection cleared") << AccessibleWithdrawal::SelectionClear;
#endif
}

// The weight chosen, then FindRate's box for the missing zone: while it is
// open the weight stays chosen whichever way a reader withdraws it.
void FrmMailBoxesTest::aWithdrawalThroughTheListsInterfacesWaitsForTheOpenBox()
{
    QFETCH(AccessibleWithdrawal, way);
    // A weight without a zone, so that there is a choice to withdraw and FindRate still opens its
    // box.
    clickItem("lstWeight", 1);
    QCOMPARE(list("lstWeight")->currentRow(), 1);
    QAccessibleInterface *weights = QAccessible::queryAccessibleInterface(list("lstWeight"));
    // Returns the interface's own answer. Row 1 is the one clicked above; the last two ways differ
    // in withdrawing that one item or clearing the whole selection.
    const auto withdraw = [weights, way] {
        switch (way) {
        case AccessibleWithdrawal::TableRow:
            if (QAccessibleTableInterface *table = weights->tableInterface())
                return table->unselectRow(1);
            return false;
        case AccessibleWithdrawal::SelectionItem:
        case AccessibleWithdrawal::SelectionClear:
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
            if (QAccessibleSelectionInterface *selection = weights->selectionInterface())
                return way == AccessibleWithdrawal::SelectionClear ? selection->clear()
                                                                   : selection->unselect(weights->child(1));
#endif
            return false;
        }
        return false;
    };
    bool answered = false;
    // The texts are kept instead of a count, so the check shows that it is still the same weight
    // that is chosen.
    QStringList chosenUnderTheBox;
    {
        const OnMessageBox answer([&](QMessageBox *box) {
            answered = withdraw();
            for (const QListWidgetItem *item : list("lstWeight")->selectedItems())
                chosenUnderTheBox << item->text();
            box->accept();
        });
        QTest::keyClick(window_.get(), Qt::Key_Return);
        // Waits for the callback to have run: it leaves the weight's text if the choice was kept,
        // or a true answer if it was withdrawn.
        QUILLMOOR_QTRY(QTRY_VERIFY(!chosenUnderTheBox.isEmpty() || answered));
    }
    QCOMPARE(chosenUnderTheBox, QStringList{QStringLiteral("<=   3 lb")});
    QVERIFY2(!answered, "the interface answered that it withdrew the choice under the box");
    // With the box gone the same withdrawal must work and leave nothing selected, which shows that
    // the refusal lasted no longer than the box.
    QVERIFY(withdraw());
    QVERIFY(list("lstWeight")->selectedItems().isEmpty());
}

QUILLMOOR_WINDOW_TEST(FrmMailBoxesTest)
#include "FrmMailBoxesTest.moc"
