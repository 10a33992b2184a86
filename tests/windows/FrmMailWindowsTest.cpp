// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// What Windows itself knows of the window: keys from its input queue, the
// box a lookup opens as the foreground window with its title, the keyboard
// back on the window once it is answered, and the icon in the title bar and
// taskbar, the .exe's own.

#include "window/FrmMailFixture.h"

#include "support/OnMessageBox.h"
#include "support/QtTry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <tuple>

#include <windows.h>

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

// The tests drive the mail window through the real Windows desktop and read back what Windows and
// Qt each report. One types chords into the system input queue, one opens a message box in each of
// the ways listed here and answers it by key, and one compares icon pictures pixel by pixel. The
// first two wait until the window is in the foreground and the intended widget has the focus
// before they send a key, since a key sent earlier would land elsewhere. The small helpers ahead
// of the class turn native handles into titles and pictures that the checks can compare.
enum class Opening { EnterOnFindRate, EnterInTheZoneList, TheTwentySecondLookup };

HWND nativeWindow(QWidget *widget)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a window's id is its handle.
    return reinterpret_cast<HWND>(widget->winId());
}

// Asks Windows, not Qt, so the test sees the title the user sees. The buffer starts zeroed: if the
// call fails, the result is an empty string and the comparison in the test fails. A title over 255
// characters comes back cut, as the last place holds the terminator.
QString nativeTitle(HWND hwnd)
{
    wchar_t title[256] = {};
    GetWindowTextW(hwnd, title, int(std::size(title)));
    return QString::fromWCharArray(title);
}

// The largest difference of one channel between two pictures of one size,
// -1 where the sizes differ. Windows keeps icons premultiplied: a faint
// pixel may come back a step off.
int largestDifference(const QImage &a, const QImage &b)
{
    // The size check also keeps the loops within both pictures. Two null images have equal sizes
    // and give 0, so callers check for null first.
    if (a.size() != b.size())
        return -1;
    // One common format gives 32 bits to each pixel, which the QRgb pointers below depend on.
    // Premultiplying also turns the colour of fully transparent pixels to zero, so invisible
    // colour does not count.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            // The shifts pick alpha, red, green and blue in turn. The bytes become int before the
            // subtraction, because an unsigned difference below zero would wrap. 0xff102030
            // against 0xff122030 gives 0, 2, 0, 0, so the largest is 2.
            for (const int shift : {24, 16, 8, 0})
                largest =
                    std::max(largest, std::abs(int((p[column] >> shift) & 0xff) - int((q[column] >> shift) & 0xff)));
        }
    }
    return largest;
}

// The picture of a Windows icon handle, which is then freed.
QImage pictureOf(HICON icon, bool owned)
{
    // Ownership decides the cleanup: a handle that WM_GETICON answers with still belongs to the
    // window and must not be destroyed, while one made by LoadImageW must be. The image is a copy
    // of the pixels, so it outlives the handle.
    QImage picture = icon != nullptr ? QImage::fromHICON(icon) : QImage();
    if (owned && icon != nullptr)
        DestroyIcon(icon);
    return picture;
}

// A chord through Windows' own input queue, as the keyboard sends it: each
// key down in turn, then up in the reverse order. Qt reads it from the
// window's messages (WM_KEYDOWN, WM_SYSKEYDOWN with Alt), which QTest's
// events go round.
bool typeChord(const QList<WORD> &keys)
{
    // All events go to Windows in one SendInput call, so no other input can slip in between the
    // keys of a chord. They reach whichever window is in the foreground, which the caller must
    // have made sure of.
    QList<INPUT> inputs;
    const auto add = [&inputs](WORD key, bool up) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        // The virtual key decides which key is meant; the scan code is filled in so that the
        // message looks like one from a keyboard.
        input.ki.wScan = WORD(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs << input;
    };
    for (const WORD key : keys)
        add(key, false);
    // Letting go in reverse keeps the modifier down around the letter: Alt+F becomes Alt down, F
    // down, F up, Alt up. Without the releases Alt would stay held for the next row.
    std::for_each(keys.crbegin(), keys.crend(), [&add](WORD key) { add(key, true); });
    // SendInput returns how many events it inserted; fewer than asked for means that input was
    // blocked, and the chord counts as not typed.
    return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == UINT(inputs.size());
}

} // namespace

// Lets Opening be a column type of the test table. The macro specializes a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Opening)

class FrmMailWindowsTest : public FrmMailFixture {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data, and runs the test once
    // for each row that one adds.
    void keysFromWindowsInputQueueActAsOnLinux_data();
    void keysFromWindowsInputQueueActAsOnLinux();
    void aBoxIsTheForegroundWindowAndGivesTheKeyboardBack_data();
    void aBoxIsTheForegroundWindowAndGivesTheKeyboardBack();
    void theTitleBarAndTaskbarShowTheProgramsIcon();
};

