// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/FrmMail.h"
#include "report/SummaryReport.h"
#include "support/ApplicationEventFilter.h"
#include "support/MessageBoxAnswerer.h"
#include "support/PrinterSpy.h"
#include "support/QtTry.h"
#include "support/WindowControls.h"
#include "window/Frame.h"
#include "window/QtText.h"
#include "window/StartupWork.h"
#include "window/TwipsLayout.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>

using namespace quillmoor;
using quillmoor::testing::MessageBoxAnswerer;
using quillmoor::testing::Page;
using quillmoor::testing::PrinterSpy;

namespace {

// Drives a real FrmMail window with synthesized mouse clicks and keys, then checks what its
// controls, shipment log, message boxes, printed pages and accessibility interfaces report. QtTest
// calls init() before each test or data row, which makes a fresh printer spy and a window fed by
// it, and cleanup() afterwards, which destroys the window and waits for the last top-level widget
// to go. Slots ending in _data fill the table that the slot of the same name fetches its row from.
// A message box runs its own event loop inside the click or key that opens it, so whatever answers
// the box has to exist before that input is sent. The accessibility tests share one global list of
// recorded updates, which the recorder empties when it starts and after each take.
const QString kMissingPrompt = QStringLiteral("Please select the weight and zone.");

// Runs an action on each message box once the box's own event loop runs.
class OnMessageBox : public testing::ApplicationEventFilter {
public:
    // The action is kept for as long as the filter lives and is called once per Show event of a
    // box, so a box shown twice is acted on twice. Whatever the action captures by reference has
    // to outlive this object.
    explicit OnMessageBox(std::function<void(QMessageBox *)> action) : action_(std::move(action)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // At the Show event the box is not yet running its loop, so the action is queued instead
        // of called. Queuing it on the box also means that Qt drops the call if the box is
        // destroyed first.
        if (auto *box = qobject_cast<QMessageBox *>(watched); box && event->type() == QEvent::Show) {
            const auto act = [this, box] { action_(box); };
            QMetaObject::invokeMethod(box, act, Qt::QueuedConnection);
        }
        // The event is only observed. Returning true here would keep the box from ever handling
        // its own Show event.
        return false;
    }

private:
    // Runs inside the box's nested loop, so it has to close the box itself, or the click or key
    // that opened the box does not return.
    std::function<void(QMessageBox *)> action_;
};

// Where a mouse gesture in a list ends: on an item, or in the blank strip
// below the last one.
enum class Spot { ChosenItem, FirstItem, JustBelowLastItem, StripBottom, StripRightEnd };
// DragFromChosenItem starts on the chosen row and ends at the row's Spot; the other two gestures
// happen entirely at the Spot.
enum class Gesture { Click, DoubleClick, DragFromChosenItem };
// The box the program opens itself, or one the test opens with that modality.
enum class Box { Program, WindowModal, ApplicationModal };

// The ways an assistive technology chooses in a list besides the keys.
enum class AccessibleChoice { TableRow, ItemToggle, Selection };

// Every shown object that says it is focused, by name; an item's name has its list's before it.
void collectFocused(QAccessibleInterface *iface, QStringList &found)
{
    // The walk goes on below a focused object, so a list and its item that both claim the focus
    // give two entries and fail a comparison with a single name.
    if (iface->state().focused) {
        QString name = iface->text(QAccessible::Name);
        // An item's own name would not tell which list it is in, so the list's name goes before
        // it: the first weight becomes "Weight/up to 1 lb" and the second zone "Zone/B".
        if (iface->role() == QAccessible::ListItem)
            name = iface->parent()->text(QAccessible::Name) + QLatin1Char('/') + name;
        found << name;
    }
    for (int i = 0; i < iface->childCount(); ++i) {
        // An interface may answer null for an index below its child count, and such a child is
        // skipped.
        if (QAccessibleInterface *child = iface->child(i))
            collectFocused(child, found);
    }
}

// Collects over all visible top-level windows, so a window behind an open box that still claims
// the focus shows up beside the box's own button.
QStringList focusedObjects()
{
    QStringList found;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // topLevelWidgets() also returns widgets that are hidden, and what those say about focus
        // reaches no reader.
        if (top->isVisible())
            collectFocused(QAccessible::queryAccessibleInterface(top), found);
    }
    return found;
}

// A copy of one update, taken while the event is delivered. Name and role are stored as values
// because the interface they came from may be gone when a test reads them.
struct AccessibleUpdate {
    QObject *object; // none for an interface of its own
    QAccessible::Event type;
    // The row an event is about, counted from 0, or -1 when it concerns the object itself.
    int child;
    QAccessible::Role role;
    QString name;
    QString announced; // what an announcement says
};

// Global because Qt takes the update handler as a plain function pointer, which can carry no state
// of its own. One recorder at a time may use it.
std::vector<AccessibleUpdate> recordedUpdates;

// The handler given to Qt. It reads everything it needs from the event at once, since the event
// belongs to the sender and does not outlive the call.
void recordUpdate(QAccessibleEvent *event)
{
    // May be null, for instance when the object has no interface; the entry is then kept with
    // NoRole and an empty name, so that counts by object and type still hold.
    QAccessibleInterface *iface = event->accessibleInterface();
    QString announced;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The announcement event class came with Qt 6.8, hence the version guard. The type is checked
    // before the cast, since a static_cast to the wrong event class would read memory that is not
    // there.
    if (event->type() == QAccessible::Announcement)
        announced = static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
    recordedUpdates.push_back({event->object(), event->type(), event->child(),
                               iface ? iface->role() : QAccessible::NoRole,
                               iface ? iface->text(QAccessible::Name) : QString(), announced});
}

// Keeps what the window tells screen readers, while it lives.
class AccessibilityRecorder {
public:
    // Installing returns the handler in force before, which is kept for the destructor. The list
    // is emptied so that updates left by an earlier test are not counted in this one.
    AccessibilityRecorder() : previous_(QAccessible::installUpdateHandler(recordUpdate)) { recordedUpdates.clear(); }
    // Without this, updates sent after the test would still go to recordUpdate and pile up in the
    // global list.
    ~AccessibilityRecorder() { QAccessible::installUpdateHandler(previous_); }
    // A copy would put the previous handler back a second time, possibly while another recorder is
    // in use.
    AccessibilityRecorder(const AccessibilityRecorder &) = delete;
    AccessibilityRecorder &operator=(const AccessibilityRecorder &) = delete;

    // Returns the updates of one object and type, in the order they came, but empties the whole
    // list. A second take for another object or type finds only what arrived after the first, so
    // tests that need several kinds from one action count them before taking.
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
    // Null where no handler was installed; installing null again restores Qt's own delivery.
    QAccessible::UpdateHandler previous_;
};

// Holds back key presses, as the AT-SPI bridge does until a screen reader
// has declined them; a held key that is never handed back was consumed.
class KeyConsumer : public testing::ApplicationEventFilter {
public:
    // Counts key presses only. The release that QTest::keyClick sends afterwards passes through
    // uncounted, so one click makes one.
    int consumed = 0;

protected:
    // Returning true ends the delivery of the event, so neither the focused control nor its
    // parents see the press. Other events, releases among them, go on as usual.
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        ++consumed;
        return true;
    }
};

// What of a control's text its font and size cut off, or nothing.
QString whatIsCut(const QWidget *widget)
{
    // Tells how a control's text fails to fit in words for the failure message, with one rule for
    // each kind of widget. A kind without a rule gives an empty string, the same as a control that
    // fits.
    if (const auto *b = qobject_cast<const QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(b);
        // The style decides how much of a button its frame and padding take, so the room is asked
        // of the style instead of computed from the button's size.
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        // Some room on each side, or the caption reads as cut by the frame.
        const int needed = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + 4;
        // The ampersand is taken out above because it only marks the access key and is not drawn.
        // A caption 60 px wide asks for 64, so 64 px of room pass and 63 fail.
        if (needed > room.width())
            return QStringLiteral("the caption needs %1 px, has %2").arg(needed).arg(room.width());
        if (b->fontMetrics().height() > room.height())
            return QStringLiteral("the caption is higher than its button");
    } else if (const auto *l = qobject_cast<const QLabel *>(widget)) {
        // Measures the text as one line, so a label that wrapped its caption would be reported as
        // too small.
        if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width() ||
            l->fontMetrics().height() > l->contentsRect().height())
            return QStringLiteral("the caption is larger than its label");
    } else if (const auto *frame = qobject_cast<const QGroupBox *>(widget)) {
        // Leaves 16 px for the corners and the frame line beside the title: for Frame1, 169 px
        // wide, the title has to be narrower than 153 px.
        if (frame->fontMetrics().horizontalAdvance(frame->title()) >= frame->width() - 16)
            return QStringLiteral("the title is wider than its frame");
    } else if (const auto *items = qobject_cast<const QListWidget *>(widget)) {
        // A scroll bar shows that the rows need more room than the viewport has, and it takes some
        // of that room itself.
        if (items->verticalScrollBar()->isVisible() || items->horizontalScrollBar()->isVisible())
            return QStringLiteral("a scroll bar shows");
        const QRect viewport = items->viewport()->rect();
        for (int i = 0; i < items->count(); ++i) {
            const QRect item = items->visualItemRect(items->item(i));
            // Two separate ways to be cut: the row's rectangle reaches beyond the viewport, or the
            // text is wider than its own rectangle.
            if (!viewport.contains(item) ||
                items->fontMetrics().horizontalAdvance(items->item(i)->text()) > item.width())
                return QStringLiteral("item %1 lies outside the list").arg(i);
        }
    }
    return {};
}

// The contrast of two colours as WCAG defines it, from 1 to 21.
double contrast(QColor a, QColor b)
{
    // Relative luminance: each channel is made linear and then weighted by how bright the eye
    // finds it. The weights add up to 1, so black gives 0 and white gives 1.
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The larger luminance goes on top, so the order of the colours does not matter. White and
    // black give 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Palettes users set: Qt's own, a dark one and a high-contrast one, as qt6ct offers them.
QPalette testPalette(const QString &name)
{
    // The style's standard palette is the result for "default" and for a name that matches neither
    // of the others.
    QPalette palette = QApplication::style()->standardPalette();
    // Building a palette from one window colour lets Qt derive the button and shade colours from
    // it. The roles that matter to legibility are then set one by one, and setColor without a
    // group sets them for active, inactive and disabled alike.
    const auto set = [&palette](QColor window, QColor text, QColor base, QColor highlight, QColor highlighted) {
        palette = QPalette(window);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, text);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Highlight, highlight);
        palette.setColor(QPalette::HighlightedText, highlighted);
    };
    // HighlightedText goes with Highlight, because a chosen row is drawn in that pair: white on
    // blue here, black on yellow in the high-contrast palette.
    if (name == QLatin1String("dark"))
        set(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2a, 0x2a, 0x2a), QColor(0x2a, 0x82, 0xda), Qt::white);
    else if (name == QLatin1String("high contrast"))
        set(Qt::black, Qt::white, Qt::black, Qt::yellow, Qt::black);
    return palette;
}

// The pixels of a band `width` wide just inside `rect`.
std::vector<QPoint> band(const QRect &rect, int width)
{
    // Collects the points of the rectangle that lie outside the same rectangle shrunk by `width`
    // on each side. A 10 by 10 rectangle with a width of 2 gives 100 - 36 = 64 points.
    std::vector<QPoint> points;
    // QRect's bottom() and right() name the last row and column inside it, so both loops include
    // them.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (!rect.adjusted(width, width, -width, -width).contains(x, y))
                points.emplace_back(x, y);
    return points;
}

