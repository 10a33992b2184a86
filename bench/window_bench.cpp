// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The real frmMail on whatever platform QT_QPA_PLATFORM names (run.sh uses
// offscreen): a FindRate by the Return key, and making and showing the window,
// next to a bare QWidget of the same size and title.

#include "EventSpin.h"
#include "SideBySide.h"
#include "money/CurrencyFormat.h"
#include "shipping/RateTable.h"
#include "window/FrmMail.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

using namespace quillmoor;
using Clock = std::chrono::steady_clock;

namespace {

double secondsBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

template <typename T>
T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

std::unique_ptr<QWidget> bareWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Quillmoor Shipping Rates"));
    window->setFixedSize(369, 232);
    return window;
}

enum class Kind { FrmMail, Bare };

int windowsMade = 0;

std::unique_ptr<QWidget> makeWindow(Kind kind)
{
    ++windowsMade;
    // The naming is chosen at start-up, as main() does, so it is measured too.
    if (kind == Kind::FrmMail) {
        chooseCurrencyNaming();
        return std::make_unique<FrmMail>();
    }
    return bareWindow();
}

// The widget whose first paint marks the window as drawn: the last control
// for frmMail (every control is drawn in the same pass), else the window.
QWidget *paintMark(QWidget *window, Kind kind)
{
    return kind == Kind::FrmMail ? child<QWidget>(window, "cmdExit") : window;
}

// Shown, drawn, active and idle.
bool showAndWait(QWidget *window, QWidget *mark)
{
    PaintWatch watch(mark);
    window->show();
    const bool ok = spinUntil([&] { return watch.paints > 0 && window->isActiveWindow(); });
    settle();
    return ok;
}

// Construction, show() and the first paint of every control, timed as the
// iteration; the window is gone again on return.
bool timeToPainted(benchmark::State &state, Kind kind)
{
    const auto t0 = Clock::now();
    auto window = makeWindow(kind);
    PaintWatch watch(paintMark(window.get(), kind));
    window->show();
    const bool painted = spinUntil([&] { return watch.paints > 0; });
    const auto t1 = Clock::now();
    state.SetIterationTime(secondsBetween(t0, t1));
    return painted;
}

void BM_Construct(benchmark::State &state, Kind kind)
{
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto window = makeWindow(kind);
        const auto t1 = Clock::now();
        state.SetIterationTime(secondsBetween(t0, t1));
        window.reset();
        settle();
    }
}
BENCHMARK_CAPTURE(BM_Construct, frmMail, Kind::FrmMail)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Construct, bare, Kind::Bare)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Construction, show() and the first paint of every control.
void BM_ConstructShowPaint(benchmark::State &state, Kind kind)
{
    for (auto _ : state) {
        if (!timeToPainted(state, kind)) {
            state.SkipWithError("the window was not painted");
            break;
        }
        settle();
    }
}
BENCHMARK_CAPTURE(BM_ConstructShowPaint, frmMail, Kind::FrmMail)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ConstructShowPaint, bare, Kind::Bare)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same, once, as the first window of the process: run it alone
// (--benchmark_filter) in a fresh process for the cold figure.
void BM_FirstShow(benchmark::State &state, Kind kind)
{
    if (windowsMade > 0 || !QApplication::topLevelWidgets().isEmpty()) {
        state.SkipWithError("not the first window of the process; run it alone");
        return;
    }
    for (auto _ : state) {
        if (!timeToPainted(state, kind))
            state.SkipWithError("the window was not painted");
    }
}
BENCHMARK_CAPTURE(BM_FirstShow, frmMail, Kind::FrmMail)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstShow, bare, Kind::Bare)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One FindRate by the Return key, as a user presses it, timed until the
// charge text is set (Stage::Text) or until the label has been repainted
// (Stage::Painted). The choice changes between presses, untimed, so every
// press shows a new charge; a fresh window takes over before the log fills.
enum class Stage { Text, Painted, KeyIgnored };

