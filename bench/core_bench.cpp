// findRate and formatCurrency on the core, with a view that does nothing,
// counting heap allocations and C locale creations per call.

#include "CountingHooks.h"
#include "CurrencyFormat.h"
#include "RateCommands.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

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
        const std::string text = formatCurrency(rates.lookUp(static_cast<int>(i % kWeightClassCount),
                                                             static_cast<int>((i / kWeightClassCount) % kZoneCount)));
        ++i;
        benchmark::DoNotOptimize(text.data());
    }
    reportCounts(state, before);
}
BENCHMARK(BM_FormatCurrency);

// A long amount, whose text no longer fits the string's inline buffer.
void BM_FormatCurrencyLong(benchmark::State &state)
{
    const Currency amount = Currency::fromUnits(123'456'789'012);
    (void)formatCurrency(amount);
    const Counts before;
    for (auto _ : state) {
        const std::string text = formatCurrency(amount);
        benchmark::DoNotOptimize(text.data());
    }
    reportCounts(state, before);
}
BENCHMARK(BM_FormatCurrencyLong);

std::string environmentLocale()
{
    return moneyLocaleName(std::getenv("LC_ALL"), std::getenv("LC_MONETARY"), std::getenv("LANG"));
}

// Baseline: what the thread_local format saves, a named locale and a stream per call.
void BM_BaselineLocalePerCall(benchmark::State &state)
{
    const RateTable rates = loadedRates();
    const std::string name = environmentLocale();
    std::int64_t i = 0;
    const Counts before;
    for (auto _ : state) {
        const Currency c = rates.lookUp(static_cast<int>(i % kWeightClassCount),
                                        static_cast<int>((i / kWeightClassCount) % kZoneCount));
        ++i;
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
        const Currency c = rates.lookUp(static_cast<int>(i % kWeightClassCount),
                                        static_cast<int>((i / kWeightClassCount) % kZoneCount));
        ++i;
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

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string shortened(std::string text)
{
    replaceAll(text, "std::__cxx11::basic_string<wchar_t, std::char_traits<wchar_t>, std::allocator<wchar_t> >",
               "std::wstring");
    replaceAll(text, "std::back_insert_iterator<std::wstring >", "Sink");
    return text.size() > 160 ? text.substr(0, 157) + "..." : text;
}

// Local and inlined frames have no dynamic symbol; the debug info names them.
std::string framesFromDebugInfo(const std::string &offset)
{
    const std::string command = "addr2line -C -f -i -e /proc/" + std::to_string(getpid()) + "/exe " + offset;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "?";
    std::string text;
    char line[4096];
    for (bool isFunction = true; std::fgets(line, sizeof line, pipe); isFunction = !isFunction) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n')
            s.pop_back();
        if (isFunction)
            text += (text.empty() ? "" : "\n    (inlined in) ") + shortened(s);
        else
            text += "  " + s.substr(s.rfind('/') == std::string::npos ? 0 : s.rfind('/') + 1);
    }
    pclose(pipe);
    return text;
}

std::string describeFrame(const char *symbol)
{
    // glibc's form: "path(mangled+0xoff) [0xaddr]" or "path(+0xoff) [0xaddr]"
    const char *open = std::strchr(symbol, '(');
    const char *plus = open ? std::strchr(open, '+') : nullptr;
    const char *close = plus ? std::strchr(plus, ')') : nullptr;
    if (!open || !plus || !close)
        return symbol;
    std::string library(symbol, open);
    const auto cut = library.rfind('/');
    const std::string file = cut == std::string::npos ? library : library.substr(cut + 1);
    if (plus == open + 1) {
        char self[4096];
        const auto n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0 && library.find(std::string(self, static_cast<std::size_t>(n))
                                      .substr(std::string(self, static_cast<std::size_t>(n)).rfind('/') + 1)) !=
                         std::string::npos)
            return framesFromDebugInfo(std::string(plus + 1, close)) + "  [" + file + "]";
        return symbol;
    }
    const std::string mangled(open + 1, plus);
    int status = 0;
    char *plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    std::string text = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return shortened(text) + "  [" + file + "]";
}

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

// Where the allocations of one warm call come from.
void traceOneCall()
{
    const RateTable rates = loadedRates();
    NullView view;
    ShipmentLog log;
    select(view, 7);
    findRate(log, rates, view); // warm
    log = ShipmentLog();
    const Counts before;
    quillmoor::bench::startTracing();
    findRate(log, rates, view);
    const int traced = quillmoor::bench::stopTracing();
    const Counts after;
    std::printf("\nOne warm findRate (%s, charge for weight %d zone %d): %zu allocations, %zu bytes, %zu C locales "
                "created\n",
                environmentLocale().c_str(), view.weight, view.zone, after.allocations - before.allocations,
                after.bytes - before.bytes, after.locales - before.locales);
    for (int t = 0; t < traced; ++t) {
        const auto &trace = quillmoor::bench::trace(t);
        std::printf("  allocation %d: %zu bytes, from\n", t + 1, trace.size);
        char **symbols = backtrace_symbols(trace.frames, trace.depth);
        // Frame 0 is allocate(), 1 operator new; stop at the benchmark itself.
        for (int f = 2; f < trace.depth && symbols; ++f) {
            const std::string frame = describeFrame(symbols[f]);
            std::printf("    %s\n", frame.c_str());
            if (frame.find("quillmoor::findRate(") != std::string::npos)
                break;
        }
        std::free(symbols);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strncmp(argv[1], "--calls-only=", 13) == 0)
        return callsOnly(std::strtol(argv[1] + 13, nullptr, 10));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quillmoor::bench::CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    traceOneCall();

    using quillmoor::bench::printSideBySide;
    using quillmoor::bench::Value;
    const std::string where = " [" + environmentLocale() + "]";
    std::printf("\nCore figures (%s):\n", environmentLocale().c_str());
    const auto &r = reporter;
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
    printSideBySide("same, 12-digit amount" + where, {"", r.counter("BM_FormatCurrencyLong", "allocs/call")},
                    {"plain digits, no locale", r.counter("BM_BaselinePlainDigits", "allocs/call")}, "");
    printSideBySide("findRate C locales/call" + where, {"", r.counter("BM_FindRate", "locales/call")},
                    {"locale per call", r.counter("BM_BaselineLocalePerCall", "locales/call")}, "");
    return 0;
}
