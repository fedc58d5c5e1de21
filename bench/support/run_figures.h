// ZkTimesByName, zkStatusKb: what the benchmark programs keep of their runs for the tables
// they print: each run's time by name, and the memory figures of this process.
#ifndef ZK_BENCH_SUPPORT_RUN_FIGURES_H
#define ZK_BENCH_SUPPORT_RUN_FIGURES_H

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

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); 0 where there is none.
inline long zkStatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(key), key) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

#endif
