// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// findRate and formatCurrency on the core, with a view that does nothing,
// counting heap allocations and C locale creations per call.

#include "CountingHooks.h"
#include "SideBySide.h"
#include "money/CurrencyFormat.h"
#include "shipping/RateCommands.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The log full: the charge is shown and the fake message box opened.
void BM_FindRateLogFull(benchmark::State &state)
{
    const RateTable rates = loadedRates();
    NullView view;
    ShipmentLog log;
    while (!log.isFull())
        log.record({"A", "<=   1 lb", Currency::fromUnits(1)});
    (void)formatCurrency(Currency());
    std::int64_t i = 0;
    const Counts before;
    for (auto _ : state) {
        select(view, i++);
        findRate(log, rates, view);
    }
    reportCounts(state, before);
}
BENCHMARK(BM_FindRateLogFull);

void BM_FormatCurrency(benchmark::State &state)
{
    const RateTable rates = loadedRates();
    (void)formatCurrency(Currency());
    std::int64_t i = 0;
    const Counts before;
    for (auto _ : state) {
        const std::string text = formatCurrency(cellCharge(rates, i++));
        benchmark::DoNotOptimize(text.data());
    }
    reportCounts(state, before);
}
BENCHMARK(BM_FormatCurrency);

std::string environmentLocale()
{
    return moneyLocaleName(std::getenv("LC_ALL"), std::getenv("LC_MONETARY"), std::getenv("LANG"));
}

// Baseline: what the format kept for the run saves, a named locale and a stream per call.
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

// Baseline: the floor for any money text, "$" and the digits, no locale.
void BM_BaselinePlainDigits(benchmark::State &state)
{
    const RateTable rates = loadedRates();
    std::int64_t i = 0;
    const Counts before;
    for (auto _ : state) {
        const Currency c = cellCharge(rates, i++);
        char buffer[32];
        buffer[0] = '$';
        const std::int64_t cents = c.tenThousandths() / 100;
        auto *end = std::to_chars(buffer + 1, buffer + 28, cents / 100).ptr;
        *end++ = '.';
        *end++ = static_cast<char>('0' + (cents / 10) % 10);
        *end++ = static_cast<char>('0' + cents % 10);
        std::string text(buffer, end);
        benchmark::DoNotOptimize(text.data());
    }
    reportCounts(state, before);
}
BENCHMARK(BM_BaselinePlainDigits);

// N warm lookups and nothing else, for an instruction count that does not
// depend on the machine's load:
//   valgrind --tool=callgrind --toggle-collect='quillmoor::findRate(*' bench_core --calls-only=N
// then the collected instructions divided by N.
int callsOnly(long n)
{
    const RateTable rates = loadedRates();
    NullView view;
    ShipmentLog log;
    (void)formatCurrency(Currency());
    for (long i = 0; i < n; ++i) {
        if (log.isFull())
            log = ShipmentLog();
        select(view, i);
        findRate(log, rates, view);
    }
    std::printf("%ld findRate calls\n", n);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strncmp(argv[1], "--calls-only=", 13) == 0)
        return callsOnly(std::strtol(argv[1] + 13, nullptr, 10));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quillmoor::bench::CapturingReporter r;
    r.runSelected();

    using quillmoor::bench::printSideBySide;
    const std::string where = " [" + environmentLocale() + "]";
    std::printf("\nCore figures (%s):\n", environmentLocale().c_str());
    printSideBySide("findRate + formatCurrency" + where, {"", r.nanoseconds("BM_FindRate")}, {"the goal", 1000.0},
                    "ns");
    printSideBySide("findRate + formatCurrency" + where, {"", r.nanoseconds("BM_FindRate")},
                    {"locale per call", r.nanoseconds("BM_BaselineLocalePerCall")}, "ns");
    printSideBySide("findRate, log full" + where, {"", r.nanoseconds("BM_FindRateLogFull")},
                    {"locale per call", r.nanoseconds("BM_BaselineLocalePerCall")}, "ns");
    printSideBySide("formatCurrency" + where, {"", r.nanoseconds("BM_FormatCurrency")},
                    {"plain digits, no locale", r.nanoseconds("BM_BaselinePlainDigits")}, "ns");
    printSideBySide("findRate allocs/call" + where, {"", r.counter("BM_FindRate", "allocs/call")},
                    {"locale per call", r.counter("BM_BaselineLocalePerCall", "allocs/call")}, "");
    printSideBySide("findRate bytes/call" + where, {"", r.counter("BM_FindRate", "bytes/call")},
                    {"locale per call", r.counter("BM_BaselineLocalePerCall", "bytes/call")}, "B");
    printSideBySide("formatCurrency allocs/call" + where, {"", r.counter("BM_FormatCurrency", "allocs/call")},
                    {"plain digits, no locale", r.counter("BM_BaselinePlainDigits", "allocs/call")}, "");
    printSideBySide("findRate C locales/call" + where, {"", r.counter("BM_FindRate", "locales/call")},
                    {"locale per call", r.counter("BM_BaselineLocalePerCall", "locales/call")}, "");
    return 0;
}
