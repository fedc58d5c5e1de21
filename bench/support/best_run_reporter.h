// ZkBestRuns, zkBestOfFive: a console reporter that also keeps each benchmark's "min" aggregate (the best
// of its repetitions, in the benchmark's time unit) for the ratio tables.
#ifndef ZK_BENCH_SUPPORT_BEST_RUN_REPORTER_H
#define ZK_BENCH_SUPPORT_BEST_RUN_REPORTER_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Register the benchmarks with a "min" statistic; the machine is shared, and a figure
// disturbed by a neighbour is only ever slower.
struct ZkBestRuns : benchmark::ConsoleReporter
{
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min" && !r.error_occurred)
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
};

// Five repetitions in milliseconds, reported as their "min" aggregate for ZkBestRuns.
inline void zkBestOfFive(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        });
}

#endif
