// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

// Runs the registered benchmarks and then prints chosen figures next to
// their baselines, so the output can be read without a table of names.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillmoor::bench {

class CapturingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            // With repetitions the median stands for the run; without, the run itself.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            // "BM_X/arg", without the iterations, time type and the like.
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.run_type == Run::RT_Aggregate || !runs_.count(name) || runs_[name].run_type != Run::RT_Aggregate)
                runs_[name] = run;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Runs what --benchmark_filter selects, keeping the figures.
    void runSelected()
    {
        benchmark::RunSpecifiedBenchmarks(this);
        benchmark::Shutdown();
    }

    [[nodiscard]] std::optional<double> nanoseconds(const std::string &name) const
    {
        const auto it = runs_.find(name);
        if (it == runs_.end())
            return std::nullopt;
        return it->second.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(it->second.time_unit) * 1e9;
    }

    [[nodiscard]] std::optional<double> counter(const std::string &name, const std::string &counterName) const
    {
        const auto it = runs_.find(name);
        if (it == runs_.end())
            return std::nullopt;
        const auto c = it->second.counters.find(counterName);
        if (c == it->second.counters.end())
            return std::nullopt;
        return c->second.value;
    }

private:
    std::map<std::string, Run> runs_;
};

// A figure or a baseline: a measured value, or a fixed budget such as one frame.
struct Value {
    std::string label;
    std::optional<double> amount;
};

inline std::string valueText(const Value &v, const char *unit, double divisor)
{
    char buffer[64];
    const double amount = *v.amount / divisor;
    // Whole numbers from 1000 up, never an exponent.
    std::snprintf(buffer, sizeof buffer, amount >= 1000 ? "%.0f %s" : "%.3g %s", amount, unit);
    return buffer;
}

// One "FIGURE what | figure | baseline | baseline figure | ratio | target"
// line, the form bench/run.sh prints too and bench/figures-table.sh reads.
inline void printFigureLine(const std::string &what, const std::string &figure, const std::string &baseline,
                            const std::string &baselineFigure, const std::string &ratio, const std::string &target)
{
    std::printf("FIGURE %-40s | %-12s | %-28s | %-12s | %-22s | %s\n", what.c_str(), figure.c_str(), baseline.c_str(),
                baselineFigure.c_str(), ratio.c_str(), target.c_str());
}

inline void printSideBySide(const std::string &what, const Value &figure, const Value &baseline, const char *unit,
                            double divisor = 1.0, const std::string &target = {})
{
    if (!figure.amount || !baseline.amount)
        return; // filtered out of this run
    std::string ratio;
    if (*baseline.amount != 0) {
        const double r = *figure.amount / *baseline.amount;
        char buffer[48];
        // An overhead below double reads best in per cent.
        if (r > 1 && r <= 2)
            std::snprintf(buffer, sizeof buffer, "x%.3g (+%.0f %%)", r, (r - 1) * 100);
        else
            std::snprintf(buffer, sizeof buffer, "x%.3g", r);
        ratio = buffer;
    }
    printFigureLine(what, valueText(figure, unit, divisor), baseline.label, valueText(baseline, unit, divisor), ratio,
                    target);
}

} // namespace quillmoor::bench
