// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// What a screen reader finds in the window and is told as it changes.

#include "AccessibilityBridge.h"
#include "FrmMailFixture.h"

#include "support/MessageBoxAnswerer.h"
#include "support/OnMessageBox.h"
#include "support/QtTry.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

// Every shown object that says it is focused, by name; an item's name has its list's before it.
void collectFocused(QAccessibleInterface *iface, QStringList &found)
{
    // The walk goes on below a focused object, so a list and its item that both claim the focus
    // both end up in the result, which is what the one-focus test looks for.
    if (iface->state().focused) {
        QString name = iface->text(QAccessible::Name);
        // Item names mean little alone: the first zone becomes "Zone/A", the first weight
        // "Weight/up to 1 lb".
        if (iface->role() == QAccessible::ListItem)
            name = iface->parent()->text(QAccessible::Name) + QLatin1Char('/') + name;
        found << name;
    }
    // An interface may give no child for an index, so a null one is passed over.
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface *child = iface->child(i))
            collectFocused(child, found);
    }
}

QStringList focusedObjects()
{
    QStringList found;
    // An open message box is a top-level widget of its own, so it is searched beside the window.
    // Hidden top-level widgets are left out, as a reader does not meet them.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            collectFocused(QAccessible::queryAccessibleInterface(top), found);
    }
    return found;
}

// A copy of what an event said when it arrived. The event does not outlast the handler, and the
// object's name may have changed by the time a test looks.
struct AccessibleUpdate {
    QObject *object; // none for an interface of its own
    QAccessible::Event type;
    // The row for an event about a list's item, -1 for one about the object itself.
    int child;
    QAccessible::Role role;
    QString name;
    QString announced; // what an announcement says
};

// Kept outside the recorder because Qt's update handler is a plain function pointer, which can
// carry no object along. The recorders therefore share this one list, and two alive at once would
// mix their updates.
std::vector<AccessibleUpdate> recordedUpdates;

// Runs inside Qt's own update call, so it copies the values and leaves the judging to the tests.
// It does not pass the event on to the handler that was installed before.
void recordUpdate(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    QString announced;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The announcement event exists from Qt 6.8; on older versions the field stays empty and the
    // tests look at notifications instead.
    if (event->type() == QAccessible::Announcement)
        announced = static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
    // An event may have no interface; it is still recorded, with no role and an empty name, so
    // that counts by object and type include it.
    recordedUpdates.push_back({event->object(), event->type(), event->child(),
                               iface ? iface->role() : QAccessible::NoRole,
                               iface ? iface->text(QAccessible::Name) : QString(), announced});
}

// Keeps what the window tells screen readers, while it lives.
class AccessibilityRecorder {
public:
    // Installing a handler returns the one it replaces, which the destructor puts back. The list
    // is emptied so that updates from an earlier test are not counted in this one.
    AccessibilityRecorder() : previous_(QAccessible::installUpdateHandler(recordUpdate)) { recordedUpdates.clear(); }
    ~AccessibilityRecorder() { QAccessible::installUpdateHandler(previous_); }
    // A copy would restore the previous handler a second time, perhaps while another recorder is
    // still at work.
    AccessibilityRecorder(const AccessibilityRecorder &) = delete;
    AccessibilityRecorder &operator=(const AccessibilityRecorder &) = delete;

    // Returns the updates of one type for one object and empties the whole record, the others
    // included. Whatever else a test wants from the same stretch must be read before this call;
    // what is recorded after it belongs to the next step.
    static std::vector<AccessibleUpdate> take(QObject *object, QAccessible::Event type)
    {
        std::vector<AccessibleUpdate> found;
        for (const AccessibleUpdate &update : recordedUpdates)
            if (update.object == object && update.type == type)
                found.push_back(update);
        recordedUpdates.clear();
        return found;
    }

private:
    QAccessible::UpdateHandler previous_;
};

} // namespace