// Each row names the widget that has the focus, the keys in the order they go down, and the
// outcome. The outcome is a word the test branches on, except that "focus NAME" carries the object
// name of the widget expected to have the focus next.
void FrmMailWindowsTest::keysFromWindowsInputQueueActAsOnLinux_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QList<WORD>>("chord");
    QTest::addColumn<QString>("outcome");
    const QList<WORD> enter{VK_RETURN};
    QTest::newRow("Enter on FindRate") << "cmdRate" << enter << "looked up";
    QTest::newRow("Enter on Clear") << "cmdClear" << enter << "cleared";
    QTest::newRow("Enter on Print Summary") << "cmdPrint" << enter << "printed";
    QTest::newRow("Enter in the zone list") << "lstZone" << enter << "looked up";
    QTest::newRow("Esc in the weight list") << "lstWeight" << QList<WORD>{VK_ESCAPE} << "cleared";
    QTest::newRow("Esc on FindRate") << "cmdRate" << QList<WORD>{VK_ESCAPE} << "cleared";
    // VK_MENU is the Alt key, and the virtual key of a letter is its capital's character code, so
    // 'F' serves as it stands.
    QTest::newRow("Alt+F in the weight list") << "lstWeight" << QList<WORD>{VK_MENU, 'F'} << "looked up";
    QTest::newRow("Alt+C on FindRate") << "cmdRate" << QList<WORD>{VK_MENU, 'C'} << "cleared";
    QTest::newRow("Alt+P in the zone list") << "lstZone" << QList<WORD>{VK_MENU, 'P'} << "printed";
    QTest::newRow("Alt+X on Clear") << "cmdClear" << QList<WORD>{VK_MENU, 'X'} << "ended";
    QTest::newRow("Tab from Exit") << "cmdExit" << QList<WORD>{VK_TAB} << "focus cmdPrint";
    QTest::newRow("Tab from the zone list") << "lstZone" << QList<WORD>{VK_TAB} << "focus cmdRate";
    QTest::newRow("Shift+Tab from FindRate") << "cmdRate" << QList<WORD>{VK_SHIFT, VK_TAB} << "focus lstZone";
    QTest::newRow("Shift+Tab from the weight list") << "lstWeight" << QList<WORD>{VK_SHIFT, VK_TAB} << "focus cmdPrint";
}

// A lookup made first: each outcome differs from the state it leaves.
void FrmMailWindowsTest::keysFromWindowsInputQueueActAsOnLinux()
{
    QFETCH(QString, focus);
    QFETCH(QList<WORD>, chord);
    QFETCH(QString, outcome);
    QWidget *target = lookUpAndFocus(2, 0, focus);
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), target));
    // Qt's focus widget alone is not enough: the queue delivers to Windows' foreground window, so
    // both have to be right before the chord is typed.
    QUILLMOOR_QTRY(QTRY_COMPARE(GetForegroundWindow(), nativeWindow(window_.get())));
    QCOMPARE(charge(), QStringLiteral("$1.71"));
    const ShipmentLog &log = window_->shipmentLog();
    // This row ends the event loop, so the chord is typed from inside the helper that runs it, and
    // the exit code must be 0. It returns early because the checks at the end expect a window that
    // is still visible.
    if (outcome == QLatin1String("ended")) {
        QCOMPARE(runUntilTheProgramEnds([&chord] { QVERIFY(typeChord(chord)); }), 0);
        QCOMPARE(log.count(), 1);
        return;
    }
    QVERIFY(typeChord(chord));
    if (outcome.startsWith(QLatin1String("focus "))) {
        // Skips the six characters of "focus ", so "focus cmdPrint" leaves "cmdPrint".
        QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget()->objectName(), outcome.mid(6)));
        QCOMPARE(log.count(), 1);
    } else if (outcome == QLatin1String("looked up")) {
        QUILLMOOR_QTRY(QTRY_COMPARE(log.count(), 2));
    } else if (outcome == QLatin1String("printed")) {
        QUILLMOOR_QTRY(QTRY_COMPARE(printer_.pages.size(), 1u));
    } else {
        // The branch for "cleared": the charge empties first, then neither list may keep a
        // selection.
        QUILLMOOR_QTRY(QTRY_COMPARE(charge(), QString()));
        QVERIFY(list("lstWeight")->selectedItems().isEmpty());
        QVERIFY(list("lstZone")->selectedItems().isEmpty());
    }
    // Nothing else happened meanwhile: no second lookup, page or clearing.
    QCOMPARE(log.count(), outcome == QLatin1String("looked up") ? 2 : 1);
    QCOMPARE(printer_.pages.size(), outcome == QLatin1String("printed") ? 1u : 0u);
    // Only clearing may empty the charge; looking up, printing and moving the focus must leave one
    // shown.
    QCOMPARE(charge().isEmpty(), outcome == QLatin1String("cleared"));
    QVERIFY(window_->isVisible());
}