// The share of `points` whose colour in `a` stands out from the one in `b` by `ratio`.
double shareChanged(const QImage &a, const QImage &b, const std::vector<QPoint> &points, double ratio,
                    QPoint offset = {})
{
    // Compares pixel by pixel, with `offset` added only for the second picture, so that a shifted
    // picture can be compared too. Both positions have to lie inside their pictures.
    const auto changed = std::count_if(points.begin(), points.end(), [&](const QPoint &p) {
        return contrast(a.pixelColor(p), b.pixelColor(p + offset)) >= ratio;
    });
    // `points` must not be empty: 0 / 0 gives NaN, which fails the callers' lower limit.
    return static_cast<double>(changed) / static_cast<double>(points.size());
}

// Qt sends accessibility updates only while a platform bridge is active;
// tests/support/with-atspi.sh gives it one.
bool accessibilityBridgeActive()
{
    // The bridge comes up asynchronously after the application starts, so the wait runs the event
    // loop for up to ten seconds and returns early once it is active.
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
}

} // namespace

// Test data columns are found by meta-type, and QFETCH checks that the type matches. The macro has
// to stand at global scope, outside the unnamed namespace that holds the types.
Q_DECLARE_METATYPE(Spot)
Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(QAccessible::Role)
Q_DECLARE_METATYPE(AccessibleChoice)

#define REQUIRE_ACCESSIBILITY_BRIDGE()                                                                                 \
    do {                                                                                                               \
        if (!qEnvironmentVariableIsSet("QUILLMOOR_ACCESSIBILITY_BUS"))                                                 \
            QSKIP("needs an accessibility bus: run under tests/support/with-atspi.sh");                                \
        QVERIFY2(accessibilityBridgeActive(), "Qt's accessibility bridge did not become active");                      \
    } while (false)

class FrmMailTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the first test, and the two slots after it around each test or
    // data row.
    void initTestCase();
    void init();
    void cleanup();

    void startsWithNothingChosenAndTheFocusOnFindRate();
    // A slot ending in _data is not a test. It runs first and its rows are fed one at a time to
    // the slot of the same name, each with an init() and a cleanup() of its own.
    void controlsHaveTheirNamesKindsParentsAndTexts_data();
    void controlsHaveTheirNamesKindsParentsAndTexts();
    void theChargeIsBoxedAndTheWeightsAreInAFixedPitchFont();
    void theWeightsAndThePageAskForCourierNew();
    void theFontsAreAsLargeAsTheyWereWhereTheyFit();
    void everyMessageBoxIsInTheFaceOfTheWindowsControls_data();
    void everyMessageBoxIsInTheFaceOfTheWindowsControls();
    void geometryFollowsTheTwipsTableAtTheScreenResolution_data();
    void geometryFollowsTheTwipsTableAtTheScreenResolution();
    void theWindowIsSizedByTheTwipsTable();
    void everyCaptionAndListItemIsShownWhole_data();
    void everyCaptionAndListItemIsShownWhole();
    void everyInstalledStyleShowsTheWindowWhole_data();
    void everyInstalledStyleShowsTheWindowWhole();
    void theStyleIsTheUsersOrFusion();
    void aStyleOnTheCommandLineIsTheUsersChoice_data();
    void aStyleOnTheCommandLineIsTheUsersChoice();
    void aLookupByMouseShowsTheChargeAndRecordsIt();
    void aMissingChoiceShowsTheWarningBox();
    void enterAtStartUpPressesFindRate();
    void keysOnAControlPressTheRightButton_data();
    void keysOnAControlPressTheRightButton();
    void theFrameLeavesReturnToTheWindow();
    void aKeyConsumedBeforeTheWindowSeesItDoesNothing_data();
    void aKeyConsumedBeforeTheWindowSeesItDoesNothing();
    void escapeClearsTheChoiceButKeepsTheLog();
    void accessKeysPressTheirButtons();
    void exitEndsTheProgram();
    void closingTheWindowEndsTheProgram();
    void theFocusShowsAtEveryStepInEveryPalette_data();
    void theFocusShowsAtEveryStepInEveryPalette();
    void activationRepaintsTheItemsOnlyWhereTheyCanChange_data();
    void activationRepaintsTheItemsOnlyWhereTheyCanChange();
    void tabFollowsTheSetOrder_data();
    void tabFollowsTheSetOrder();
    void listsWorkFromTheKeyboardAlone();
    void theMouseChoosesButNeverWithdraws_data();
    void theMouseChoosesButNeverWithdraws();
    void printSummaryPrintsTheLogOrSaysThereIsNothing();
    void aPrinterFailureIsShownAndNothingIsLost();
    void printSummaryIsInertWhileAPrintWaits();
    void aPrintIsBusyWhileItWaitsAndSaysWhereThePageWent();
    void aFullLogStillShowsTheChargeAndSaysItWasNotRecorded();
    void onlyARecordedLookupIsSignalled();
    void aScreenReaderFindsEveryControlByName_data();
    void aScreenReaderFindsEveryControlByName();
    void aScreenReaderReadsTheWindowTheItemsAndTheChoices();
    void theCurrencyIsNamedAsTheFontsCanDrawIt();
    void workPutOffAtStartWaitsForTheFirstPaint();
    void workForAQuietMomentWaitsWhileTheUserTypes();
    void captionsLabelTheirControlsAndNoOtherNamesRepeat();
    void theFirstNavigationKeyAnnouncesTheRowItSelects_data();
    void theFirstNavigationKeyAnnouncesTheRowItSelects();
    void theChargeAndTheChoicesAreSignalledWhenTheyChange();
    void aMissingPrinterModuleIsReportedAsAPrintFailure_data();
    void aMissingPrinterModuleIsReportedAsAPrintFailure();
    void anOpenBoxKeepsTheKeysWhenTheWindowBehindIsActivated_data();
    void anOpenBoxKeepsTheKeysWhenTheWindowBehindIsActivated();
    void oneObjectSaysItIsFocusedAtATime();
    void aChoiceThroughTheListsInterfacesWaitsForTheOpenBox_data();
    void aChoiceThroughTheListsInterfacesWaitsForTheOpenBox();
    void aListsInterfacesEndBeforeTheWindowUnmakesTheList();

private:
    template <typename T>
    T *control(const char *name) const
    {
        // Looks in the current window on each call, so a test that replaces window_ gets the new
        // window's control. Pointers taken before the replacement dangle.
        return testing::control<T>(window_.get(), name);
    }
    QListWidget *list(const char *name) const { return control<QListWidget>(name); }
    QPushButton *button(const char *name) const { return control<QPushButton>(name); }
    QString charge() const { return control<QLabel>("lblShipping")->text(); }
    void clickItem(const char *listName, int row, Qt::KeyboardModifiers modifiers = {});
    QPoint pointAt(const QListWidget *l, Spot spot, int chosen) const;
    void choose(int weight, int zone);
    QWidget *lookUpAndFocus(int weight, int zone, const QString &focus);
    void showWindow();
    int runUntilTheProgramEnds(const std::function<void()> &action);
    void activateTheWindowBehindAndAnswer(QMessageBox *box, Qt::Key key);

    // Declared before window_ and therefore destroyed after it, because the window prints through
    // a factory that reports back to this object.
    PrinterSpy printer_;
    std::unique_ptr<FrmMail> window_;
};

// These settings belong to the application, not to a window, and have to be in place before the
// first window is built. The message boxes depend on the application font as well.
void FrmMailTest::initTestCase()
{
    useWindowStyle();
    QApplication::setFont(windowFont());
    chooseCurrencyNaming();
}

// The spy is replaced before its factory is asked for, so the window never starts with pages,
// hooks or failures left by the test before.
void FrmMailTest::init()
{
    // Assigned in place: this drops recorded pages and puts failAtOperation and whileEnding back
    // to their defaults.
    printer_ = PrinterSpy();
    window_ = std::make_unique<FrmMail>(printer_.factory());
    showWindow();
}

// Runs after a failed test too. A box or helper window that outlived its test would take the focus
// from the next window, so the end waits until no top-level widget is left.
void FrmMailTest::cleanup()
{
    window_.reset();
    QUILLMOOR_QTRY(QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()));
}

// Used by init() and by tests that build a second window. Key and focus tests only mean something
// once the window is active.
void FrmMailTest::showWindow()
{
    window_->show();
    // A bare X server has no window manager to activate it.
    window_->activateWindow();
    // A failure here returns from this helper only; QtTest records it, and the caller goes on to
    // its next line.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// The click goes to the viewport, which is the widget that draws the rows and receives the mouse,
// and visualItemRect() is given in its coordinates. The row must exist, since item() returns null
// for any other.
void FrmMailTest::clickItem(const char *listName, int row, Qt::KeyboardModifiers modifiers)
{
    QListWidget *l = list(listName);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, l->visualItemRect(l->item(row)).center());
}

// Rows count from 0: weights 0 to 4, zones 0 to 3. The zone is clicked last, so the zone list ends
// up with the focus, which later checks on focus and accessibility events rely on.
void FrmMailTest::choose(int weight, int zone)
{
    clickItem("lstWeight", weight);
    clickItem("lstZone", zone);
}

// A lookup made, then the focus asked for on that control; the caller waits for it.
QWidget *FrmMailTest::lookUpAndFocus(int weight, int zone, const QString &focus)
{
    // The lookup makes the state worth watching: one log entry, a charge on display and a row
    // chosen in both lists, so that any button pressed afterwards leaves a visible trace.
    choose(weight, zone);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    auto *target = control<QWidget>(qPrintable(focus));
    target->setFocus();
    return target;
}

void FrmMailTest::startsWithNothingChosenAndTheFocusOnFindRate()
{
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmoor Shipping Rates"));
    QVERIFY(list("lstWeight")->selectedItems().isEmpty());
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    QCOMPARE(charge(), QString());
    QCOMPARE(window_->shipmentLog().count(), 0);
    // Checked last and with a wait, because the focus reaches the button only when the window
    // system has activated the window.
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), button("cmdRate")));
}

void FrmMailTest::controlsHaveTheirNamesKindsParentsAndTexts_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("text"); // a frame's title, a caption, a button's text
    QTest::addColumn<QStringList>("items");
    const QString window = QStringLiteral("frmMail");
    const QString frame = QStringLiteral("Frame1");
    // Names each row after its control, so a failure says which one it was. Rows for controls
    // without a list leave `items` at its empty default.
    const auto row = [](const char *name, const char *kind, const QString &parent, const QString &text,
                        const QStringList &items = {}) {
        QTest::newRow(name) << QByteArray(name) << QByteArray(kind) << parent << text << items;
    };
    row("Frame1", "QGroupBox", window, "Select Weight and Zone");
    row("Label1", "QLabel", frame, "Weight");
    row("Label2", "QLabel", frame, "Zone");
    row("Label3", "QLabel", window, "Charge");
    row("lblShipping", "QLabel", window, "");
    row("cmdRate", "QPushButton", window, "&FindRate");
    row("cmdClear", "QPushButton", window, "&Clear");
    row("cmdPrint", "QPushButton", window, "&Print Summary");
    row("cmdExit", "QPushButton", window, "E&xit");
    // Each weight text is nine characters long, with blanks filling the gap, so that the numbers
    // line up in a fixed-pitch font.
    row("lstWeight", "QListWidget", frame, "", {"<=   1 lb", "<=   3 lb", "<=   5 lb", "<=  10 lb", ">   10 lb"});
    row("lstZone", "QListWidget", frame, "", {"A", "B", "C", "D"});
}

void FrmMailTest::controlsHaveTheirNamesKindsParentsAndTexts()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, kind);
    QFETCH(QString, parent);
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(window_->objectName(), QStringLiteral("frmMail"));
    auto *widget = control<QWidget>(name.constData());
    // inherits() accepts subclasses too, so a control may be a specialised group box or list as
    // long as it is one of the expected Qt kind.
    QVERIFY2(widget->inherits(kind.constData()), widget->metaObject()->className());
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // The text column means something else for each kind, and each of these branches checks it
    // only for its own. For a list the column is left empty and not looked at.
    if (auto *frame = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(frame->title(), text);
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    if (auto *b = qobject_cast<QPushButton *>(widget))
        QCOMPARE(b->text(), text);
    if (auto *l = qobject_cast<QListWidget *>(widget)) {
        QCOMPARE(l->selectionMode(), QAbstractItemView::SingleSelection);
        QStringList shown;
        for (int i = 0; i < l->count(); ++i)
            shown << l->item(i)->text();
        // Compares the whole list at once, so an extra, missing or reordered row fails as well as
        // a changed text.
        QCOMPARE(shown, items);
    }
}