// A macro and not a function, because QSKIP and QVERIFY2 return from the function they stand in:
// inside a helper they would end the helper and let the test run on. It uses window_, so it works
// in members of the fixture's classes.
#define REQUIRE_ACCESSIBILITY_BRIDGE()                                                                                 \
    do {                                                                                                               \
        if (const QString why = whyNoAccessibilityBridge(); !why.isEmpty())                                            \
            QSKIP(qPrintable(why));                                                                                    \
        QVERIFY2(startAccessibilityBridge(window_.get()), "Qt's accessibility bridge did not become active");          \
    } while (false)

// Lets a role be a column of test data, to be stored with addColumn and read back with QFETCH.
Q_DECLARE_METATYPE(QAccessible::Role)

class FrmMailAccessibilityTest : public FrmMailFixture {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the
    // table, and the test then runs once for each row, so the two names must change together.
    void aScreenReaderFindsEveryControlByName_data();
    void aScreenReaderFindsEveryControlByName();
    void aScreenReaderReadsTheWindowTheItemsAndTheChoices();
    void captionsLabelTheirControlsAndNoOtherNamesRepeat();
    void theFirstNavigationKeyAnnouncesTheRowItSelects_data();
    void theFirstNavigationKeyAnnouncesTheRowItSelects();
    void theChargeAndTheChoicesAreSignalledWhenTheyChange();
    void aPrintIsBusyWhileItWaitsAndSaysWhereThePageWent();
    void oneObjectSaysItIsFocusedAtATime();
    void aListsInterfacesEndBeforeTheWindowUnmakesTheList();
};

void FrmMailAccessibilityTest::aScreenReaderFindsEveryControlByName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("description");
    // The object name serves twice, as the title of the row and as the value by which the test
    // finds the control.
    const auto row = [](const char *name, QAccessible::Role role, const char *spoken, const char *description) {
        QTest::newRow(name) << QByteArray(name) << role << QString::fromLatin1(spoken)
                            << QString::fromLatin1(description);
    };
    row("lstWeight", QAccessible::List, "Weight", "nothing selected");
    row("lstZone", QAccessible::List, "Zone", "nothing selected");
    // Empty, the display leaves its name to its caption.
    row("lblShipping", QAccessible::StaticText, "", "");
    row("cmdRate", QAccessible::Button, "FindRate", "");
    row("cmdClear", QAccessible::Button, "Clear", "");
    row("cmdPrint", QAccessible::Button, "Print Summary", "");
    row("cmdExit", QAccessible::Button, "Exit", "");
}

void FrmMailAccessibilityTest::aScreenReaderFindsEveryControlByName()
{
    QFETCH(QByteArray, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, accessibleName);
    QFETCH(QString, description);
    // The interface is asked of the widget itself, so this test needs no accessibility bus, unlike
    // those that begin with REQUIRE_ACCESSIBILITY_BRIDGE().
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control<QWidget>(name.constData()));
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), accessibleName);
    QCOMPARE(iface->text(QAccessible::Description), description);
}