// Crosses three ways to open a box with four keys that answer it, giving twelve rows. Key and
// modifiers travel as int and are cast back to Qt's types where the key is sent.
void FrmMailWindowsTest::aBoxIsTheForegroundWindowAndGivesTheKeyboardBack_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const struct {
        const char *name;
        Opening opening;
    } openings[] = {{"Missing Data, Enter on FindRate", Opening::EnterOnFindRate},
                    {"Missing Data, Enter in the zone list", Opening::EnterInTheZoneList},
                    {"Log Full, Alt+F at the 22nd lookup", Opening::TheTwentySecondLookup}};
    const struct {
        const char *name;
        int key;
        int modifiers;
    } answers[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                   {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                   {"Esc", Qt::Key_Escape, Qt::NoModifier},
                   {"Space", Qt::Key_Space, Qt::NoModifier}};
    for (const auto &opening : openings)
        for (const auto &answer : answers)
            QTest::addRow("%s, answered by %s", opening.name, answer.name)
                << opening.opening << answer.key << answer.modifiers;
}

// Sets up the state that makes a lookup open a box, answers the box from a handler while it is
// open, and checks what the handler saw only afterwards. It then checks that focus, log and charge
// are as they should be and that the window still takes keys.
void FrmMailWindowsTest::aBoxIsTheForegroundWindowAndGivesTheKeyboardBack()
{
    QFETCH(Opening, opening);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QString title = QStringLiteral("Missing Data");
    QString text = QStringLiteral("Please select the weight and zone.");
    QWidget *focused = button("cmdRate");
    switch (opening) {
    case Opening::EnterOnFindRate: break;
    case Opening::EnterInTheZoneList:
        // A weight but no zone is still missing data, so the same title and text are expected as
        // with nothing chosen.
        clickItem("lstWeight", 2);
        focused = list("lstZone");
        break;
    case Opening::TheTwentySecondLookup:
        choose(1, 1);
        // Fills the log to its 21 places by mouse, none of which may open a box. The Alt+F sent
        // further down is then the 22nd lookup.
        for (int i = 0; i < ShipmentLog::kCapacity; ++i)
            QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
        QCOMPARE(window_->shipmentLog().count(), ShipmentLog::kCapacity);
        title = QStringLiteral("Log Full");
        text = QStringLiteral("The shipment log is full: it holds 21 lookups.\n"
                              "The charge is shown, but this lookup was not recorded.");
        break;
    }
    focused->setFocus();
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), focused));
    QUILLMOOR_QTRY(QTRY_COMPARE(GetForegroundWindow(), nativeWindow(window_.get())));

    // The handler only records. A failing QCOMPARE inside it would return from the lambda alone,
    // and the test would carry on.
    bool opened = false;
    bool foreground = false;
    QString shownTitle;
    QString shownText;
    QString okFocused;
    bool closedByTheKey = false;
    const OnMessageBox answer([&](QMessageBox *box) {
        opened = true;
        // Closes the box however the handler is left, so a key that fails to close it makes the
        // test fail instead of hanging on an open box.
        const auto closeAnyway = qScopeGuard([box] {
            if (box->isVisible())
                box->done(0);
        });
        const HWND hwnd = nativeWindow(box);
        // Windows and Qt must agree: Qt hears of the activation through messages and may lag
        // behind. On a timeout the result is false and the handler goes on, so that the box still
        // gets closed.
        foreground = QTest::qWaitFor(
            [&] { return GetForegroundWindow() == hwnd && QGuiApplication::focusWindow() == box->windowHandle(); });
        shownTitle = nativeTitle(hwnd);
        // Qt gives the label with a message box's text this object name. If it is not found, the
        // text stays empty and the comparison fails.
        if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            shownText = label->text();
        // Counts the focused button only when it belongs to the box; a button focused in the main
        // window leaves the text empty.
        if (const auto *focus = qobject_cast<const QAbstractButton *>(QApplication::focusWidget());
            focus != nullptr && focus->window() == box)
            okFocused = focus->text();
        // Sent to the window with the keyboard focus, as the platform sends keys.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Read before the guard runs at the end of the handler, so a box closed by the guard is
        // not credited to the key.
        closedByTheKey = !box->isVisible();
    });
    if (opening == Opening::TheTwentySecondLookup)
        QTest::keyClick(focused, Qt::Key_F, Qt::AltModifier);
    else
        QTest::keyClick(focused, Qt::Key_Return);
    QVERIFY2(opened, "no box opened");
    QVERIFY2(foreground, "the box never became the foreground window");
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownText, text);
    QCOMPARE(okFocused, QStringLiteral("OK"));
    QVERIFY2(closedByTheKey, "the key did not close the box");

    // Windows gives the window its activation back, and Qt its focus widget.
    QUILLMOOR_QTRY(QTRY_COMPARE(GetForegroundWindow(), nativeWindow(window_.get())));
    QUILLMOOR_QTRY(QTRY_COMPARE(QGuiApplication::focusWindow(), window_->windowHandle()));
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), focused));
    const bool full = opening == Opening::TheTwentySecondLookup;
    // A refused lookup leaves the log empty and shows no charge. A full log stays at 21 entries,
    // while the charge is still worked out and shown.
    QCOMPARE(window_->shipmentLog().count(), full ? ShipmentLog::kCapacity : 0);
    QCOMPARE(charge(), full ? QStringLiteral("$2.00") : QString());
    // The keyboard works on the window again: Esc there clears.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    QCOMPARE(charge(), QString());
    QVERIFY(list("lstWeight")->selectedItems().isEmpty());
}

