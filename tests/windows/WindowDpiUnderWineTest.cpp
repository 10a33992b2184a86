// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The window at the screen resolution of the Windows settings, on Qt's
// Windows platform under Wine (wine-dpi.sh sets them in the prefix): its
// size in device pixels from the twips at that resolution, the process aware
// of each monitor's resolution, and the style the user chose or Windows' own.
// What to expect comes in QUILLMOOR_* variables (Wine drops QT_* ones).
#include "support/PrinterSpy.h"
#include "window/FrmMail.h"
#include "window/layout/TwipsLayout.h"
#include "window/startup/WindowStyle.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <windows.h>

#include <memory>

using namespace quillmoor;
using quillmoor::testing::PrinterSpy;

namespace {

int expectedDpi()
{
    bool ok = false;
    const int dpi = qEnvironmentVariable("QUILLMOOR_EXPECTED_DPI").toInt(&ok);
    return ok ? dpi : 0;
}

// Qt's window id is the handle itself, as a number.
HWND nativeWindow(const QWidget *widget)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr,cppcoreguidelines-pro-type-reinterpret-cast)
    return reinterpret_cast<HWND>(widget->window()->winId());
}

// A size in twips as device pixels at `dpi`, before any rounding.
double devicePixels(int twips, int dpi) { return twips * dpi / 1440.0; }

} // namespace

class WindowDpiUnderWineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theScreenHasTheResolutionOfTheSettings();
    void theProcessIsAwareOfEachMonitorsResolution();
    void theWindowHasTheTwipsSizeInDevicePixels();
    void everyControlHasItsTwipsPlaceInDevicePixels();
    void theStyleIsTheUsersOrWindowsOwn();

private:
    PrinterSpy printer_;
    std::unique_ptr<FrmMail> window_;
};

void WindowDpiUnderWineTest::initTestCase()
{
    QVERIFY2(expectedDpi() > 0, "QUILLMOOR_EXPECTED_DPI names the resolution the settings give");
}

void WindowDpiUnderWineTest::init()
{
    printer_ = PrinterSpy();
    window_ = std::make_unique<FrmMail>(printer_.factory());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowDpiUnderWineTest::cleanup() { window_.reset(); }

// Otherwise every check below would hold of a prefix left at 96 DPI.
void WindowDpiUnderWineTest::theScreenHasTheResolutionOfTheSettings()
{
    QCOMPARE(static_cast<int>(GetDpiForWindow(nativeWindow(window_.get()))), expectedDpi());
    const QScreen *screen = window_->screen();
    QCOMPARE(qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()), expectedDpi());
}

// Per monitor, version 2: the window hears of each change of DPI (a move to
// another screen, a change of the settings) and Windows scales its frame
// with it. An unaware process is drawn at 96 DPI and stretched, blurred.
void WindowDpiUnderWineTest::theProcessIsAwareOfEachMonitorsResolution()
{
    const DPI_AWARENESS_CONTEXT thread = GetThreadDpiAwarenessContext();
    const DPI_AWARENESS_CONTEXT window = GetWindowDpiAwarenessContext(nativeWindow(window_.get()));
    QCOMPARE(GetAwarenessFromDpiAwarenessContext(thread), DPI_AWARENESS_PER_MONITOR_AWARE);
    QCOMPARE(GetAwarenessFromDpiAwarenessContext(window), DPI_AWARENESS_PER_MONITOR_AWARE);
    // Wine 8 knows no version 2 (its user32 takes the context for an invalid
    // one, so Qt falls back to version 1); Wine 10 and Windows 10 do.
    if (IsValidDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) == FALSE)
        return;
    QVERIFY2(AreDpiAwarenessContextsEqual(thread, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2), "version 1 only");
    QVERIFY2(AreDpiAwarenessContextsEqual(window, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2),
             "the window's: version 1");
}

// Counted by Windows: the client area, without frame and title bar.
void WindowDpiUnderWineTest::theWindowHasTheTwipsSizeInDevicePixels()
{
    RECT client{};
    QVERIFY(GetClientRect(nativeWindow(window_.get()), &client));
    const int dpi = expectedDpi();
    // At 144 DPI 5535 twips are 553.4 device pixels, and 369 logical ones 553.5.
    QVERIFY2(qAbs(client.right - devicePixels(kClientTwips.width(), dpi)) <= 1.0,
             qPrintable(QStringLiteral("%1 device pixels wide").arg(client.right)));
    QVERIFY2(qAbs(client.bottom - devicePixels(kClientTwips.height(), dpi)) <= 1.0,
             qPrintable(QStringLiteral("%1 device pixels high").arg(client.bottom)));
}

// Rounded twice, to logical pixels and from them to device ones: at most
// half a logical pixel and half a device pixel off each way.
void WindowDpiUnderWineTest::everyControlHasItsTwipsPlaceInDevicePixels()
{
    const int dpi = expectedDpi();
    const double scale = window_->devicePixelRatioF();
    const double slack = scale / 2 + 0.5;
    for (const Placement &placement : kPlacements) {
        const QString name = QString::fromLatin1(placement.name.data(), static_cast<qsizetype>(placement.name.size()));
        const QWidget *control = window_->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        const QRect place = control->geometry();
        const std::array<std::pair<int, int>, 4> sides{{{place.x(), placement.twips.left},
                                                        {place.y(), placement.twips.top},
                                                        {place.width(), placement.twips.width},
                                                        {place.height(), placement.twips.height}}};
        for (const auto &[logical, twips] : sides)
            QVERIFY2(
                qAbs(logical * scale - devicePixels(twips, dpi)) <= slack,
                qPrintable(
                    QStringLiteral("%1: %2 device pixels for %3 twips").arg(name).arg(logical * scale).arg(twips)));
    }
}

// As the program decides it: QUILLMOOR_EXPECTED_STYLE is what the user
// chose through QT_STYLE_OVERRIDE or -style, windowsvista where nothing.
void WindowDpiUnderWineTest::theStyleIsTheUsersOrWindowsOwn()
{
    const QString expected = qEnvironmentVariable("QUILLMOOR_EXPECTED_STYLE", QStringLiteral("windowsvista"));
    QCOMPARE(QApplication::style()->name().toLower(), expected);
    QCOMPARE(window_->style()->name().toLower(), expected);
}

// Started as the program is: whether -style was given is read before
// QApplication takes it out of the arguments.
int main(int argc, char *argv[])
{
    const bool styleNamed = namesStyle(argc, argv);
    QApplication app(argc, argv);
    useWindowStyle(styleNamed);
    QApplication::setFont(windowFont());
    chooseCurrencyNaming();
    WindowDpiUnderWineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowDpiUnderWineTest.moc"