void FrmMailAccessibilityTest::aScreenReaderReadsTheWindowTheItemsAndTheChoices()
{
    const auto accessible = [this](const char *name) {
        return QAccessible::queryAccessibleInterface(control<QWidget>(name));
    };
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(window_.get());
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Quillmoor Shipping Rates"));
    QCOMPARE(window->role(), QAccessible::Window);
    // The weight classes are read in words, which no punctuation level
    // drops; they are drawn with their signs. The zones are read as drawn.
    QAccessibleInterface *weights = accessible("lstWeight");
    // In the order of the rows: row 3 is spoken as "up to 10 lb" while the item's text is "<=  10
    // lb", padded with spaces so that the numbers line up.
    const QStringList spoken = {QStringLiteral("up to 1 lb"), QStringLiteral("up to 3 lb"),
                                QStringLiteral("up to 5 lb"), QStringLiteral("up to 10 lb"),
                                QStringLiteral("over 10 lb")};
    // The counts are compared first, so that the loop below cannot read past the end of spoken.
    QCOMPARE(weights->childCount(), spoken.size());
    for (int row = 0; row < weights->childCount(); ++row)
        QCOMPARE(weights->child(row)->text(QAccessible::Name), spoken[row]);
    QCOMPARE(list("lstWeight")->item(3)->text(), QStringLiteral("<=  10 lb"));
    QCOMPARE(accessible("lstZone")->child(1)->text(QAccessible::Name), QStringLiteral("B"));

    // Row 1 in both lists: the description uses the spoken form of the weight, "up to 3 lb", and
    // the drawn text of the zone, "B".
    choose(1, 1);
    QCOMPARE(weights->text(QAccessible::Description), QStringLiteral("up to 3 lb selected"));
    QCOMPARE(accessible("lstZone")->text(QAccessible::Description), QStringLiteral("B selected"));
    // Return and Esc are sent to the window, not to a button: Return finds the rate, so the
    // display takes the charge as its name, and Esc clears the charge and both choices again.
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QCOMPARE(accessible("lblShipping")->text(QAccessible::Name), QStringLiteral("$2.00"));
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QCOMPARE(accessible("lblShipping")->text(QAccessible::Name), QString());
    QCOMPARE(weights->text(QAccessible::Description), QStringLiteral("nothing selected"));
    // A withdrawn choice is no longer described as selected.
    clickItem("lstZone", 3);
    // Ctrl+Space takes the selection off the current item but leaves the row current, so a
    // description built from the current row would still say "selected" here.
    QTest::keyClick(list("lstZone"), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(accessible("lstZone")->text(QAccessible::Description), QStringLiteral("nothing selected"));
}

void FrmMailAccessibilityTest::captionsLabelTheirControlsAndNoOtherNamesRepeat()
{
    const auto accessible = [this](const char *name) {
        return QAccessible::queryAccessibleInterface(control<QWidget>(name));
    };
    // The caption and control pairs, used twice: for the relations checked next, and as the one
    // allowed reason for two objects to share a name.
    const std::pair<const char *, const char *> captions[] = {
        {"Label1", "lstWeight"}, {"Label2", "lstZone"}, {"Label3", "lblShipping"}};
    // Each relation comes as an interface and a kind; the objects behind the interfaces are
    // gathered, so that they can be compared with the widgets. Comparing whole lists also catches
    // a surplus relation.
    const auto related = [](QAccessibleInterface *iface, QAccessible::Relation relation) {
        QList<QObject *> objects;
        for (const auto &[other, kind] : iface->relations(relation))
            objects << other->object();
        return objects;
    };
    for (auto [caption, labelled] : captions)
        QCOMPARE(related(accessible(caption), QAccessible::Labelled), QList<QObject *>{control<QObject>(labelled)});
    // Qt's list interface reports no relations of its own; the label side is what readers follow.
    QCOMPARE(related(accessible("lblShipping"), QAccessible::Label), QList<QObject *>{control<QObject>("Label3")});
    // A name may repeat only between a caption and the control it labels.
    const auto names = [&] {
        // A multi-hash keeps an entry for each object under a shared name, where a plain hash
        // would keep the last one and hide the repetition.
        QMultiHash<QString, QObject *> byName;
        // A std::function, since a lambda held in an auto variable cannot call itself by its name.
        std::function<void(QAccessibleInterface *)> collect = [&](QAccessibleInterface *iface) {
            if (const QString name = iface->text(QAccessible::Name); !name.isEmpty())
                byName.insert(name, iface->object());
            // A child that reports the same object as its parent is not walked into, as that would
            // enter one object twice and look like a repeated name.
            for (int i = 0; i < iface->childCount(); ++i)
                if (QAccessibleInterface *child = iface->child(i); child->object() != iface->object())
                    collect(child);
        };
        collect(QAccessible::queryAccessibleInterface(window_.get()));
        return byName;
    };
    // Gives a name that more than one object has, or an empty string when there is none. Two
    // objects are accepted if they are exactly a caption and its control; a third object with the
    // same name makes the size 3 and is reported.
    const auto repeatedName = [&](const QMultiHash<QString, QObject *> &byName) {
        for (const QString &name : byName.uniqueKeys()) {
            const auto objects = byName.values(name);
            const bool captionPair = std::any_of(std::begin(captions), std::end(captions), [&](const auto &c) {
                return objects.size() == 2 && objects.contains(control<QObject>(c.first)) &&
                       objects.contains(control<QObject>(c.second));
            });
            if (objects.size() > 1 && !captionPair)
                return name;
        }
        return QString();
    };
    // Flat review reads the caption and then the display: "Charge" once, empty or cleared.
    auto named = names();
    // While the display is empty it has no name of its own, so "Charge" belongs to the caption
    // Label3 alone.
    QCOMPARE(repeatedName(named), QString());
    QCOMPARE(named.values(QStringLiteral("Charge")), QList<QObject *>{control<QObject>("Label3")});
    // The fifth weight and the first zone give $2.52. The display now appears under that name, and
    // "Charge" must still be found once.
    choose(4, 0);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    named = names();
    QCOMPARE(repeatedName(named), QString());
    QCOMPARE(named.count(QStringLiteral("Charge")), 1);
    QCOMPARE(named.value(QStringLiteral("$2.52")), control<QObject>("lblShipping"));
    // After clearing, the display must have dropped out of the names altogether, not merely have
    // stopped being "$2.52".
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    named = names();
    QCOMPARE(named.values(QStringLiteral("Charge")), QList<QObject *>{control<QObject>("Label3")});
    QVERIFY(!named.values().contains(control<QObject>("lblShipping")));
}

void FrmMailAccessibilityTest::theFirstNavigationKeyAnnouncesTheRowItSelects_data()
{
    // Each row ends with the list row that the key must select and announce. The weights are rows
    // 0 to 4 and the zones rows 0 to 3.
    QTest::addColumn<QString>("listName");
    QTest::addColumn<int>("withdrawn"); // -1: entered by Tab with nothing chosen
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    QTest::newRow("Down on entering the weight list") << "lstWeight" << -1 << int(Qt::Key_Down) << 0;
    QTest::newRow("Home on entering the zone list") << "lstZone" << -1 << int(Qt::Key_Home) << 0;
    QTest::newRow("End on entering the zone list") << "lstZone" << -1 << int(Qt::Key_End) << 3;
    // The withdrawn row stays current, so End in row 3, like Down in row 4 and Up in row 0 below,
    // moves to where the list already is. The key must select and announce the row all the same,
    // although the current row does not change.
    QTest::newRow("End after withdrawing the last zone") << "lstZone" << 3 << int(Qt::Key_End) << 3;
    QTest::newRow("Down after withdrawing the last weight") << "lstWeight" << 4 << int(Qt::Key_Down) << 4;
    QTest::newRow("Up after withdrawing the first zone") << "lstZone" << 0 << int(Qt::Key_Up) << 0;
    // From a middle row the key does move: Down from the withdrawn row 1 selects row 2 and does
    // not choose row 1 again.
    QTest::newRow("Down after withdrawing a middle weight") << "lstWeight" << 1 << int(Qt::Key_Down) << 2;
}

void FrmMailAccessibilityTest::theFirstNavigationKeyAnnouncesTheRowItSelects()
{
    QFETCH(QString, listName);
    QFETCH(int, withdrawn);
    QFETCH(int, key);
    QFETCH(int, row);
    // Comes before the recorder and the first key, because Qt sends the updates counted below only
    // while accessibility is active.
    REQUIRE_ACCESSIBILITY_BRIDGE();
    AccessibilityRecorder recorder;
    QListWidget *l = list(qPrintable(listName));
    if (withdrawn == -1) {
        // Tab goes through the controls in their order until the list has the focus, so the loop
        // relies on the list being reachable by Tab.
        while (QApplication::focusWidget() != l)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else {
        clickItem(qPrintable(listName), withdrawn);
        // Withdraws the choice just clicked and leaves its row current, the starting point for the
        // rows of data with a withdrawn row.
        QTest::keyClick(l, Qt::Key_Space, Qt::ControlModifier);
    }
    QVERIFY(l->selectedItems().isEmpty());
    // Taking the updates here also empties the record, so the single focus event expected after
    // the key cannot be one left over from entering or clicking.
    const auto beforeKey = AccessibilityRecorder::take(l, QAccessible::Focus);
    if (withdrawn == -1) {
        // Entering names the list and no item: no key has reached one yet.
        QVERIFY(!beforeKey.empty());
        for (const AccessibleUpdate &update : beforeKey)
            QCOMPARE(update.child, -1);
    }
    QTest::keyClick(l, Qt::Key(key));
    QCOMPARE(l->currentRow(), row);
    QCOMPARE(l->selectedItems().size(), 1);
    // Exactly one: with none a reader would stay silent, with two it would speak the item twice.
    // The event must name the selected row and not the list, which would be -1.
    const auto focusEvents = AccessibilityRecorder::take(l, QAccessible::Focus);
    QCOMPARE(focusEvents.size(), 1u);
    QCOMPARE(focusEvents[0].child, row);
}

void FrmMailAccessibilityTest::theChargeAndTheChoicesAreSignalledWhenTheyChange()
{
    REQUIRE_ACCESSIBILITY_BRIDGE();
    AccessibilityRecorder recorder;
    auto *display = control<QObject>("lblShipping");
    // The fourth weight and the second zone, chosen in that order, so the zone list has the focus
    // and the weight list does not. The counts of description changes below depend on that.
    choose(3, 1);
    // A choice made in the list with the focus is told by the selection
    // event: its description changed too would be spoken after each move.
    const auto count = [](QObject *object, QAccessible::Event type) {
        // Unlike take(), this leaves the record as it is, so several counts can be read from the
        // same stretch of updates.
        return std::count_if(recordedUpdates.begin(), recordedUpdates.end(), [&](const AccessibleUpdate &update) {
            return update.object == object && update.type == type;
        });
    };
    // The search for description changes starts at the zone list's first focus event; a change
    // told before it is allowed, as the list's choice is learned on entering.
    const auto zoneFocused =
        std::find_if(recordedUpdates.begin(), recordedUpdates.end(), [&](const AccessibleUpdate &u) {
            return u.object == list("lstZone") && u.type == QAccessible::Focus;
        });
    QVERIFY(zoneFocused != recordedUpdates.end());
    QVERIFY(std::none_of(zoneFocused, recordedUpdates.end(), [&](const AccessibleUpdate &u) {
        return u.object == list("lstZone") && u.type == QAccessible::DescriptionChanged;
    }));
    // Selecting one zone is told by one event that names its row, 1. The call also empties the
    // record before Return is pressed.
    const auto zoneSelected = AccessibilityRecorder::take(list("lstZone"), QAccessible::SelectionAdd);
    QCOMPARE(zoneSelected.size(), 1u);
    QCOMPARE(zoneSelected[0].child, 1);
    // Readers are told the new charge, or what Clear withdrew: from Qt 6.8
    // by an announcement from the display, before it by a notification that
    // they speak as it shows.
    const auto notified = [&] {
        QStringList said;
        for (const AccessibleUpdate &update : recordedUpdates) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            if (update.type == QAccessible::Announcement && update.object == display)
                said << update.announced;
#else
            if (update.type == QAccessible::ObjectShow && update.role == QAccessible::Notification)
                said << update.name;
#endif
        }
        return said;
    };
    QTest::keyClick(list("lstZone"), Qt::Key_Return);
    QCOMPARE(notified(), QStringList{QStringLiteral("$3.12")});
    // The display's name changes once for the new charge. Taking it empties the record, so the
    // counts after Esc cover Esc alone.
    QCOMPARE(AccessibilityRecorder::take(display, QAccessible::NameChanged).size(), 1u);
    QTest::keyClick(list("lstZone"), Qt::Key_Escape);
    QCOMPARE(notified(), QStringList{QStringLiteral("Charge and choice cleared")});
    QCOMPARE(count(display, QAccessible::NameChanged), 1);
    // Esc withdraws both choices. The weight list, without the focus, tells its new description
    // once; the zone list, which has the focus, tells none, as a reader would speak it on top of
    // the announcement.
    QCOMPARE(count(list("lstWeight"), QAccessible::DescriptionChanged), 1);
    QCOMPARE(count(list("lstZone"), QAccessible::DescriptionChanged), 0);
    // Esc in the list speaks what it did, not the list again.
    QCOMPARE(count(list("lstZone"), QAccessible::Focus), 0);
    // Entering the list again, readers learn its choice before its focus.
    const auto before = static_cast<std::ptrdiff_t>(recordedUpdates.size());
    // The record is not emptied here; its size was noted instead, so what follows is found by its
    // position.
    list("lstWeight")->setFocus();
    QUILLMOOR_QTRY(QTRY_VERIFY(list("lstWeight")->hasFocus()));
    QStringList told;
    // The start is worked out from the noted size at this point: an iterator taken earlier could
    // have become invalid when the vector grew.
    for (auto update = recordedUpdates.begin() + before; update != recordedUpdates.end(); ++update) {
        if (update->object == list("lstWeight") && update->type == QAccessible::DescriptionChanged)
            told << QStringLiteral("description");
        if (update->object == list("lstWeight") && update->type == QAccessible::Focus)
            told << QStringLiteral("focus %1").arg(update->child);
    }
    // The order is the point: a reader speaks the description when the focus arrives, so the news
    // of it must come first. The focus is for the list itself, -1, as no key has reached an item
    // yet.
    QCOMPARE(told, (QStringList{QStringLiteral("description"), QStringLiteral("focus -1")}));
}

void FrmMailAccessibilityTest::aPrintIsBusyWhileItWaitsAndSaysWhereThePageWent()
{
    REQUIRE_ACCESSIBILITY_BRIDGE();
    AccessibilityRecorder recorder;
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(window_.get());
    // A charge has to be found first, since printing with nothing found opens an error box
    // instead.
    choose(0, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    bool busyMeanwhile = false;
    // Looks at the window's state from within the print, where the click below has not yet
    // returned. The flag stays false if this never runs, so the check after the click fails in
    // that case too.
    printer_.whileEnding = [&] { busyMeanwhile = frame->state().busy; };
    // Drops the updates of choosing and rating, so that the announced charge does not count among
    // the printing messages.
    recordedUpdates.clear();
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    QVERIFY(busyMeanwhile);
    QVERIFY(!frame->state().busy);
    int busyChanges = 0;
    QStringList said;
    for (const AccessibleUpdate &update : recordedUpdates) {
        // Each change of state by the window itself counts. Two are expected, one when it becomes
        // busy and one when it is ready again.
        busyChanges += update.type == QAccessible::StateChanged && update.object == window_.get() ? 1 : 0;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // The announcements come from the window here, while the charge is announced by the
        // display.
        if (update.type == QAccessible::Announcement && update.object == window_.get())
            said << update.announced;
#else
        if (update.type == QAccessible::ObjectShow && update.role == QAccessible::Notification)
            said << update.name;
#endif
    }
    QCOMPARE(busyChanges, 2);
    // The wait is announced before the result, and the result names the printer that the target
    // reports, "office".
    QCOMPARE(said, (QStringList{QStringLiteral("Sending the summary to the printer. Please wait."),
                                QStringLiteral("The summary was handed to the printer office.")}));
}

void FrmMailAccessibilityTest::oneObjectSaysItIsFocusedAtATime()
{
    // A key to press and the one object that must say it is focused afterwards, written as
    // focusedObjects() gives it.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *focused;
    };
    // Entering a list the list has the focus; a key in it gives it to the current item.
    const Step walk[] = {{Qt::Key_Tab, {}, "Clear"},
                         {Qt::Key_Tab, {}, "Exit"},
                         {Qt::Key_Tab, {}, "Print Summary"},
                         {Qt::Key_Tab, {}, "Weight"},
                         {Qt::Key_Down, {}, "Weight/up to 1 lb"},
                         {Qt::Key_Tab, {}, "Zone"},
                         {Qt::Key_Down, {}, "Zone/A"},
                         {Qt::Key_Down, {}, "Zone/B"},
                         {Qt::Key_Tab, Qt::ShiftModifier, "Weight"},
                         {Qt::Key_Down, {}, "Weight/up to 3 lb"},
                         {Qt::Key_Tab, {}, "Zone"},
                         {Qt::Key_Escape, {}, "Zone"},
                         {Qt::Key_Tab, Qt::ShiftModifier, "Weight"},
                         {Qt::Key_Tab, {}, "Zone"},
                         {Qt::Key_Tab, {}, "FindRate"}};
    // The walk starts at FindRate and ends there again, so each step relies on the ones before it.
    // In the weight list the first Down reaches row 0 and the one on the later visit row 1, "up to
    // 3 lb".
    QCOMPARE(focusedObjects(), QStringList{QStringLiteral("FindRate")});
    for (const Step &step : walk) {
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        // Comparing the whole list with a single name fails both when two objects claim the focus
        // and when none does.
        QCOMPARE(focusedObjects(), QStringList{QString::fromUtf8(step.focused)});
    }
    QStringList inBox;
    // Must be in place before Return is pressed below, as the box opens while that key is being
    // handled.
    const OnMessageBox answer([&inBox](QMessageBox *box) {
        // The focus moves into the box once its window is active.
        if (QTest::qWaitFor([box] {
                // There may be no focus widget at all while the focus passes from the window to
                // the box.
                return QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == box;
            }))
            inBox = focusedObjects();
        // The box is closed even if the wait ran out: inBox is then empty and the comparison below
        // reports it, where an open box would keep the test waiting.
        box->accept();
    });
    // The Esc in the walk withdrew both choices, so Return on FindRate opens the box about the
    // missing data.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(inBox, QStringList{QStringLiteral("OK")});
    // No window manager gives the window its activation back.
    window_->activateWindow();
    // Activation comes through the event loop some time after it was asked for, so the focus is
    // compared repeatedly until it is back.
    QUILLMOOR_QTRY(QTRY_COMPARE(focusedObjects(), QStringList{QStringLiteral("FindRate")}));
}

// The items a reader met are the list's to the end: their parent is the
// list's interface, and none is left once the window is gone. (That they go
// before the list is half destroyed, which Qt 6.11's bridge shows under UBSan
// when a reader has asked for them, the screen reader tests check.)
void FrmMailAccessibilityTest::aListsInterfacesEndBeforeTheWindowUnmakesTheList()
{
    // The list belongs to the window, so this pointer must not be used after window_.reset().
    QListWidget *zones = list("lstZone");
    zones->setFocus();
    QUILLMOOR_QTRY(QTRY_VERIFY(zones->hasFocus()));
    // The item the reader is told of, as a reader meets it.
    QTest::keyClick(zones, Qt::Key_Down);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(zones);
    QCOMPARE(iface->role(), QAccessible::List);
    // The key above made the first zone current, so the list's interface gives that item as its
    // focused child.
    QAccessibleInterface *focused = iface->focusChild();
    QVERIFY(focused != nullptr);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("A"));
    QCOMPARE(focused->parent(), iface);
    // The last zone, which has not had the focus, is asked for as well, so that the check at the
    // end covers more than the focused item.
    QVERIFY(iface->child(3) != nullptr);
    // Ids are kept instead of interface pointers, which would dangle once the window is gone; an
    // id can still be looked up then and gives null if its interface has ended.
    const QList<QAccessible::Id> ids = {QAccessible::uniqueId(iface), QAccessible::uniqueId(focused),
                                        QAccessible::uniqueId(iface->child(3))};
    // Destroys the window and its lists in the middle of the test, so nothing below may touch
    // window_ or its controls.
    window_.reset();
    for (QAccessible::Id id : ids)
        QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
}

QUILLMOOR_WINDOW_TEST(FrmMailAccessibilityTest)
#include "FrmMailAccessibilityTest.moc"
