// zkWindowBench: what the benchmarks of the "Termine" windows share: the program's context
// on generated data directories, a shown frame with a window book, the floors, and the
// table of ratios printed after the run.
#ifndef ZK_BENCH_SUPPORT_APPOINTMENT_WINDOW_BENCH_H
#define ZK_BENCH_SUPPORT_APPOINTMENT_WINDOW_BENCH_H

#include "address/data/address_file.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/decoded_file.h"
#include "base/app_context.h"
#include "base/file_bytes.h"
#include "base/settings.h"

#include "support/appointment_generator.h"
#include "support/best_run_reporter.h"

#include "support/read_floor.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace zkWindowBench {

inline std::string root;
inline const int sizes[] = {10000, 200000, 1000000};

inline std::string dirOf(int n) { return root + "/d" + std::to_string(n); }
inline std::string fileOf(int n) { return dirOf(n) + "/Termine/Meine/Termine.csv"; }
inline void useDataDir(int n) { agdAD->file->setDB(wxString::FromUTF8(dirOf(n).c_str())); }

// Floor: the file read from the system's cache, as `cat` does.
inline void readBytes(int n)
{
    benchmark::DoNotOptimize(zkCat(fileOf(n)));
}

// Floor: the file's bytes read once into memory in use and split into lines.
inline void readAndSplit(int n)
{
    static std::string reused;
    const size_t size = zkReadInto(fileOf(n), reused);
    static std::vector<std::pair<const char*, size_t>> lines;
    lines.clear();
    const char* p = reused.data();
    const char* end = p + size;
    while (p < end) {
        const char* nl = (const char*)std::memchr(p, '\n', (size_t)(end - p));
        const char* stop = nl ? nl : end;
        lines.emplace_back(p, (size_t)(stop - p));
        p = stop + 1;
    }
    benchmark::DoNotOptimize(lines.data());
}

// Reference: the file read and decoded as every query of the program reads it.
inline void readAndDecode(int n)
{
    agdTDecodedFile buf;
    buf.load(wxString::FromUTF8(fileOf(n).c_str()));
    benchmark::DoNotOptimize(buf.text());
}

class App : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// Registers each benchmark through `add(name, n, body)` for every size (best of five runs),
// runs them and prints "| appointments | operation | ms | ratio |" rows: each entry of
// `ratios` is {operation, floor}.
inline int run(int argc, char** argv,
               const std::function<void(wxSimplebook*, std::vector<std::pair<std::string, std::function<void(int)>>>&)>& build,
               const std::vector<std::pair<std::string, std::string>>& ratios)
{
    wxApp::SetInstance(new App);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->CallOnInit();
    char tmpl[] = "/tmp/zk-wbench-XXXXXX";
    root = mkdtemp(tmpl);
    wxSetEnv("HOME", wxString::FromUTF8(root.c_str()));
    wxSetEnv("XDG_CONFIG_HOME", wxString::FromUTF8((root + "/config").c_str()));
    wxFileName::Mkdir(wxString::FromUTF8((root + "/config").c_str()), 0700, wxPATH_MKDIR_FULL);
    agdAD->file = new agdFile(new agdConf);
    agdF->conf = agdAD->file->conf;
    tF = new agdTFu(wxString());
    for (int n : sizes)
        zkGenerateAppointments(n, fileOf(n));

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 800));
    wxSimplebook* book = new wxSimplebook(frame, wxID_ANY);
    std::vector<std::pair<std::string, std::function<void(int)>>> ops;
    ops.emplace_back("readBytes", readBytes);
    ops.emplace_back("readAndSplit", readAndSplit);
    ops.emplace_back("readAndDecode", readAndDecode);
    build(book, ops);
    frame->Show();
    wxTheApp->ProcessPendingEvents();

    for (int n : sizes)
        for (const auto& op : ops) {
            const auto body = op.second;
            benchmark::RegisterBenchmark((op.first + "/" + std::to_string(n)).c_str(),
                                         [n, body](benchmark::State& s) {
                                             useDataDir(n);
                                             for (auto _ : s)
                                                 body(n);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true)
                ->ComputeStatistics("min", [](const std::vector<double>& v) {
                    return *std::min_element(v.begin(), v.end());
                });
        }
    benchmark::Initialize(&argc, argv);
    ZkBestRuns rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    printf("\n| appointments | operation | ms | floor | ratio |\n|---:|---|---:|---|---:|\n");
    for (int n : sizes) {
        const std::string sfx = "/" + std::to_string(n);
        for (const auto& r : ratios) {
            const double ms = rep.ms[r.first + sfx], floor = rep.ms[r.second + sfx];
            printf("| %d | %s | %.2f | %s %.2f | %.2f |\n", n, r.first.c_str(), ms, r.second.c_str(),
                   floor, floor > 0 ? ms / floor : 0.0);
        }
    }

    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    delete tF;
    tF = nullptr;
    delete agdAD->file;
    agdAD->file = nullptr;
    agdF->conf = nullptr;
    const std::string cleanup = "rm -rf '" + root + "'";
    if (system(cleanup.c_str()) != 0)
        return 1;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

} // namespace zkWindowBench

wxIMPLEMENT_APP_NO_MAIN(zkWindowBench::App);

#endif