// The window's icon is the program's: the resource it is made from, the
// handles Windows draws the title bar and the taskbar with, and the .exe's
// icon that Explorer and the Start menu show (QUILLMOOR_PROGRAM_EXE).
void FrmMailWindowsTest::theTitleBarAndTaskbarShowTheProgramsIcon()
{
    const QImage resource(QStringLiteral(":/quillmoor/icon-48.png"));
    QVERIFY2(!resource.isNull(), "the icon resource is not in the program");
    QCOMPARE(resource.size(), QSize(48, 48));
    const QIcon icon = window_->windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(!window_->windowHandle()->icon().isNull());
    // No tolerance here: the picture has not been through Windows yet, so at 48 pixels and a scale
    // of 1.0 it must equal the resource exactly.
    QCOMPARE(largestDifference(icon.pixmap(QSize(48, 48), 1.0).toImage(), resource), 0);

    // Qt hands Windows both sizes; each must be the icon, not Windows' blank one.
    const HWND hwnd = nativeWindow(window_.get());
    // Pairs each kind of icon with the system metric that gives its side in pixels, so the
    // expected picture is drawn at the size Windows uses here, for example 32 and 16.
    for (const auto &[kind, metric, name] :
         {std::tuple{ICON_BIG, SM_CXICON, "taskbar"}, std::tuple{ICON_SMALL, SM_CXSMICON, "title bar"}}) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message answers with the handle.
        auto *const handle = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, WPARAM(kind), 0));
        const QImage shown = pictureOf(handle, false);
        QVERIFY2(!shown.isNull(), qPrintable(QStringLiteral("no %1 icon").arg(QLatin1String(name))));
        const int side = GetSystemMetrics(metric);
        QCOMPARE(shown.size(), QSize(side, side));
        const QImage expected = icon.pixmap(QSize(side, side), 1.0).toImage();
        const int difference = largestDifference(shown, expected);
        // The lower bound matters: pictures of different sizes give -1, which would pass a check
        // for "at most 2" alone.
        QVERIFY2(difference >= 0 && difference <= 2,
                 qPrintable(QStringLiteral("the %1 icon differs by %2").arg(QLatin1String(name)).arg(difference)));
    }

    const QString program = qEnvironmentVariable("QUILLMOOR_PROGRAM_EXE");
    QVERIFY2(!program.isEmpty(), "QUILLMOOR_PROGRAM_EXE names the program");
    // The variable holds a path from the root with forward slashes, and Wine maps drive Z: to that
    // root. "/build/app.exe" becomes "Z:\build\app.exe".
    const QString path = QDir::toNativeSeparators(QStringLiteral("Z:") + program);
    // Loaded as data, the program's resources can be read without running any of its code.
    const HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t *>(path.utf16()), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY2(module != nullptr, qPrintable(path));
    const auto unload = qScopeGuard([module] { FreeLibrary(module); });
    // Asks for icon resource number 1 at 48 pixels, the resource's own size. It is loaded without
    // LR_SHARED, so the handle is this test's to free, which pictureOf does when told it is owned.
    auto *const exeIcon =
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 48, 48, LR_DEFAULTCOLOR));
    const QImage exePicture = pictureOf(exeIcon, true);
    QVERIFY2(!exePicture.isNull(), "the program has no icon 1 of 48 pixels");
    const int difference = largestDifference(exePicture, resource);
    QVERIFY2(difference >= 0 && difference <= 2,
             qPrintable(QStringLiteral("the .exe's icon differs by %1").arg(difference)));
}

QUILLMOOR_WINDOW_TEST(FrmMailWindowsTest)
#include "FrmMailWindowsTest.moc"
