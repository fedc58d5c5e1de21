// The start-up of the real program, as the user waits for it: from starting the process
// until its window is on screen, drawn and idle with today's appointments and the whole
// address list loaded (ZEITKONTOR_QUIT_WHEN_IDLE makes it end there), and its peak
// memory. Each repetition starts the smallest program of the toolkit (one frame,
// bench/floor/minimal_frame.cpp: the floor of the empty start), the program once on an
// empty data directory (the floor of the start on data) and once on the data set, one
// right after the other, so the ratios hold on a busy machine. Needs an X display (scripts/bench.sh runs it under Xvfb).
//   ./build-bench/bench/start_up_bench [--benchmark_filter=1000000]
#include "support/program_runs.h"
#include "support/run_figures.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>

namespace {

ZkDataSets* sets;

ZkRun startOn(const ZkDataSets::Set& set)
{
    sets->writeSettings(set);
    return zkRunProgram({ZK_PROGRAM}, {"XDG_CONFIG_HOME=" + set.config, "ZEITKONTOR_QUIT_WHEN_IDLE=1"});
}

void BM_StartUp(benchmark::State& state)
{
    const auto& empty = sets->get(0, 0);
    const auto& set = sets->get(state.range(0), state.range(1));
    startOn(set); // the files in the page cache, as after the user's last session
    for (auto _ : state) {
        const ZkRun frame = zkRunProgram({ZK_MINIMAL_FRAME}, {});
        const ZkRun floor = startOn(empty);
        const ZkRun run = startOn(set);
        if (!frame.ok || !floor.ok || !run.ok) {
            state.SkipWithError("the program did not end by itself");
            return;
        }
        state.SetIterationTime(run.ms / 1000.0);
        state.counters["empty_ms"] = floor.ms;
        state.counters["x_empty"] = run.ms / floor.ms;
        state.counters["frame_ms"] = frame.ms;
        state.counters["empty_x_frame"] = floor.ms / frame.ms;
        state.counters["frame_peak_MB"] = frame.peakMB;
        state.counters["peak_MB"] = run.peakMB;
        state.counters["empty_peak_MB"] = floor.peakMB;
        state.counters["files_MB"] = set.filesMB;
        // Memory beyond the empty program's, in sizes of the data files.
        if (set.filesMB > 0)
            state.counters["extra_x_files"] = (run.peakMB - floor.peakMB) / set.filesMB;
    }
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"appointments", "addresses"});
    b->Args({0, 0})->Args({10000, 1000})->Args({200000, 100000})->Args({1000000, 300000});
    b->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime();
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_StartUp)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    ZkDataSets data;
    sets = &data;
    const std::string loadBefore = zkLoadAverage();
    ZkMedians medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();
    // The table of the README and docs/performance.md, medians of the repetitions.
    std::printf("\nStart-up, medians of five; load average %s before, %s after\n\n", loadBefore.c_str(),
                zkLoadAverage().c_str());
    std::printf("| data set (files MB) | minimal frame program (floor: one wx frame, %s) | empty start | "
                "empty start × the frame | start-up on the data set | × the empty start | peak MB | "
                "beyond the empty program |\n",
                "bench/floor/minimal_frame.cpp");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const auto& run : medians.byName["BM_StartUp"]) {
        auto c = run.second.counters;
        std::printf("| %s (%.0f) | %.0f ms | %.0f ms | %.2f | %.0f ms | %.2f | %.0f | %.2f × files |\n",
                    run.first.c_str(), c["files_MB"], c["frame_ms"], c["empty_ms"], c["empty_x_frame"],
                    run.second.ms, c["x_empty"], c["peak_MB"], c["extra_x_files"]);
    }
    return 0;
}
