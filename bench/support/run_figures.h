// ZkTimesByName, zkStatusKb: what the benchmark programs keep of their runs for the tables
// they print: each run's time by name, and the memory figures of this process.
#ifndef ZK_BENCH_SUPPORT_RUN_FIGURES_H
#define ZK_BENCH_SUPPORT_RUN_FIGURES_H

#include "tests/support/process_memory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// Prints as the console does and keeps every run's time per iteration by name.
class ZkTimesByName : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            ms[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

// Prints as the console does and keeps each benchmark's median over its repetitions, time
// and counters, by function name and arguments ("day", "appointments:10000/addresses:1000"),
// for the tables a program prints at its end.
class ZkMedians : public benchmark::ConsoleReporter
{
public:
    struct Figures
    {
        double ms = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, std::map<std::string, Figures>> byName;   // [function][args]
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median" || r.error_occurred)
                continue;
            Figures& f = byName[r.run_name.function_name][r.run_name.args];
            f.ms = r.GetAdjustedRealTime();
            for (const auto& c : r.counters)
                f.counters[c.first] = c.second.value;
        }
    }
};

// The load average of the machine as /proc/loadavg gives it (1, 5 and 15 minutes).
inline std::string zkLoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

#endif