void FrmMailTest::theChargeIsBoxedAndTheWeightsAreInAFixedPitchFont()
{
    auto *display = control<QLabel>("lblShipping");
    QCOMPARE(display->frameShape(), QFrame::Box);
    QCOMPARE(display->frameShadow(), QFrame::Plain);
    QCOMPARE(display->lineWidth(), 1);
    QCOMPARE(display->alignment(), Qt::AlignCenter);
    // A font set may have no fixed-pitch face at all (Noto without its Mono).
    const QStringList families = QFontDatabase::families();
    // Asks what each installed family resolves to. The check after it works in both directions:
    // with a fixed-pitch face installed the list must use one, and without any it cannot.
    const bool anyFixed = std::any_of(families.begin(), families.end(),
                                      [](const QString &family) { return QFontInfo(QFont(family)).fixedPitch(); });
    QCOMPARE(QFontInfo(list("lstWeight")->font()).fixedPitch(), anyFixed);
}

// Another fixed-pitch face passes the pitch check above but not the widths
// the columns were laid out for: Courier New's, or fontconfig's metric twin.
void FrmMailTest::theWeightsAndThePageAskForCourierNew()
{
    const QString courier = QStringLiteral("Courier New");
    // The page's face is the summary's to set (tests/printing checks the font
    // the printer makes of it).
    QCOMPARE(toQString(kSummaryFontFace), courier);
    // Only where no face answers to the name in fixed pitch does the list take another.
    if (!QFontInfo(QFont(courier)).fixedPitch())
        QSKIP("no fixed-pitch face answers to Courier New here");
    const QFont weights = list("lstWeight")->font();
    // The first check is on the name the list asks for, the second on the face that the system
    // really supplies for it. A substitute passes the second as long as it is the same one that
    // Courier New resolves to.
    QCOMPARE(weights.family(), courier);
    QCOMPARE(QFontInfo(weights).family(), QFontInfo(QFont(courier)).family());
}

// Run under a font set of its own; with Liberation the sizes asked for fit.
void FrmMailTest::theFontsAreAsLargeAsTheyWereWhereTheyFit()
{
    // Holds the window's face and size, a comma and the weight list's face and size, in the form
    // the comparison below builds.
    const QString expected = qEnvironmentVariable("QUILLMOOR_EXPECTED_FONTS");
    if (expected.isEmpty())
        QSKIP("needs a font set and QUILLMOOR_EXPECTED_FONTS: ctest runs it as window.fontFit.*");
    // Pairs the family that is really drawn with the size that was asked for, in points.
    const auto shown = [](const QWidget *widget) {
        const QFontInfo info(widget->font());
        return QStringLiteral("%1 %2").arg(info.family()).arg(widget->font().pointSizeF());
    };
    QCOMPARE(shown(window_.get()) + QStringLiteral(", ") + shown(list("lstWeight")), expected);
    // A sample of the remaining controls has to carry the window's own font, which leaves the
    // weight list as the exception.
    for (const char *name : {"Frame1", "Label3", "lblShipping", "cmdPrint", "lstZone"})
        QCOMPARE(control<QWidget>(name)->font(), window_->font());
}

namespace {

// The occasions on which the box test makes the program speak. The last two both open a box titled
// "Error", so each is reached by a state of its own.
enum class Message { MissingData, LogFull, NothingToPrint, PrintFailed };

// The faces that draw a control's text on its screen, fallbacks included.
QStringList facesDrawing(QWidget *control)
{
    // Stays empty for a widget that is neither a label nor a button, and the result is then an
    // empty list.
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(control))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        text = QString(button->text()).remove(QLatin1Char('&'));
    // The control is passed as the paint device so that the font is resolved for its screen. The
    // text is shaped only by creating a line between beginLayout() and endLayout(); without one
    // there are no glyph runs to read.
    QTextLayout layout(text, control->font(), control);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun &run : layout.glyphRuns())
        faces << run.rawFont().familyName();
    // A text may switch between faces several times, giving one run each. Duplicates go and the
    // rest is sorted, so that two controls compare equal by which faces draw them and not by
    // where.
    faces.removeDuplicates();
    faces.sort();
    return faces;
}

} // namespace

Q_DECLARE_METATYPE(Message)

void FrmMailTest::everyMessageBoxIsInTheFaceOfTheWindowsControls_data()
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
void FrmMailTest::everyMessageBoxIsInTheFaceOfTheWindowsControls()
{
    QFETCH(Message, message);
    QFETCH(QString, title);
    // The button's faces are the measure. They must not be empty, or a box whose text was not
    // found would compare equal to them.
    const QStringList windowFaces = facesDrawing(button("cmdRate"));
    QVERIFY(!windowFaces.isEmpty());
    QCOMPARE(facesDrawing(control<QLabel>("Label3")), windowFaces);
    QString shownTitle;
    QStringList textFaces;
    QStringList buttonFaces;
    // Only collects, and leaves the comparing to the end of the test: a failed QCOMPARE in here
    // would return from the lambda alone and leave the box open.
    const OnMessageBox look([&](QMessageBox *box) {
        shownTitle = box->windowTitle();
        // qt_msgbox_label is the object name Qt gives the label with a message box's text.
        if (auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            textFaces = facesDrawing(text);
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            buttonFaces = facesDrawing(ok);
        // Ends the box's loop, so that the click or key in the switch below returns.
        box->accept();
    });
    // Each case first brings the window into the state that leads to its box. Missing data needs
    // nothing more, since a fresh window has no row chosen.
    switch (message) {
    case Message::MissingData: QTest::keyClick(window_.get(), Qt::Key_Return); break;
    case Message::LogFull:
        choose(0, 0);
        // Runs kCapacity + 1 times: the first kCapacity presses fill the log and the last one
        // finds it full and opens the box.
        for (int i = 0; i <= ShipmentLog::kCapacity; ++i)
            QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
        break;
    case Message::NothingToPrint: QTest::mouseClick(button("cmdPrint"), Qt::LeftButton); break;
    case Message::PrintFailed:
        // There has to be a logged shipment, or the press would meet the nothing-to-print box,
        // whose title is the same.
        choose(3, 2);
        QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
        printer_.failAtOperation = 0;
        QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
        break;
    }
    QCOMPARE(shownTitle, title);
    QCOMPARE(textFaces, windowFaces);
    QCOMPARE(buttonFaces, windowFaces);
}

void FrmMailTest::geometryFollowsTheTwipsTableAtTheScreenResolution_data()
{
    QTest::addColumn<QByteArray>("name");
    // Positions are relative to the parent, so the two lists and their labels count from the
    // corner of Frame1 and the others from the window's.
    QTest::addColumn<QRect>("pixels");
    // Pixels at 96 DPI; a scale factor multiplies the device pixels, not these.
    const std::pair<const char *, QRect> expected[] = {
        {"Frame1", {16, 16, 169, 145}},     {"Label1", {8, 24, 49, 17}},     {"lstWeight", {16, 48, 73, 79}},
        {"Label2", {112, 24, 49, 17}},      {"lstZone", {112, 48, 17, 56}},  {"Label3", {216, 64, 41, 17}},
        {"lblShipping", {272, 56, 81, 25}}, {"cmdRate", {272, 96, 81, 25}},  {"cmdClear", {272, 128, 81, 25}},
        {"cmdPrint", {272, 160, 81, 25}},   {"cmdExit", {272, 192, 81, 25}},
    };
    for (const auto &[name, pixels] : expected)
        QTest::newRow(name) << QByteArray(name) << pixels;
}

void FrmMailTest::geometryFollowsTheTwipsTableAtTheScreenResolution()
{
    QFETCH(QByteArray, name);
    QFETCH(QRect, pixels);
    // The table holds only at 96 DPI, where 1440 twips to the inch make 15 twips a pixel. A left
    // edge of 1680 twips gives 112 px, and a width of 252 gives 16.8, rounded to 17, as for
    // lstZone.
    QCOMPARE(window_->logicalDpiX(), 96);
    QCOMPARE(control<QWidget>(name.constData())->geometry(), pixels);
}

void FrmMailTest::theWindowIsSizedByTheTwipsTable()
{
    QCOMPARE(window_->logicalDpiX(), 96);
    QCOMPARE(window_->size(), QSize(369, 232));
    // grab() delivers device pixels. At a scale factor of 2 the window still measures 369 by 232,
    // but its picture is 738 by 464.
    const qreal scale = window_->devicePixelRatioF();
    const QImage image = window_->grab().toImage();
    QCOMPARE(image.size(), QSize(qRound(369 * scale), qRound(232 * scale)));
    // A screen at 192 DPI gets twice the pixels from the same table.
    QCOMPARE(twipsToPixels(TwipsRect{1680, 720, 252, 840}, 192, 192), QRect(224, 96, 34, 112));
    // At 192 DPI a pixel is 7.5 twips, so 5535 / 7.5 = 738, twice the window's 369 px. The
    // rectangle above works the same way: 252 / 7.5 = 33.6, rounded to 34.
    QCOMPARE(twipsToPixels(5535, 192), 738);
}

void FrmMailTest::everyCaptionAndListItemIsShownWhole_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char *name :
         {"cmdRate", "cmdClear", "cmdPrint", "cmdExit", "Label1", "Label2", "Label3", "Frame1", "lstWeight", "lstZone"})
        QTest::newRow(name) << QByteArray(name);
}

void FrmMailTest::everyCaptionAndListItemIsShownWhole()
{
    QFETCH(QByteArray, name);
    // An empty answer is a pass; otherwise the answer itself is the failure message.
    const QString cut = whatIsCut(control<QWidget>(name.constData()));
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

void FrmMailTest::everyInstalledStyleShowsTheWindowWhole_data()
{
    QTest::addColumn<QString>("style");
    // The rows depend on the styles installed where the test runs, so their number differs between
    // machines.
    for (const QString &style : QStyleFactory::keys())
        QTest::newRow(qPrintable(style)) << style;
}

void FrmMailTest::everyInstalledStyleShowsTheWindowWhole()
{
    QFETCH(QString, style);
    // The name is kept and not the style pointer, because setStyle() may delete the style it
    // replaces.
    const QString before = QApplication::style()->name();
    // A failed check returns early from the test, and the guard still puts the style back, so the
    // following tests do not run under the wrong one.
    const auto restore = qScopeGuard([&before] { QApplication::setStyle(before); });
    QApplication::setStyle(style);
    // The window made by init() was built under the old style. The new one is built before the
    // assignment destroys the old one.
    window_ = std::make_unique<FrmMail>(printer_.factory());
    showWindow();
    QCOMPARE(window_->size(), QSize(369, 232));
    for (const char *name : {"cmdRate", "cmdClear", "cmdPrint", "cmdExit", "Label1", "Label2", "Label3", "Frame1",
                             "lstWeight", "lstZone"}) {
        const QString cut = whatIsCut(control<QWidget>(name));
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), cut)));
    }
}

void FrmMailTest::theStyleIsTheUsersOrFusion()
{
    // QT_STYLE_OVERRIDE or a platform theme with a style of its own, where ctest sets one.
    const QString expected = qEnvironmentVariable("QUILLMOOR_EXPECTED_STYLE", QStringLiteral("fusion"));
    // Style names differ in case between Qt versions and plugins, so both sides are lowered.
    QCOMPARE(QApplication::style()->name().toLower(), expected.toLower());
}

