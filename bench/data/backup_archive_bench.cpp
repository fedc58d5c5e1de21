// The backup archive of a large data directory (10,000 small files and one 300 MB file)
// as a ratio to Info-ZIP's `zip -r` of the same directory at the same compression level
// (zlib's default, 6), both measured in the same run; and the peak memory of each, which
// must not grow with the large file: the copy streams.
//
//   backup_archive_bench [--benchmark_min_time=...]
#include "base/backup_archive.h"

#include "support/best_run_reporter.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int smallFiles = 10000;
constexpr long bigBytes = 300L * 1024 * 1024;

std::string root;
std::string dataDir() { return root + "/daten"; }
std::string outDir() { return root + "/sicherung"; }

void writeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        abort();
    std::fclose(f);
}

// Appointment-like lines: text that compresses as the real data directory does.
std::string lines(std::mt19937& rng, size_t bytes)
{
    static const char* const words[] = {"Besprechung", "Kunde", "M\xc3\xbcller", "Angebot", "Lieferung",
                                        "Termin", "Stra\xc3\x9f" "e", "Rechnung", "Anruf", "B\xc3\xbcro"};
    std::string out;
    while (out.size() < bytes) {
        out += std::to_string(1 + rng() % 28) + "." + std::to_string(1 + rng() % 12) + ".2026 "
               + std::to_string(rng() % 24) + ":00;";
        for (int w = 0; w < 6; ++w)
            out += std::string(words[rng() % 10]) + " " + std::to_string(rng() % 1000) + ";";
        out += "\r\n";
    }
    out.resize(bytes);
    return out;
}

void generate()
{
    std::mt19937 rng(7);
    for (int d = 0; d < 10; ++d)
        wxFileName::Mkdir(wxString::FromUTF8(dataDir() + "/Ordner" + std::to_string(d)), 0755,
                          wxPATH_MKDIR_FULL);
    for (int i = 0; i < smallFiles; ++i)
        writeFile(dataDir() + "/Ordner" + std::to_string(i % 10) + "/datei" + std::to_string(i) + ".csv",
                  lines(rng, 200 + rng() % 2000));
    FILE* f = std::fopen((dataDir() + "/gross.csv").c_str(), "wb");
    for (long done = 0; done < bigBytes; done += 1 << 20) {
        const std::string chunk = lines(rng, 1 << 20);
        if (std::fwrite(chunk.data(), 1, chunk.size(), f) != chunk.size())
            abort();
    }
    std::fclose(f);
    wxFileName::Mkdir(wxString::FromUTF8(outDir()), 0755, wxPATH_MKDIR_FULL);
}

void backup()
{
    wxString base = wxString::FromUTF8(dataDir());
    wxString archive = wxString::FromUTF8(outDir() + "/T.zip");
    wxArrayString files = agdMz::dataFiles(base);
    agdMz mz;
    if (!mz.DoCreate(&files, archive, base).done())
        abort();
}

void infoZip()
{
    const std::string cmd = "cd '" + root + "' && zip -q -r -6 '" + outDir() + "/Z.zip' daten";
    if (system(cmd.c_str()) != 0)
        abort();
}

void clearOut()
{
    std::remove((outDir() + "/T.zip").c_str());
    std::remove((outDir() + "/Z.zip").c_str());
}

// Peak resident memory in MB of `work` run once in a fresh child process.
double peakMB(void (*work)())
{
    clearOut();
    const pid_t pid = fork();
    if (pid == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    rusage ru {};
    wait4(pid, &status, 0, &ru);
    // The child's figure includes the processes it waited for (zip below its shell).
    return ru.ru_maxrss / 1024.0;
}

void doNothing() {}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    char tmpl[] = "/tmp/zk-bkbench-XXXXXX";
    root = mkdtemp(tmpl);
    generate();

    auto setup = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->UseRealTime()
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("min", [](const std::vector<double>& v) {
                return *std::min_element(v.begin(), v.end());
            });
    };
    for (const auto& [name, work] : {std::make_pair("zip -r", infoZip), std::make_pair("backup", backup)}) {
        benchmark::RegisterBenchmark(name, [work = work](benchmark::State& s) {
            for (auto _ : s) {
                s.PauseTiming();
                clearOut();
                s.ResumeTiming();
                work();
            }
        })->Apply(setup);
    }
    benchmark::Initialize(&argc, argv);
    ZkBestRuns rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    const double idle = peakMB(doNothing);
    const double ours = peakMB(backup);
    const double theirs = peakMB(infoZip);
    printf("\n| operation | ms | ratio to zip -r | peak RSS MB |\n|---|---:|---:|---:|\n");
    printf("| zip -r -6 | %.0f | 1.00 | %.1f |\n", rep.ms["zip -r"], theirs);
    printf("| backup (agdMz) | %.0f | %.2f | %.1f |\n", rep.ms["backup"],
           rep.ms["backup"] / rep.ms["zip -r"], ours);
    printf("(the bare benchmark process: %.1f MB)\n", idle);

    const std::string cleanup = "rm -rf '" + root + "'";
    return system(cleanup.c_str()) == 0 ? 0 : 1;
}
