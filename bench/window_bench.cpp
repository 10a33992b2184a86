// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The real frmMail on whatever platform QT_QPA_PLATFORM names (run.sh uses
// offscreen): a FindRate by the Return key, to the charge text and to the
// label repainted.

#include "EventSpin.h"
#include "SideBySide.h"
#include "money/CurrencyFormat.h"
#include "shipping/RateTable.h"
#include "window/FrmMail.h"
#include "window/ProcessHooks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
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

std::unique_ptr<QWidget> makeWindow()
{
    // The naming is chosen at start-up, as main() does.
    chooseCurrencyNaming();
    return std::make_unique<FrmMail>();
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

// One FindRate by the Return key, as a user presses it, timed until the
// charge text is set (Stage::Text) or until the label has been repainted
// (Stage::Painted). The choice changes between presses, untimed, so every
// press shows a new charge; a fresh window takes over before the log fills.
enum class Stage { Text, Painted };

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
        window = makeWindow();
        charge = child<QLabel>(window.get(), "lblShipping");
        weights = child<QListWidget>(window.get(), "lstWeight");
        zones = child<QListWidget>(window.get(), "lstZone");
        return showAndWait(window.get(), child<QWidget>(window.get(), "cmdExit")) &&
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
        QTest::keyClick(focus, Qt::Key_Return);
        if (stage == Stage::Painted)
            spinUntil([&] { return watch.paints > 0; });
        const auto t1 = Clock::now();
        state.SetIterationTime(secondsBetween(t0, t1));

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

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    installWindowHooks();
    useWindowStyle();
    QApplication::setFont(windowFont());
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quillmoor::bench::CapturingReporter r;
    r.runSelected();

    using quillmoor::bench::printSideBySide;
    const auto platform = QGuiApplication::platformName().toStdString();
    std::printf("\nWindow figures (%s platform):\n", platform.c_str());
    printSideBySide("FindRate: Return to charge text", {"", r.nanoseconds("BM_FindRateKey/text")}, {"the aim", 1e6},
                    "us", 1e3, "< 1000 us");
    printSideBySide("FindRate: Return to label painted", {"", r.nanoseconds("BM_FindRateKey/painted")},
                    {"one frame", 16e6}, "us", 1e3, "< 16000 us");
    return 0;
}