void FrmMailTest::aStyleOnTheCommandLineIsTheUsersChoice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("named");
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("-style NAME") << QStringList{"-style", "windows"} << true;
    QTest::newRow("-style=NAME") << QStringList{"-style=windows"} << true;
    QTest::newRow("--style NAME") << QStringList{"--style", "fusion"} << true;
    QTest::newRow("--style=NAME") << QStringList{"--style=fusion"} << true;
    // "-stylesheet" begins with the same letters as "-style", so matching by prefix alone would
    // wrongly take it for a style.
    QTest::newRow("a style sheet is no style") << QStringList{"-stylesheet", "x.qss"} << false;
    QTest::newRow("other options") << QStringList{"-platform", "xcb", "-reverse"} << false;
}

void FrmMailTest::aStyleOnTheCommandLineIsTheUsersChoice()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, named);
    // Owns the bytes that argv points into, with the program's name first, as in a real argv. It
    // has to outlive the call to namesStyle().
    std::vector<QByteArray> texts{"quillmoor-shipping-rates"};
    texts.reserve(texts.size() + static_cast<std::size_t>(arguments.size()));
    for (const QString &argument : arguments)
        texts.push_back(argument.toUtf8());
    // Filled only after the last text has been added, so no pointer is taken while the vector can
    // still change.
    std::vector<const char *> argv(texts.size());
    std::transform(texts.begin(), texts.end(), argv.begin(), [](const QByteArray &text) { return text.constData(); });
    QCOMPARE(namesStyle(static_cast<int>(argv.size()), argv.data()), named);
}

void FrmMailTest::aLookupByMouseShowsTheChargeAndRecordsIt()
{
    // Row 1 in each list is "<=   3 lb" and zone B, for which the charge is $2.00.
    choose(1, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(charge(), QStringLiteral("$2.00"));
    // A reference to the window's own log, not a snapshot, so the count after the second press is
    // read through it as well.
    const ShipmentLog &log = window_->shipmentLog();
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.entries()[0].zoneText, "B");
    QCOMPARE(log.entries()[0].weightText, "<=   3 lb");
    // Amounts are held as whole ten-thousandths of a dollar: $2.00 is 20,000. Integers keep the
    // sum exact.
    QCOMPARE(log.total().tenThousandths(), 20'000);
    // The choice stays, so a second press records the same shipment again.
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(log.count(), 2);
    QCOMPARE(list("lstWeight")->currentRow(), 1);
}

void FrmMailTest::aMissingChoiceShowsTheWarningBox()
{
    // A first lookup gives the test something to lose. After Clear only a zone is chosen, so the
    // second press lacks the weight and must neither log a shipment nor bring back a charge.
    choose(4, 3);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(charge(), QStringLiteral("$7.25"));
    QTest::mouseClick(button("cmdClear"), Qt::LeftButton);
    clickItem("lstZone", 2);

    // Has to be in place before the click, which does not return until the box is closed.
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Missing Data"));
    QCOMPARE(answerer.seen[0].text, kMissingPrompt);
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(answerer.seen[0].parent, window_.get());
    QVERIFY(answerer.seen[0].modal);
    QVERIFY(answerer.seen[0].wasActiveModal);
    // One entry from the first lookup; the refused one added none.
    QCOMPARE(window_->shipmentLog().count(), 1);
    QCOMPARE(charge(), QString());
    // Read as a screen reader would meet the box. The entry has the same index as the one in
    // `seen`.
    const auto &read = answerer.accessible[0];
    QCOMPARE(read.role, QAccessible::AlertMessage);
    QCOMPARE(read.name, QStringLiteral("Missing Data"));
    QCOMPARE(read.text, kMissingPrompt);
    QVERIFY(read.modal);
    QCOMPARE(read.iconName, QStringLiteral("Warning"));
}

void FrmMailTest::enterAtStartUpPressesFindRate()
{
    MessageBoxAnswerer answerer;
    // Sent to whatever holds the focus at start, without choosing it, so the test also fails if
    // the first focus moves to another control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Missing Data"));
    QCOMPARE(window_->shipmentLog().count(), 0);
    QVERIFY(window_->isVisible());
}

void FrmMailTest::keysOnAControlPressTheRightButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("pressed");
    // Keys and modifiers travel as int columns and are cast back in the test, so each constant is
    // converted once here.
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
    // The empty name stands for no button at all: a Return with Shift held must change nothing.
    QTest::newRow("Shift+Return in the zone list") << "lstZone" << returnKey << int(Qt::ShiftModifier) << "";
    // Esc has the same effect wherever the focus is, even on Exit or Print Summary, so each place
    // in the tab order gets a row.
    for (const char *name : {"cmdRate", "cmdClear", "cmdExit", "cmdPrint", "lstWeight", "lstZone"})
        QTest::newRow(qPrintable(QStringLiteral("Esc on %1").arg(name)))
            << name << int(Qt::Key_Escape) << none << "cmdClear";
}

void FrmMailTest::keysOnAControlPressTheRightButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, pressed);
    // Weight row 2 and zone A cost $1.71. This lookup is the first of the log entries counted
    // below.
    QWidget *target = lookUpAndFocus(2, 0, focus);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), target));
    const auto press = [&] { QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); };
    const ShipmentLog &log = window_->shipmentLog();
    // Exit has to be pressed while an event loop runs, since there is otherwise nothing to end,
    // and the remaining checks do not apply to it.
    if (pressed == QLatin1String("cmdExit")) {
        QCOMPARE(runUntilTheProgramEnds(press), 0);
        QCOMPARE(log.count(), 1);
        QVERIFY(printer_.pages.empty());
        return;
    }
    press();
    const bool cleared = pressed == QLatin1String("cmdClear");
    // One entry comes from the setup, and a second only if the key pressed FindRate. The lines
    // that follow work the same way: each possible button shows in exactly the state it changes,
    // so a wrong button is caught too.
    QCOMPARE(log.count(), pressed == QLatin1String("cmdRate") ? 2 : 1);
    QCOMPARE(printer_.pages.size(), pressed == QLatin1String("cmdPrint") ? 1u : 0u);
    // A repeated lookup gives the same $1.71, so only Clear changes the display.
    QCOMPARE(charge(), cleared ? QString() : QStringLiteral("$1.71"));
    QCOMPARE(list("lstWeight")->selectedItems().isEmpty(), cleared);
    QCOMPARE(list("lstZone")->selectedItems().isEmpty(), cleared);
    QVERIFY(window_->isVisible());
}

// A window that counts the Return keys its children hand on.
class ReturnCounter : public QWidget {
public:
    int returns = 0;

protected:
    // The event is neither ignored nor passed to the base class, so it stops here and one key
    // counts once.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return)
            ++returns;
    }
};

namespace {

// Shows the window, gives the control the keyboard focus and presses Return there.
bool pressReturnIn(QWidget &window, QWidget *control)
{
    // The order matters: a widget becomes QApplication's focus widget only when its window is
    // active. False means the setup timed out; true means the key was sent, not that anything
    // acted on it.
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    control->setFocus();
    if (!QTest::qWaitFor([control] { return QApplication::focusWidget() == control; }))
        return false;
    QTest::keyClick(control, Qt::Key_Return);
    return true;
}

} // namespace

// Where the platform theme counts Return among the keys that press buttons
// (GTK's does), Qt's group box takes it as a press on its check box, even
// without one, and the window never sees it (Qt 6.4 and 6.8; 6.11 no longer
// does). The program's frame lets it by. A plain check box shows that the
// theme in effect presses on Return, as the case claims: buttons read the
// theme's keys on every Qt version.
void FrmMailTest::theFrameLeavesReturnToTheWindow()
{
    // Set from outside by whoever starts the test under such a theme; unset or any other value
    // reads as a theme that leaves Return alone.
    const bool themeTakesReturn = qEnvironmentVariableIntValue("QUILLMOOR_THEME_PRESSES_ON_RETURN") == 1;
    {
        // The block is the control experiment. Its window is gone at the closing brace, before the
        // second one asks to be activated.
        QWidget window;
        auto *box = new QCheckBox(QStringLiteral("Box"), &window);
        QVERIFY(pressReturnIn(window, box));
        QVERIFY2(box->isChecked() == themeTakesReturn, themeTakesReturn ? "the theme does not press buttons on Return"
                                                                        : "the theme presses buttons on Return");
    }
    // Return starts in the list, which does not use it, and climbs from parent to parent: list,
    // frame, window. The count stays 0 if the frame keeps it.
    ReturnCounter window;
    auto *frame = new Frame(QStringLiteral("Frame"), &window);
    auto *items = new QListWidget(frame);
    items->addItem(QStringLiteral("A"));
    frame->setGeometry(0, 0, 100, 100);
    items->setGeometry(10, 20, 50, 50);
    QVERIFY(pressReturnIn(window, items));
    QCOMPARE(window.returns, 1);
}

void FrmMailTest::aKeyConsumedBeforeTheWindowSeesItDoesNothing_data()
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

void FrmMailTest::aKeyConsumedBeforeTheWindowSeesItDoesNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // With a charge shown, rows chosen and one log entry, each key in the table would change
    // something, so that an unchanged state proves the key was held back.
    QWidget *target = lookUpAndFocus(1, 2, focus);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), target));
    // Gathers what the buttons can change: the log, the printed pages, the charge and the two
    // selections. Comparing the whole tuple catches an effect on a part the row did not aim at.
    const auto state = [this] {
        return std::tuple{window_->shipmentLog().count(), printer_.pages.size(), charge(),
                          list("lstWeight")->selectedItems().size(), list("lstZone")->selectedItems().size()};
    };
    const auto before = state();
    {
        // The consumer lives only inside this block, so that the same key can get through
        // afterwards.
        KeyConsumer consumer;
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(consumer.consumed, 1);
    }
    QVERIFY(state() == before);
    // Not consumed, the same key acts.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Without this half the test would also pass for a key that does nothing at all: Enter adds a
    // log entry or a page, and Esc clears.
    QVERIFY(state() != before);
}

void FrmMailTest::escapeClearsTheChoiceButKeepsTheLog()
{
    choose(1, 1);
    // Both keys are sent to the window itself and not to a child, so the window's own handling is
    // tested and not a focused button's.
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QVERIFY(list("lstWeight")->selectedItems().isEmpty());
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    QCOMPARE(charge(), QString());
    QCOMPARE(window_->shipmentLog().count(), 1);
    QVERIFY(window_->isVisible());
}

void FrmMailTest::accessKeysPressTheirButtons()
{
    choose(0, 3);
    // Sent to a list, because an access key has to reach its button wherever the focus is in the
    // window.
    QTest::keyClick(list("lstZone"), Qt::Key_F, Qt::AltModifier);
    QUILLMOOR_QTRY(QTRY_COMPARE(window_->shipmentLog().count(), 1));
    QCOMPARE(charge(), QStringLiteral("$1.85"));

    QTest::keyClick(list("lstWeight"), Qt::Key_P, Qt::AltModifier);
    QUILLMOOR_QTRY(QTRY_COMPARE(printer_.pages.size(), 1u));

    QTest::keyClick(button("cmdPrint"), Qt::Key_C, Qt::AltModifier);
    QUILLMOOR_QTRY(QTRY_COMPARE(charge(), QString()));
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    QCOMPARE(window_->shipmentLog().count(), 1);
}

int FrmMailTest::runUntilTheProgramEnds(const std::function<void()> &action)
{
    // The application's own event loop, as main() runs it; 99 if nothing ends it.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // 99 marks a run that had to be cut short; an ordinary quit returns 0. The timer is local, so
    // it cannot fire into a later run.
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    giveUp.start(5000);
    // A zero timer fires only once the loop is running. Quitting before exec() has started would
    // have no effect, and the loop would then run until the timeout.
    QTimer::singleShot(0, this, action);
    return QApplication::exec();
}