void BM_FindRateKey(benchmark::State &state, Stage stage)
{
    RateTable rates;
    rates.loadRates();
    std::unique_ptr<QWidget> window;
    QLabel *charge = nullptr;
    QListWidget *weights = nullptr;
    QListWidget *zones = nullptr;
    auto fresh = [&] {
        window.reset();
        settle();
        window = makeWindow(Kind::FrmMail);
        charge = child<QLabel>(window.get(), "lblShipping");
        weights = child<QListWidget>(window.get(), "lstWeight");
        zones = child<QListWidget>(window.get(), "lstZone");
        return showAndWait(window.get(), paintMark(window.get(), Kind::FrmMail)) &&
               QApplication::focusWidget() == child<QWidget>(window.get(), "cmdRate");
    };
    if (!fresh()) {
        state.SkipWithError("the window did not come up with the focus on FindRate");
        return;
    }
    PaintWatch watch(charge);
    std::int64_t i = 0;
    int lookups = 0;
    for (auto _ : state) {
        if (lookups == ShipmentLog::kCapacity) {
            if (!fresh()) {
                state.SkipWithError("the window did not come up again");
                break;
            }
            watch.paints = 0;
            charge->installEventFilter(&watch);
            lookups = 0;
        }
        const int w = static_cast<int>(i % kWeightClassCount);
        const int z = static_cast<int>((i / kWeightClassCount) % kZoneCount);
        ++i;
        weights->setCurrentRow(w);
        zones->setCurrentRow(z);
        settle();
        const QString before = charge->text();
        watch.paints = 0;
        QWidget *focus = QApplication::focusWidget();

        const auto t0 = Clock::now();
        if (stage == Stage::KeyIgnored) {
            // The floor: a key nothing handles, through the same delivery.
            QTest::keyClick(focus, Qt::Key_F20);
        } else {
            QTest::keyClick(focus, Qt::Key_Return);
            if (stage == Stage::Painted)
                spinUntil([&] { return watch.paints > 0; });
        }
        const auto t1 = Clock::now();
        state.SetIterationTime(secondsBetween(t0, t1));

        if (stage == Stage::KeyIgnored) {
            if (charge->text() != before) {
                state.SkipWithError("the ignored key changed the charge");
                break;
            }
            continue;
        }
        ++lookups;
        const QString expected = QString::fromStdString(formatCurrency(rates.lookUp(w, z)));
        if (charge->text() != expected || (stage == Stage::Painted && watch.paints == 0)) {
            state.SkipWithError("the charge was not shown");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_FindRateKey, text, Stage::Text)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindRateKey, painted, Stage::Painted)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindRateKey, keyIgnored, Stage::KeyIgnored)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    useWindowStyle();
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quillmoor::bench::CapturingReporter r;
    r.runSelected();

    using quillmoor::bench::printSideBySide;
    using quillmoor::bench::Value;
    const auto platform = QGuiApplication::platformName().toStdString();
    std::printf("\nWindow figures (%s platform):\n", platform.c_str());
    const Value frame{"one frame", 16e6};
    const Value aim{"the aim", 1e6};
    printSideBySide("FindRate: Return to charge text", {"", r.nanoseconds("BM_FindRateKey/text")}, aim, "us", 1e3);
    printSideBySide("FindRate: Return to label painted", {"", r.nanoseconds("BM_FindRateKey/painted")}, frame, "us",
                    1e3);
    printSideBySide("FindRate: Return to charge text", {"", r.nanoseconds("BM_FindRateKey/text")},
                    {"a key nothing handles", r.nanoseconds("BM_FindRateKey/keyIgnored")}, "us", 1e3);
    printSideBySide("frmMail construction", {"", r.nanoseconds("BM_Construct/frmMail")},
                    {"bare QWidget", r.nanoseconds("BM_Construct/bare")}, "us", 1e3);
    printSideBySide("frmMail construct+show+paint", {"", r.nanoseconds("BM_ConstructShowPaint/frmMail")},
                    {"bare QWidget", r.nanoseconds("BM_ConstructShowPaint/bare")}, "us", 1e3);
    // One each per process; run.sh puts the medians of many side by side.
    quillmoor::bench::printFigure("frmMail first show in process", {"", r.nanoseconds("BM_FirstShow/frmMail")}, "ms",
                                  1e6);
    quillmoor::bench::printFigure("bare first show in process", {"", r.nanoseconds("BM_FirstShow/bare")}, "ms", 1e6);
    return 0;
}
