// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// findRate and formatCurrency on the core, with a view that does nothing,
// counting heap allocations and C locale creations per call.

#include "CountingHooks.h"
#include "SideBySide.h"
#include "money/CurrencyFormat.h"
#include "shipping/RateCommands.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

using namespace quillmoor;
using quillmoor::bench::gAllocatedBytes;
using quillmoor::bench::gAllocations;
using quillmoor::bench::gLocaleCreations;

namespace {

// The cheapest view: fixed texts, a charge kept in a buffer reserved once.
class NullView : public MainView {
public:
    NullView() { charge_.reserve(64); }
    int weight = 0;
    int zone = 0;
    int selectedWeight() const override { return weight; }
    int selectedZone() const override { return zone; }
    std::string weightText(int index) const override
    {
        return std::string(kWeightClassTexts[static_cast<std::size_t>(index)]);
    }
    std::string zoneText(int index) const override { return std::string(kZoneTexts[static_cast<std::size_t>(index)]); }
    void clearWeightSelection() override { weight = -1; }
    void clearZoneSelection() override { zone = -1; }
    void setCharge(std::string_view text) override
    {
        charge_.assign(text);
        benchmark::DoNotOptimize(charge_.data());
    }
    void showMessage(std::string_view, std::string_view, MessageStyle) override { ++messages; }
    void announce(std::string_view) override {}
    void setBusy(bool) override {}
    int messages = 0;

private:
    std::string charge_;
};

struct Counts {
    std::size_t allocations = gAllocations.load();
    std::size_t bytes = gAllocatedBytes.load();
    std::size_t locales = gLocaleCreations.load();
};

void reportCounts(benchmark::State &state, const Counts &before)
{
    const Counts after;
    using benchmark::Counter;
    state.counters["allocs/call"] =
        Counter(static_cast<double>(after.allocations - before.allocations), Counter::kAvgIterations);
    state.counters["bytes/call"] = Counter(static_cast<double>(after.bytes - before.bytes), Counter::kAvgIterations);
    state.counters["locales/call"] =
        Counter(static_cast<double>(after.locales - before.locales), Counter::kAvgIterations);
}

RateTable loadedRates()
{
    RateTable rates;
    rates.loadRates();
    return rates;
}

// Every cell in turn, so the text changes from one call to the next.
void select(NullView &view, std::int64_t i)
{
    view.weight = static_cast<int>(i % kWeightClassCount);
    view.zone = static_cast<int>((i / kWeightClassCount) % kZoneCount);
}

// The charge of every cell in turn, in the same order as select().
Currency cellCharge(const RateTable &rates, std::int64_t i)
{
    return rates.lookUp(static_cast<int>(i % kWeightClassCount),
                        static_cast<int>((i / kWeightClassCount) % kZoneCount));
}

// A recorded lookup, the usual case. A fresh log every 21 calls; the reset
// is timed and counted too (it allocates nothing: the texts are short).
void BM_FindRate(benchmark::State &state)
{
    const RateTable rates = loadedRates();
    NullView view;
    ShipmentLog log;
    (void)formatCurrency(Currency()); // the format is built on first use
    std::int64_t i = 0;
    const Counts before;
    for (auto _ : state) {
        if (log.isFull())
            log = ShipmentLog();
        select(view, i++);
        findRate(log, rates, view);
    }
    reportCounts(state, before);
    if (view.messages != 0)
        state.SkipWithError("a message box was asked for");
}
BENCHMARK(BM_FindRate);

std::string environmentLocale()
{
    return moneyLocaleName(std::getenv("LC_ALL"), std::getenv("LC_MONETARY"), std::getenv("LANG"));
}

// Baseline: what the format kept for the run saves, a named locale and a stream
// per call; it also shows that the counters see allocations and locales.
void BM_BaselineLocalePerCall(benchmark::State &state)
{
    const RateTable rates = loadedRates();
    const std::string name = environmentLocale();
    std::int64_t i = 0;
    const Counts before;
    for (auto _ : state) {
        const Currency c = cellCharge(rates, i++);
        std::wostringstream out;
        out.imbue(std::locale(name.c_str()));
        out << std::showbase << std::put_money(static_cast<long double>(c.tenThousandths()) / 100);
        benchmark::DoNotOptimize(out.str().data());
    }
    reportCounts(state, before);
}
BENCHMARK(BM_BaselineLocalePerCall);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quillmoor::bench::CapturingReporter r;
    r.runSelected();

    using quillmoor::bench::printSideBySide;
    const std::string where = " [" + environmentLocale() + "]";
    std::printf("\nCore figures (%s):\n", environmentLocale().c_str());
    printSideBySide("findRate + formatCurrency" + where, {"", r.nanoseconds("BM_FindRate")},
                    {"locale per call", r.nanoseconds("BM_BaselineLocalePerCall")}, "ns", 1.0, "< 1000 ns");
    printSideBySide("findRate allocs/call" + where, {"", r.counter("BM_FindRate", "allocs/call")},
                    {"locale per call", r.counter("BM_BaselineLocalePerCall", "allocs/call")}, "", 1.0,
                    "the result text's");
    printSideBySide("findRate C locales/call" + where, {"", r.counter("BM_FindRate", "locales/call")},
                    {"locale per call", r.counter("BM_BaselineLocalePerCall", "locales/call")}, "", 1.0, "0");
    return 0;
}