void FrmMailTest::exitEndsTheProgram()
{
    // The same Exit button, reached first by its access key from a list and then by the mouse.
    // Each run has an event loop of its own, and 0 tells a real end from the timeout's 99.
    QCOMPARE(runUntilTheProgramEnds([this] { QTest::keyClick(list("lstWeight"), Qt::Key_X, Qt::AltModifier); }), 0);
    QCOMPARE(runUntilTheProgramEnds([this] { QTest::mouseClick(button("cmdExit"), Qt::LeftButton); }), 0);
}

void FrmMailTest::closingTheWindowEndsTheProgram()
{
    QCOMPARE(runUntilTheProgramEnds([this] { window_->close(); }), 0);
    QVERIFY(!window_->isVisible());
}

void FrmMailTest::theFocusShowsAtEveryStepInEveryPalette_data()
{
    QTest::addColumn<QString>("palette");
    for (const char *name : {"default", "dark", "high contrast"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void FrmMailTest::theFocusShowsAtEveryStepInEveryPalette()
{
    QFETCH(QString, palette);
    // A copy, put back by the guard even when a check returns early, because the palette belongs
    // to the whole application.
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    QApplication::setPalette(testPalette(palette));
    // Built anew so that the window is made under the palette and picks its colours from it.
    window_ = std::make_unique<FrmMail>(printer_.factory());
    showWindow();
    choose(1, 2);
    // A control's rectangle in the window's coordinates. It is used directly as pixel positions in
    // the grabbed picture, which matches at a scale factor of 1.
    const auto inWindow = [this](const QWidget *w) { return QRect(w->mapTo(window_.get(), QPoint(0, 0)), w->size()); };
    const auto shot = [this](QWidget *focus) {
        // Tab is given as the reason because styles may show the focus only when it arrived by
        // keyboard.
        focus->setFocus(Qt::TabFocusReason);
        // The macro returns without a value when the wait fails, which does not compile in a
        // lambda that returns a picture. The inner lambda returns nothing and takes that return;
        // the picture is then taken anyway.
        [&] { QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), focus)); }();
        return window_->grab().toImage();
    };
    // Each step's picture against one with the focus elsewhere: a ring two
    // pixels wide at the control's edge must stand out by 3:1.
    const auto seen = [&](const char *name, const QImage &focused, const QImage &elsewhere) {
        // For a button of 81 by 25 px the ring has 2025 - 1617 = 408 pixels, so at least 368 of
        // them have to change by 3:1 to reach the share of 0.9.
        const double share = shareChanged(focused, elsewhere, band(inWindow(control<QWidget>(name)), 2), 3.0);
        return share >= 0.9 ? QString()
                            : QStringLiteral("%1: %2 of the ring changes").arg(QLatin1String(name)).arg(share);
    };
    const char *order[] = {"cmdRate", "cmdClear", "cmdExit", "cmdPrint", "lstWeight", "lstZone"};
    // All pictures are taken before any is compared, since each one is judged against another
    // step's.
    std::vector<QImage> steps;
    for (const char *name : order)
        steps.push_back(shot(control<QWidget>(name)));
    // Each picture is set against the next one, in which the focus has moved on. The remainder
    // wraps the last step round to the first.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const QString missing = seen(order[i], steps[i], steps[(i + 1) % steps.size()]);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    // The two choices: the focused list's in full, the other's muted.
    const auto fill = [&](const QImage &image, const char *name) {
        // The sample is taken near the item's upper right corner, away from the text at the left,
        // so that it hits the fill. The list needs a chosen row, or first() has nothing to return.
        QListWidget *l = list(name);
        const QRect item = l->visualItemRect(l->selectedItems().first());
        return image.pixelColor(l->viewport()->mapTo(window_.get(), QPoint(item.right() - 1, item.top() + 1)));
    };
    // The numbers are places in `order`: step 4 has the focus on the weight list, step 5 on the
    // zone list. Within one picture, the focused list's fill is compared with the other's.
    for (auto [focused, other] : {std::pair{4, "lstZone"}, {5, "lstWeight"}}) {
        const char *name = order[focused];
        QVERIFY2(contrast(fill(steps[std::size_t(focused)], name), fill(steps[std::size_t(focused)], other)) >= 1.5,
                 name);
    }

    // The lists' outlines show against the frame they sit in, 3:1, all round.
    for (const char *name : {"lstWeight", "lstZone"}) {
        const QRect edge = inWindow(control<QWidget>(name));
        // Moves a pixel of the outline one step outwards: left from the left edge, down from the
        // bottom one, and diagonally from a corner.
        const auto outside = [&edge](QPoint p) {
            p.rx() += p.x() == edge.left() ? -1 : p.x() == edge.right() ? 1 : 0;
            p.ry() += p.y() == edge.top() ? -1 : p.y() == edge.bottom() ? 1 : 0;
            return p;
        };
        const auto outline = band(edge, 1);
        // Uses the first picture, in which FindRate has the focus, so the outline has to show
        // without any help from a focus ring.
        const auto shown = std::count_if(outline.begin(), outline.end(), [&](const QPoint &p) {
            return contrast(steps[0].pixelColor(p), steps[0].pixelColor(outside(p))) >= 3.0;
        });
        QVERIFY2(double(shown) >= 0.9 * double(outline.size()),
                 qPrintable(QStringLiteral("%1: %2 of %3 outline pixels show")
                                .arg(QLatin1String(name))
                                .arg(shown)
                                .arg(outline.size())));
    }

    // Clear removes the current item, and a closed box hands the focus back:
    // with nothing chosen, the list still shows that it has the focus.
    QTest::keyClick(list("lstZone"), Qt::Key_Escape);
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    // Taken while the zone list still has the focus but no row to draw it on, and kept until the
    // unfocused picture is there to compare with.
    const QImage cleared = window_->grab().toImage();
    {
        MessageBoxAnswerer answerer;
        QTest::keyClick(list("lstZone"), Qt::Key_Return);
        QCOMPARE(answerer.seen.size(), 1u);
    }
    // As a window manager does once the box has gone; the window keeps its focus child.
    window_->activateWindow();
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), list("lstZone")));
    const QImage afterBox = window_->grab().toImage();
    // Taken last, because asking for it moves the focus away from the zone list.
    const QImage unfocused = shot(button("cmdRate"));
    for (const auto &[what, image] : {std::pair{"after Clear", cleared}, {"after a box", afterBox}}) {
        const QString missing = seen("lstZone", image, unfocused);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(what), missing)));
    }
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    // Only watches: the widgets are not owned, and Qt removes the filter by itself when either
    // side is destroyed.
    explicit PaintCounter(std::initializer_list<QWidget *> watched)
    {
        for (QWidget *widget : watched)
            widget->installEventFilter(this);
    }
    // Gives 0 for a widget that has not been painted since the counter was made.
    int of(const QWidget *widget) const { return paints_.value(widget); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints_[watched];
        // The paint goes on as usual; returning true would leave the widget unpainted.
        return false;
    }

private:
    QHash<const QObject *, int> paints_;
};

void FrmMailTest::activationRepaintsTheItemsOnlyWhereTheyCanChange_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("inactiveColoursDiffer");
    // True only lifts the ban on repainting, it does not demand a repaint. What is on the screen
    // has to be right in both cases.
    QTest::addColumn<bool>("mayRepaint");
    QTest::newRow("nothing chosen, the same colours") << false << false << false;
    QTest::newRow("a choice shown") << true << false << true;
    QTest::newRow("nothing chosen, other colours when inactive") << false << true << true;
}

// What the lists show once the window is deactivated and activated again is
// what they would paint afresh; the items are not repainted where they cannot change.
void FrmMailTest::activationRepaintsTheItemsOnlyWhereTheyCanChange()
{
    QFETCH(bool, chosen);
    QFETCH(bool, inactiveColoursDiffer);
    QFETCH(bool, mayRepaint);
    // Only the inactive group is changed, so the lists look as before until the window loses its
    // activation.
    if (inactiveColoursDiffer) {
        QPalette colours = window_->palette();
        colours.setColor(QPalette::Inactive, QPalette::Base, Qt::darkGray);
        colours.setColor(QPalette::Inactive, QPalette::Text, Qt::white);
        window_->setPalette(colours);
    }
    if (chosen)
        choose(1, 2);
    // Off the lists, whose own focus changes repaint them.
    button("cmdRate")->setFocus();
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), button("cmdRate")));

    // A second top-level window that takes the activation away. It is shown before counting
    // starts, so that its appearance does not count.
    QWidget other;
    other.resize(60, 40);
    other.show();
    showWindow(); // some platforms activate a window as it is shown
    QListWidget *lists[] = {list("lstWeight"), list("lstZone")};
    // A widget in the same window but outside the lists, whose own repaint tells that the pending
    // ones have been carried out.
    QPushButton *marker = button("cmdExit");
    const PaintCounter counter{lists[0]->viewport(), lists[1]->viewport(), marker};
    // Every repaint asked for until now is done once one asked for later is.
    const auto settle = [&] {
        const int before = counter.of(marker);
        marker->update();
        QUILLMOOR_QTRY(QTRY_VERIFY(counter.of(marker) > before));
    };
    // Reads the pixels that are really on the screen, so that a list which should have repainted
    // but did not shows its old look.
    const auto shown = [this](const QWidget *viewport) {
        const QRect at(viewport->mapTo(window_.get(), QPoint(0, 0)), viewport->size());
        return window_->screen()
            ->grabWindow(window_->winId(), at.x(), at.y(), at.width(), at.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // Makes the viewport draw itself now. Both pictures are brought to a format without alpha, as
    // a difference there would make equal pictures compare unequal.
    const auto afresh = [](QWidget *viewport) {
        return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };

    settle();
    const QImage activeLook = afresh(lists[0]->viewport());
    for (QWidget *activated : {&other, static_cast<QWidget *>(window_.get())}) {
        // Read anew in each round, because the comparison at the end of the round before made the
        // viewports paint as well.
        const int paintsBefore[] = {counter.of(lists[0]->viewport()), counter.of(lists[1]->viewport())};
        activated->activateWindow();
        QUILLMOOR_QTRY(QTRY_VERIFY(activated->isActiveWindow()));
        settle();
        const int paintsAfter[] = {counter.of(lists[0]->viewport()), counter.of(lists[1]->viewport())};
        const char *state = activated == &other ? "inactive" : "active again";
        for (std::size_t i = 0; i < std::size(lists); ++i) {
            QWidget *viewport = lists[i]->viewport();
            const QString where = lists[i]->objectName() + QLatin1Char(' ') + QLatin1String(state);
            if (!mayRepaint)
                QVERIFY2(paintsAfter[i] == paintsBefore[i], qPrintable(where + QStringLiteral(": repainted")));
            // Rendering it afresh paints it too: after the count.
            QVERIFY2(shown(viewport) == afresh(viewport), qPrintable(where + QStringLiteral(": stale")));
        }
        // Makes sure that the changed palette shows at all. Without it the row would pass just as
        // well with colours that look the same.
        if (inactiveColoursDiffer && activated == &other)
            QVERIFY2(afresh(lists[0]->viewport()) != activeLook, "the inactive colours do not show");
    }
}

void FrmMailTest::tabFollowsTheSetOrder_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("to");
    // The first control is repeated at the end to close the ring. Seven entries make six
    // neighbouring pairs, each tested forwards and backwards, which gives twelve rows.
    const char *order[] = {"cmdRate", "cmdClear", "cmdExit", "cmdPrint", "lstWeight", "lstZone", "cmdRate"};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QTest::addRow("Tab from %s", order[i - 1])
            << QByteArray(order[i - 1]) << false << QString::fromLatin1(order[i]);
        QTest::addRow("Backtab from %s", order[i]) << QByteArray(order[i]) << true << QString::fromLatin1(order[i - 1]);
    }
}

void FrmMailTest::tabFollowsTheSetOrder()
{
    QFETCH(QByteArray, from);
    QFETCH(bool, backward);
    QFETCH(QString, to);
    auto *start = control<QWidget>(from.constData());
    start->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), start));
    // Going back, the key arrives as Backtab with Shift held, which is how Qt reports Shift+Tab.
    if (backward)
        QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(start, Qt::Key_Tab);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget()->objectName(), to));
}

void FrmMailTest::listsWorkFromTheKeyboardAlone()
{
    // -1 stands for no selection. This is not the current row, which a list keeps after its
    // selection is withdrawn.
    const auto selectedRow = [this](const char *name) {
        const auto items = list(name)->selectedItems();
        return items.isEmpty() ? -1 : list(name)->row(items.first());
    };
    // From FindRate the four steps are Clear, Exit, Print Summary and the weight list.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), list("lstWeight")));
    // Arriving by Tab must not choose a row by itself; the first arrow key does that.
    QCOMPARE(selectedRow("lstWeight"), -1);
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
    QTest::keyClick(list("lstZone"), Qt::Key_Return);
    // Row 3, "<=  10 lb", with zone A costs $2.04. That the charge appears shows that Return in a
    // list reaches FindRate.
    QCOMPARE(charge(), QStringLiteral("$2.04"));

    // After Escape nothing is selected; Space selects the focused item.
    QTest::keyClick(list("lstZone"), Qt::Key_Escape);
    QCOMPARE(selectedRow("lstZone"), -1);
    // End makes the last row current and selects it, so that Ctrl+Space has a selection to
    // withdraw and a plain Space can bring it back.
    QTest::keyClick(list("lstZone"), Qt::Key_End);
    QCOMPARE(selectedRow("lstZone"), 3);
    QTest::keyClick(list("lstZone"), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(selectedRow("lstZone"), -1);
    QTest::keyClick(list("lstZone"), Qt::Key_Space);
    QCOMPARE(selectedRow("lstZone"), 3);

    // Withdrawn with Ctrl+Space, the last item comes back with End or Down.
    for (const auto key : {Qt::Key_End, Qt::Key_Down}) {
        QTest::keyClick(list("lstZone"), Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(selectedRow("lstZone"), -1);
        QTest::keyClick(list("lstZone"), key);
        QCOMPARE(selectedRow("lstZone"), 3);
    }
}

QPoint FrmMailTest::pointAt(const QListWidget *l, Spot spot, int chosen) const
{
    // The blank strip begins right below this row and ends with the viewport.
    const QRect last = l->visualItemRect(l->item(l->count() - 1));
    const QRect viewport = l->viewport()->rect();
    switch (spot) {
    case Spot::ChosenItem: return l->visualItemRect(l->item(chosen)).center();
    case Spot::FirstItem: return l->visualItemRect(l->item(0)).center();
    // bottom() is the last pixel row of the item, so one more is the first row of the strip, the
    // smallest miss a hand can make.
    case Spot::JustBelowLastItem: return {last.center().x(), last.bottom() + 1};
    case Spot::StripBottom: return {viewport.left() + 1, viewport.bottom()};
    // Halfway down the strip: with the last item ending at 74 and the viewport at 77, (75 + 77) /
    // 2 = 76.
    case Spot::StripRightEnd: return {viewport.right(), (last.bottom() + 1 + viewport.bottom()) / 2};
    }
    // Reached only by a value outside the enum.
    return {};
}

void FrmMailTest::theMouseChoosesButNeverWithdraws_data()
{
    QTest::addColumn<QByteArray>("listName");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("expected");

    // -1 in `chosen` means the last row, which has a different number in each list, so that one
    // table serves both.
    const struct {
        const char *name;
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
    for (const char *listName : {"lstWeight", "lstZone"}) {
        // The number of rows turns the -1 into a row: 4 in the weight list and 3 in the zone list.
        // Twelve cases for two lists make 24 rows.
        const int rows = QByteArray(listName) == "lstWeight" ? 5 : 4;
        for (const auto &c : cases) {
            const int chosen = c.chosen == -1 ? rows - 1 : c.chosen;
            QTest::addRow("%s: %s", listName, c.name) << QByteArray(listName) << chosen << c.spot << c.gesture << c.ctrl
                                                      << (c.expected == -1 ? chosen : c.expected);
        }
    }
}

void FrmMailTest::theMouseChoosesButNeverWithdraws()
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
    // The list under test gets the chosen row and the other one row 2, so that the lookup at the
    // end has both choices.
    choose(weights ? chosen : 2, weights ? 2 : chosen);
    const QPoint at = pointAt(l, spot, chosen);
    // The strip must really be off the items, or the case proves nothing.
    QCOMPARE(l->indexAt(at).isValid(), spot == Spot::ChosenItem || spot == Spot::FirstItem);
    // A point outside the viewport could not be hit by a real mouse, and the list would not see
    // the click as one.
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
        // The drag starts on the chosen row and passes a halfway point, so that the list sees a
        // movement and not only a jump to the end.
        const QPoint from = pointAt(l, Spot::ChosenItem, chosen);
        QTest::mousePress(viewport, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(viewport, (from + at) / 2);
        QTest::mouseMove(viewport, at);
        // Held down over the strip, the choice must already be there.
        QCOMPARE(l->selectedItems().size(), 1);
        QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, at);
        break;
    }
    }
    const auto selected = l->selectedItems();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(l->row(selected.first()), expected);
    // Selected and current row have to agree, or the next arrow key would start from a row the
    // user does not see chosen.
    QCOMPARE(l->currentRow(), expected);

    // What the user sees: FindRate finds both choices.
    MessageBoxAnswerer answerer;
    QTest::keyClick(window_.get(), Qt::Key_Return);
    // Had a choice been lost, the missing-data box would open. The answerer closes it then, so the
    // test fails here instead of hanging.
    QVERIFY(answerer.seen.empty());
    QCOMPARE(window_->shipmentLog().count(), 1);
    const ShipmentRecord &entry = window_->shipmentLog().entries()[0];
    // The list under test supplies the expected row and the other list the row 2 it was given
    // above.
    const int weight = weights ? expected : 2;
    const int zone = weights ? 2 : expected;
    QCOMPARE(QString::fromStdString(entry.weightText), list("lstWeight")->item(weight)->text());
    QCOMPARE(QString::fromStdString(entry.zoneText), list("lstZone")->item(zone)->text());
}

void FrmMailTest::printSummaryPrintsTheLogOrSaysThereIsNothing()
{
    {
        // The block ends the answerer before the real print, which is not supposed to open a box.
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
    // Clears both choices before printing: the page is made from the log and not from what is
    // chosen.
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    // Each entry is one operation the spy saw, in order. Counting from 0, entry 6 is the first
    // shipment; other tests read that index and, for a second shipment, index 7.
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

void FrmMailTest::aPrinterFailureIsShownAndNothingIsLost()
{
    choose(3, 2);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    // Makes the print fail at its first operation. Set back to -1 below, the same printer works
    // again.
    printer_.failAtOperation = 0;
    {
        MessageBoxAnswerer answerer;
        QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
        QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Error"));
        QVERIFY(answerer.seen[0].text.contains(QStringLiteral("The printer refused the job.")));
    }
    // A job that failed leaves no page behind, so the single page after the second attempt is a
    // whole one.
    QVERIFY(printer_.pages.empty());
    printer_.failAtOperation = -1;
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    QCOMPARE(printer_.pages.size(), 1u);
    // The shipment logged before the failure is still printed, without a new lookup.
    QCOMPARE(printer_.pages[0].at(6), "line:<=  10 lb|C|$4.00");
}

void FrmMailTest::printSummaryIsInertWhileAPrintWaits()
{
    choose(0, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    int pressesDuringTheWait = 0;
    // The spy calls this while the print is still waiting, so the code in it runs inside the click
    // on Print Summary below. It refers to a local of this test, and init() replaces the spy
    // before the next one.
    printer_.whileEnding = [this, &pressesDuringTheWait] {
        // Acts on the first call only. If a press in here did start another print, this stops the
        // calls from nesting without end, and the count of 1 checked below would be exceeded.
        if (pressesDuringTheWait++ > 0)
            return;
        QTest::keyClick(window_.get(), Qt::Key_P, Qt::AltModifier);
        QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
        // The rest of the window goes on working meanwhile.
        choose(1, 1);
        QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    };
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    // One print target made, although Print Summary was pressed three times: once from outside and
    // twice during the wait.
    QCOMPARE(printer_.made, 1);
    QCOMPARE(pressesDuringTheWait, 1);
    QCOMPARE(printer_.pages.size(), 1u);
    // One lookup from before the print and one made while it waited.
    QCOMPARE(window_->shipmentLog().count(), 2);

    // Once done, the next press prints again, with the lookup made meanwhile.
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(printer_.made, 2);
    QCOMPARE(printer_.pages.size(), 2u);
    QCOMPARE(printer_.pages[1].at(7), "line:<=   3 lb|B|$2.00");
}

void FrmMailTest::aPrintIsBusyWhileItWaitsAndSaysWhereThePageWent()
{
    // A macro and not a function, because QSKIP and QVERIFY2 leave the function they stand in and
    // have to end the test itself.
    REQUIRE_ACCESSIBILITY_BRIDGE();
    AccessibilityRecorder recorder;
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(window_.get());
    choose(0, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    bool busyMeanwhile = false;
    // Asks the window's interface in the middle of the print, the only time at which it should say
    // that it is busy.
    printer_.whileEnding = [&] { busyMeanwhile = frame->state().busy; };
    // Drops what the clicks before caused, so that only the print's own updates are counted.
    recordedUpdates.clear();
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    QVERIFY(busyMeanwhile);
    QVERIFY(!frame->state().busy);
    int busyChanges = 0;
    QStringList said;
    for (const AccessibleUpdate &update : recordedUpdates) {
        busyChanges += update.type == QAccessible::StateChanged && update.object == window_.get() ? 1 : 0;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (update.type == QAccessible::Announcement && update.object == window_.get())
            said << update.announced;
#else
        // Before Qt 6.8 there is no announcement event, and the spoken text is the name of a
        // notification object that is shown.
        if (update.type == QAccessible::ObjectShow && update.role == QAccessible::Notification)
            said << update.name;
#endif
    }
    // One change when the state becomes busy and one when it ends.
    QCOMPARE(busyChanges, 2);
    QCOMPARE(said, (QStringList{QStringLiteral("Sending the summary to the printer. Please wait."),
                                QStringLiteral("The summary was handed to the printer office.")}));
}

void FrmMailTest::aFullLogStillShowsTheChargeAndSaysItWasNotRecorded()
{
    choose(0, 0);
    // Fills the log with 21 lookups at $1.00 each. The next one is made at another price, so that
    // a wrongly recorded shipment would show in the total too.
    for (int i = 0; i < 21; ++i)
        QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(window_->shipmentLog().count(), 21);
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
    // The label's place on the screen, since the box's frame is recorded in screen coordinates as
    // well.
    const QRect shown(display->mapToGlobal(QPoint(0, 0)), display->size());
    QVERIFY2(!answerer.seen[0].frame.intersects(shown),
             qPrintable(QStringLiteral("the box at %1,%2 %3x%4 covers the charge")
                            .arg(answerer.seen[0].frame.x())
                            .arg(answerer.seen[0].frame.y())
                            .arg(answerer.seen[0].frame.width())
                            .arg(answerer.seen[0].frame.height())));
    QCOMPARE(window_->shipmentLog().count(), 21);
    // 21 times 10,000 ten-thousandths make $21.00; the $7.25 shown is not in it.
    QCOMPARE(window_->shipmentLog().total().tenThousandths(), 21 * 10'000);
}

// What the program waits for before it loads its printer module.
void FrmMailTest::onlyARecordedLookupIsSignalled()
{
    QSignalSpy logged(window_.get(), &FrmMail::shipmentLogged);
    MessageBoxAnswerer answerer;
    // Nothing is chosen yet, so this press is refused and must not emit the signal.
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
    QCOMPARE(logged.count(), 0);

    choose(1, 1);
    for (int i = 0; i < 21; ++i)
        QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(logged.count(), 21);
    // The 22nd lookup shows a charge but finds no room in the log, so the number of signals stays
    // at 21.
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 2u));
    QCOMPARE(answerer.seen[1].title, QStringLiteral("Log Full"));
    QCOMPARE(logged.count(), 21);
}

void FrmMailTest::aScreenReaderFindsEveryControlByName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("description");
    // The role and the two texts are what a reader speaks, so a button's name is given here
    // without its ampersand.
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

void FrmMailTest::aScreenReaderFindsEveryControlByName()
{
    QFETCH(QByteArray, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, accessibleName);
    QFETCH(QString, description);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control<QWidget>(name.constData()));
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), accessibleName);
    // Rows are read in a fresh window, so both lists describe themselves as having nothing
    // selected.
    QCOMPARE(iface->text(QAccessible::Description), description);
}

void FrmMailTest::aScreenReaderReadsTheWindowTheItemsAndTheChoices()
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
    const QStringList spoken = {QStringLiteral("up to 1 lb"), QStringLiteral("up to 3 lb"),
                                QStringLiteral("up to 5 lb"), QStringLiteral("up to 10 lb"),
                                QStringLiteral("over 10 lb")};
    // Compared before the loop, which would otherwise pass a list with too few items or index
    // beyond the expected names.
    QCOMPARE(weights->childCount(), spoken.size());
    for (int row = 0; row < weights->childCount(); ++row)
        QCOMPARE(weights->child(row)->text(QAccessible::Name), spoken[row]);
    QCOMPARE(list("lstWeight")->item(3)->text(), QStringLiteral("<=  10 lb"));
    QCOMPARE(accessible("lstZone")->child(1)->text(QAccessible::Name), QStringLiteral("B"));

    choose(1, 1);
    QCOMPARE(weights->text(QAccessible::Description), QStringLiteral("up to 3 lb selected"));
    QCOMPARE(accessible("lstZone")->text(QAccessible::Description), QStringLiteral("B selected"));
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QCOMPARE(accessible("lblShipping")->text(QAccessible::Name), QStringLiteral("$2.00"));
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QCOMPARE(accessible("lblShipping")->text(QAccessible::Name), QString());
    QCOMPARE(weights->text(QAccessible::Description), QStringLiteral("nothing selected"));
    // A withdrawn choice is no longer described as selected.
    clickItem("lstZone", 3);
    // Ctrl+Space takes back the row just clicked, leaving it current but not selected, and the
    // description has to follow the selection.
    QTest::keyClick(list("lstZone"), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(accessible("lstZone")->text(QAccessible::Description), QStringLiteral("nothing selected"));
}

void FrmMailTest::captionsLabelTheirControlsAndNoOtherNamesRepeat()
{
    const auto accessible = [this](const char *name) {
        return QAccessible::queryAccessibleInterface(control<QWidget>(name));
    };
    // Each caption with the control it names: the pairs in which a name may appear twice.
    const std::pair<const char *, const char *> captions[] = {
        {"Label1", "lstWeight"}, {"Label2", "lstZone"}, {"Label3", "lblShipping"}};
    // Returns the objects at the other end of one kind of relation. Labelled leads from a caption
    // to its control and Label from a control back to its caption.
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
        QMultiHash<QString, QObject *> byName;
        // A std::function because the lambda has to call itself, which it can only do through a
        // name.
        std::function<void(QAccessibleInterface *)> collect = [&](QAccessibleInterface *iface) {
            // Objects without a name are left out, so the cleared charge display does not appear
            // in the result at all.
            if (const QString name = iface->text(QAccessible::Name); !name.isEmpty())
                byName.insert(name, iface->object());
            for (int i = 0; i < iface->childCount(); ++i)
                if (QAccessibleInterface *child = iface->child(i); child->object() != iface->object())
                    collect(child);
        };
        collect(QAccessible::queryAccessibleInterface(window_.get()));
        return byName;
    };
    const auto repeatedName = [&](const QMultiHash<QString, QObject *> &byName) {
        // Gives back the first name that is repeated without reason, which then shows in the
        // failure message, or an empty string if there is none.
        for (const QString &name : byName.uniqueKeys()) {
            const auto objects = byName.values(name);
            const bool captionPair = std::any_of(std::begin(captions), std::end(captions), [&](const auto &c) {
                // Exactly two objects, and these two: a third one called "Weight" beside Label1
                // and lstWeight would still be reported.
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
    QCOMPARE(repeatedName(named), QString());
    QCOMPARE(named.values(QStringLiteral("Charge")), QList<QObject *>{control<QObject>("Label3")});
    choose(4, 0);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    named = names();
    QCOMPARE(repeatedName(named), QString());
    QCOMPARE(named.count(QStringLiteral("Charge")), 1);
    // Weight row 4 and zone A cost $2.52, and with a charge the display is named after it and no
    // longer silent.
    QCOMPARE(named.value(QStringLiteral("$2.52")), control<QObject>("lblShipping"));
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    named = names();
    QCOMPARE(named.values(QStringLiteral("Charge")), QList<QObject *>{control<QObject>("Label3")});
    QVERIFY(!named.values().contains(control<QObject>("lblShipping")));
}

void FrmMailTest::theFirstNavigationKeyAnnouncesTheRowItSelects_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<int>("withdrawn"); // -1: entered by Tab with nothing chosen
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    QTest::newRow("Down on entering the weight list") << "lstWeight" << -1 << int(Qt::Key_Down) << 0;
    QTest::newRow("Home on entering the zone list") << "lstZone" << -1 << int(Qt::Key_Home) << 0;
    QTest::newRow("End on entering the zone list") << "lstZone" << -1 << int(Qt::Key_End) << 3;
    QTest::newRow("End after withdrawing the last zone") << "lstZone" << 3 << int(Qt::Key_End) << 3;
    QTest::newRow("Down after withdrawing the last weight") << "lstWeight" << 4 << int(Qt::Key_Down) << 4;
    QTest::newRow("Up after withdrawing the first zone") << "lstZone" << 0 << int(Qt::Key_Up) << 0;
    // From a middle row the key moves on to row 2. At either end there is nowhere to go, so the
    // rows before expect the withdrawn row itself to be selected again.
    QTest::newRow("Down after withdrawing a middle weight") << "lstWeight" << 1 << int(Qt::Key_Down) << 2;
}

void FrmMailTest::theFirstNavigationKeyAnnouncesTheRowItSelects()
{
    QFETCH(QString, listName);
    QFETCH(int, withdrawn);
    QFETCH(int, key);
    QFETCH(int, row);
    REQUIRE_ACCESSIBILITY_BRIDGE();
    AccessibilityRecorder recorder;
    QListWidget *l = list(qPrintable(listName));
    // Steps by Tab until the list has the focus, as a keyboard user would get there. It ends only
    // because both lists are in the tab order.
    if (withdrawn == -1) {
        while (QApplication::focusWidget() != l)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else {
        clickItem(qPrintable(listName), withdrawn);
        QTest::keyClick(l, Qt::Key_Space, Qt::ControlModifier);
    }
    QVERIFY(l->selectedItems().isEmpty());
    // Also empties the record, so that the events counted after the key are the key's own.
    const auto beforeKey = AccessibilityRecorder::take(l, QAccessible::Focus);
    if (withdrawn == -1) {
        // Entering names the list and no item: no key has reached one yet.
        QVERIFY(!beforeKey.empty());
        for (const AccessibleUpdate &update : beforeKey)
            QCOMPARE(update.child, -1);
    }
    QTest::keyClick(l, Qt::Key(key));
    // Three things have to agree: the current row, the one selected row and the one focus event
    // that names it. A second event would make a reader speak twice.
    QCOMPARE(l->currentRow(), row);
    QCOMPARE(l->selectedItems().size(), 1);
    const auto focusEvents = AccessibilityRecorder::take(l, QAccessible::Focus);
    QCOMPARE(focusEvents.size(), 1u);
    QCOMPARE(focusEvents[0].child, row);
}

void FrmMailTest::theChargeAndTheChoicesAreSignalledWhenTheyChange()
{
    REQUIRE_ACCESSIBILITY_BRIDGE();
    AccessibilityRecorder recorder;
    auto *display = control<QObject>("lblShipping");
    choose(3, 1);
    // A choice made in the list with the focus is told by the selection
    // event: its description changed too would be spoken after each move.
    const auto count = [](QObject *object, QAccessible::Event type) {
        return std::count_if(recordedUpdates.begin(), recordedUpdates.end(), [&](const AccessibleUpdate &update) {
            return update.object == object && update.type == type;
        });
    };
    // Clicking the zone gives its list the focus. Looking starts at that event, because a
    // description change before it is allowed.
    const auto zoneFocused =
        std::find_if(recordedUpdates.begin(), recordedUpdates.end(), [&](const AccessibleUpdate &u) {
            return u.object == list("lstZone") && u.type == QAccessible::Focus;
        });
    QVERIFY(zoneFocused != recordedUpdates.end());
    QVERIFY(std::none_of(zoneFocused, recordedUpdates.end(), [&](const AccessibleUpdate &u) {
        return u.object == list("lstZone") && u.type == QAccessible::DescriptionChanged;
    }));
    // Also clears the record for the Return that follows. The child is row 1, zone B.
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
    // The display is named after its charge, so a new charge is a change of name, sent once.
    // Taking it empties the record before Esc is pressed.
    QCOMPARE(AccessibilityRecorder::take(display, QAccessible::NameChanged).size(), 1u);
    QTest::keyClick(list("lstZone"), Qt::Key_Escape);
    QCOMPARE(notified(), QStringList{QStringLiteral("Charge and choice cleared")});
    QCOMPARE(count(display, QAccessible::NameChanged), 1);
    // The weight list lost its choice without having the focus, so its description has to tell.
    // The zone list has the focus and stays silent, as the announcement already says it.
    QCOMPARE(count(list("lstWeight"), QAccessible::DescriptionChanged), 1);
    QCOMPARE(count(list("lstZone"), QAccessible::DescriptionChanged), 0);
    // Esc in the list speaks what it did, not the list again.
    QCOMPARE(count(list("lstZone"), QAccessible::Focus), 0);
    // Entering the list again, readers learn its choice before its focus.
    const auto before = static_cast<std::ptrdiff_t>(recordedUpdates.size());
    list("lstWeight")->setFocus();
    QUILLMOOR_QTRY(QTRY_VERIFY(list("lstWeight")->hasFocus()));
    QStringList told;
    for (auto update = recordedUpdates.begin() + before; update != recordedUpdates.end(); ++update) {
        if (update->object == list("lstWeight") && update->type == QAccessible::DescriptionChanged)
            told << QStringLiteral("description");
        if (update->object == list("lstWeight") && update->type == QAccessible::Focus)
            told << QStringLiteral("focus %1").arg(update->child);
    }
    // The order is the point: the reader speaks the description when the focus arrives, so it must
    // be up to date by then. -1 says that the focus is on the list and not on an item.
    QCOMPARE(told, (QStringList{QStringLiteral("description"), QStringLiteral("focus -1")}));
}

void FrmMailTest::workPutOffAtStartWaitsForTheFirstPaint()
{
    QWidget window;
    window.resize(100, 100);
    int runs = 0;
    whenPaintedAndIdle(&window, [&runs] { ++runs; });
    // The window is not shown yet, so nothing has been painted, and an idle event loop alone must
    // not start the work.
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
    window.show();
    QUILLMOOR_QTRY(QTRY_COMPARE(runs, 1));
    // A further paint must not run the work again, as it is meant to be done once.
    window.update();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

// Keys every 40 ms for a while: the work waits for a pause after the last
// key before it, however late a loaded machine delivers the keys.
void FrmMailTest::workForAQuietMomentWaitsWhileTheUserTypes()
{
    using namespace std::chrono_literals;
    QLineEdit typedInto;
    typedInto.show();
    QVERIFY(QTest::qWaitForWindowExposed(&typedInto));
    QElapsedTimer clock;
    clock.start();
    // The time of the last key on the same clock, so that the length of the pause is measured when
    // the work runs and not assumed from the timer's interval.
    qint64 lastKeyAt = 0;
    // -1 means that the work has not run yet. A timer of 150 ms that fires 5 % early comes at
    // 142.5 ms, so the limit of 140 below leaves a small margin.
    qint64 quietFor = -1;
    // Asked for before the first key. Ten keys 40 ms apart last about 400 ms, so work that did not
    // wait for the user would run between two keys and record a pause far below 150 ms.
    whenUserIsQuiet(150ms, [&] { quietFor = clock.elapsed() - lastKeyAt; });
    int keys = 0;
    QTimer typing;
    connect(&typing, &QTimer::timeout, &typedInto, [&] {
        QTest::keyClick(&typedInto, Qt::Key_A);
        lastKeyAt = clock.elapsed();
        if (++keys == 10)
            typing.stop();
    });
    typing.start(40);
    QUILLMOOR_QTRY(QTRY_VERIFY_WITH_TIMEOUT(quietFor >= 0, 10000));
    // A coarse timer may fire up to 5 % early.
    QVERIFY2(quietFor >= 140, qPrintable(QStringLiteral("ran %1 ms after the last key").arg(quietFor)));
}

// Run under a font set of its own, with the charge that set must give.
void FrmMailTest::theCurrencyIsNamedAsTheFontsCanDrawIt()
{
    const QString expected = qEnvironmentVariable("QUILLMOOR_EXPECTED_CHARGE");
    if (expected.isEmpty())
        QSKIP("needs a font set and QUILLMOOR_EXPECTED_CHARGE: ctest runs it as window.currencyNaming.*");
    choose(1, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(charge(), expected);
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    QCOMPARE(printer_.pages.size(), 1u);
    // The printed row has to name the currency just as the display does, so both are checked
    // against the same text.
    QCOMPARE(QString::fromStdString(printer_.pages[0].at(6)), QStringLiteral("line:<=   3 lb|B|") + expected);
}

void FrmMailTest::aMissingPrinterModuleIsReportedAsAPrintFailure_data()
{
    QTest::addColumn<bool>("withModulePath");
    QTest::addColumn<QString>("cause");
    QTest::newRow("no module where named") << true << QStringLiteral("quillmoor-printer.so is missing.");
    // An empty factory stands for a program started with no printer at all, which has to end in a
    // message and not in a call through nothing.
    QTest::newRow("no printer given") << false << QStringLiteral("started without a printer");
}

void FrmMailTest::aMissingPrinterModuleIsReportedAsAPrintFailure()
{
    QFETCH(bool, withModulePath);
    QFETCH(QString, cause);
    // The directory exists but is empty, so a path inside it is sure to name a missing module. It
    // is removed again with this object.
    const QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // The PrinterModule is a temporary that is gone after this statement, while the window goes on
    // using the factory it handed out. The module is looked for at the press and not here, so
    // building the window succeeds.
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
    // The shipment stays in the log, to be printed once a printer is there.
    QCOMPARE(window_->shipmentLog().count(), 1);
}

// Activates the main window behind an open box and checks that the focus comes back to the box,
// which the key must then close. The checks return only from this helper, so the guard closes the
// box for a caller that would otherwise wait for it.
void FrmMailTest::activateTheWindowBehindAndAnswer(QMessageBox *box, Qt::Key key)
{
    // A box left open would keep its event loop, and the test, waiting.
    const auto closeAnyway = qScopeGuard([box] {
        if (box->isVisible())
            box->done(0);
    });
    QUILLMOOR_QTRY(QTRY_COMPARE(QGuiApplication::focusWindow(), box->windowHandle()));
    // Created only after the box has the focus, so that its first entry is the change caused by
    // the activation below.
    QSignalSpy focusMoves(qApp, &QGuiApplication::focusWindowChanged);
    // What Qt on X does on a mouse press in the window.
    window_->activateWindow();
    QUILLMOOR_QTRY(QTRY_VERIFY(!focusMoves.isEmpty()));
    // First the window behind really has to receive the focus; if it did not, the return to the
    // box after it would prove nothing.
    QCOMPARE(focusMoves.first().first().value<QWindow *>(), window_->windowHandle());
    QUILLMOOR_QTRY(QTRY_COMPARE(QGuiApplication::focusWindow(), box->windowHandle()));
    // Sent to the window with the keyboard focus, as the platform sends keys.
    QTest::keyClick(QGuiApplication::focusWindow(), key);
    QVERIFY2(!box->isVisible(), "the key did not close the box");
}

void FrmMailTest::anOpenBoxKeepsTheKeysWhenTheWindowBehindIsActivated_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<Qt::Key>("key");
    // Three boxes with two keys each make six rows. The first is opened by the program itself, the
    // others by the test.
    for (auto [name, box] : {std::pair{"the program's box", Box::Program},
                             {"window-modal box", Box::WindowModal},
                             {"application-modal box", Box::ApplicationModal}}) {
        QTest::addRow("%s, Enter", name) << box << Qt::Key_Return;
        QTest::addRow("%s, Esc", name) << box << Qt::Key_Escape;
    }
}

void FrmMailTest::anOpenBoxKeepsTheKeysWhenTheWindowBehindIsActivated()
{
    QFETCH(Box, box);
    QFETCH(Qt::Key, key);
    // These boxes are opened with show(), which returns at once, so the helper can be called
    // directly and needs no filter to run it inside the box's loop.
    if (box != Box::Program) {
        QMessageBox other(QMessageBox::NoIcon, QStringLiteral("Other"), QStringLiteral("Other box"), QMessageBox::Ok,
                          window_.get());
        other.setWindowModality(box == Box::WindowModal ? Qt::WindowModal : Qt::ApplicationModal);
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        activateTheWindowBehindAndAnswer(&other, key);
        return;
    }
    // Counts the boxes handled, because without it the test would pass if no box had opened.
    int answered = 0;
    const OnMessageBox answer([this, key, &answered](QMessageBox *missing) {
        activateTheWindowBehindAndAnswer(missing, key);
        ++answered;
    });
    // Nothing is chosen, so Return opens the missing-data box. The call returns only once the
    // helper has closed it.
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QCOMPARE(answered, 1);
    QCOMPARE(window_->shipmentLog().count(), 0);
}

void FrmMailTest::oneObjectSaysItIsFocusedAtATime()
{
    // One key and the single object that must say it is focused afterwards, in the form
    // focusedObjects() writes.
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
    QCOMPARE(focusedObjects(), QStringList{QStringLiteral("FindRate")});
    for (const Step &step : walk) {
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        // The whole list is compared, so an object that failed to give up its focus is caught as
        // well as a wrong one.
        QCOMPARE(focusedObjects(), QStringList{QString::fromUtf8(step.focused)});
    }
    QStringList inBox;
    const OnMessageBox answer([&inBox](QMessageBox *box) {
        // The focus moves into the box once its window is active.
        if (QTest::qWaitFor([box] {
                return QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == box;
            }))
            inBox = focusedObjects();
        // Done whether or not the focus arrived in time; a failed wait shows as an empty `inBox`
        // in the check after the key.
        box->accept();
    });
    // Esc during the walk withdrew both choices and nothing was chosen since, so Return on
    // FindRate opens the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(inBox, QStringList{QStringLiteral("OK")});
    // No window manager gives the window its activation back.
    window_->activateWindow();
    QUILLMOOR_QTRY(QTRY_COMPARE(focusedObjects(), QStringList{QStringLiteral("FindRate")}));
}

void FrmMailTest::aChoiceThroughTheListsInterfacesWaitsForTheOpenBox_data()
{
    QTest::addColumn<AccessibleChoice>("way");
    QTest::addRow("the table's row selection") << AccessibleChoice::TableRow;
    QTest::addRow("an item's toggle action") << AccessibleChoice::ItemToggle;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // The selection interface came with Qt 6.5; before it, this way does not exist and gets no
    // row.
    QTest::addRow("the selection interface") << AccessibleChoice::Selection;
#endif
}

void FrmMailTest::aChoiceThroughTheListsInterfacesWaitsForTheOpenBox()
{
    QFETCH(AccessibleChoice, way);
    QAccessibleInterface *zones = QAccessible::queryAccessibleInterface(list("lstZone"));
    // Child 2, counted from 0, is zone C.
    QAccessibleInterface *zoneC = zones->child(2);
    // Chooses zone C in the way the row names and returns what the interface answers. A missing
    // interface gives false and does not crash.
    const auto chooseZoneC = [zones, zoneC, way] {
        QAccessibleTableInterface *table = zones->tableInterface();
        QAccessibleActionInterface *actions = zoneC != nullptr ? zoneC->actionInterface() : nullptr;
        switch (way) {
        case AccessibleChoice::TableRow: return table != nullptr && table->selectRow(2);
        case AccessibleChoice::ItemToggle:
            if (actions != nullptr)
                actions->doAction(QAccessibleActionInterface::toggleAction());
            // doAction() returns nothing, so true here only says that the action could be asked
            // for, not that it chose the item.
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
    // Stays at -1 if no box opened, and the comparison with 0 then fails.
    qsizetype chosenUnderTheBox = -1;
    {
        // Runs while the box is open. The toggle's answer is left out because it says nothing
        // about success, so for it only the number of selected items counts.
        const OnMessageBox answer([&](QMessageBox *box) {
            answered = chooseZoneC() && way != AccessibleChoice::ItemToggle;
            chosenUnderTheBox = list("lstZone")->selectedItems().size();
            box->accept();
        });
        QTest::keyClick(window_.get(), Qt::Key_Return);
    }
    QCOMPARE(chosenUnderTheBox, 0);
    QVERIFY2(!answered, "the interface answered that it chose under the box");
    // The same request after the box has closed must succeed, which shows that the refusal came
    // from the box and not from the interface.
    QVERIFY(chooseZoneC());
    QCOMPARE(list("lstZone")->selectedItems().size(), 1);
    QCOMPARE(list("lstZone")->selectedItems().first()->text(), QStringLiteral("C"));
}

// The items a reader met are the list's to the end: their parent is the
// list's interface, and none is left once the window is gone. (That they go
// before the list is half destroyed, which Qt 6.11's bridge shows under UBSan
// when a reader has asked for them, the screen reader tests check.)
void FrmMailTest::aListsInterfacesEndBeforeTheWindowUnmakesTheList()
{
    QListWidget *zones = list("lstZone");
    zones->setFocus();
    QUILLMOOR_QTRY(QTRY_VERIFY(zones->hasFocus()));
    // The item the reader is told of, as a reader meets it.
    QTest::keyClick(zones, Qt::Key_Down);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(zones);
    QCOMPARE(iface->role(), QAccessible::List);
    QAccessibleInterface *focused = iface->focusChild();
    QVERIFY(focused != nullptr);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("A"));
    QCOMPARE(focused->parent(), iface);
    // Asking for a child that was not touched yet makes an interface for it too, so one that was
    // only looked up is checked as well as the focused one.
    QVERIFY(iface->child(3) != nullptr);
    // Ids and not pointers, because the interfaces are destroyed with the window, and an id can
    // still be looked up afterwards.
    const QList<QAccessible::Id> ids = {QAccessible::uniqueId(iface), QAccessible::uniqueId(focused),
                                        QAccessible::uniqueId(iface->child(3))};
    // cleanup() resets the pointer again, which does nothing once it is empty.
    window_.reset();
    for (QAccessible::Id id : ids)
        QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
}

// Supplies main() with a QApplication and runs the slots. The .moc include after it is needed
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(FrmMailTest)
#include "FrmMailTest.moc"
