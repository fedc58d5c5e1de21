// iCalendar exchange against floors measured in the same run: an export of every
// appointment against reading and writing the appointment file once; an import of 10,000
// events against one rewrite of the file it goes into (its bytes written and flushed, and
// the same through the safe write, as every rewrite of the program goes). Then the peak
// memory of one more export beside the sizes of the files it reads and writes.
//   ZK_ICAL_EXPORT_N  appointments of the export (default 1,000,000)
#include "support/appointment_generator.h"
#include "support/best_run_reporter.h"
#include "support/read_floor.h"
#include "support/run_figures.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/date_text.h"
#include "appointments/data/icalendar_export.h"
#include "appointments/data/icalendar_import.h"
#include "base/safe_write.h"
#include "base/uid_map.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string root;
const int importEvents = 10000;

std::string csvOf(const std::string& dir)
{
    return dir + "/Termine/Meine/Termine.csv";
}

// Writes `bytes` to `path` and flushes them to disk: the floor of any write.
void writeFlushed(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0)
            std::abort();
        done += (size_t)w;
    }
    ::fsync(fd);
    ::close(fd);
}

// The same past the system's cache, as dd's oflag=direct writes: whole blocks from an
// aligned buffer, the last part of a block through the cache.
void writeFlushedDirect(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_DIRECT, 0644);
    if (fd < 0) {
        writeFlushed(path, bytes);
        return;
    }
    const size_t block = 4096, step = 2u << 20;
    void* p = nullptr;
    if (::posix_memalign(&p, block, step) != 0)
        std::abort();
    size_t done = 0;
    const size_t whole = bytes.size() / block * block;
    while (done < whole) {
        const size_t n = std::min(step, whole - done);
        std::memcpy(p, bytes.data() + done, n);
        if (::write(fd, p, n) != (ssize_t)n)
            std::abort();
        done += n;
    }
    std::free(p);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_DIRECT);
    if (::write(fd, bytes.data() + done, bytes.size() - done) != (ssize_t)(bytes.size() - done))
        std::abort();
    ::fsync(fd);
    ::close(fd);
}

void timed(benchmark::State& state, const std::function<void()>& setUp,
           const std::function<void()>& work)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (setUp)
            setUp();
        state.ResumeTiming();
        work();
    }
}

// One import (read, plan, apply) in a fresh process: its peak resident memory above what the
// program held before it, in KiB.
int peakChild(const std::string& dir, const std::string& ics)
{
    agdTFile file(wxString::FromUTF8(dir));
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = zkStatusKb("VmRSS:");
    {
        agdICalImport in;
        if (!in.read(wxString::FromUTF8(ics)).done() || !in.plan(&file).done() || !in.apply(&file, {}).done())
            return 1;
    }
    std::printf("%ld\n", zkStatusKb("VmHWM:") - base);
    return 0;
}

long peakKb(const std::string& dir, const std::string& ics)
{
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return -1;
    self[len] = 0;
    FILE* p = popen((std::string(self) + " --peak-import '" + dir + "' '" + ics + "'").c_str(), "r");
    if (!p)
        return -1;
    long kb = -1;
    if (std::fscanf(p, "%ld", &kb) != 1)
        kb = -1;
    pclose(p);
    return kb;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    if (argc == 4 && std::string(argv[1]) == "--peak-import")
        return peakChild(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    char tmpl[] = "/tmp/zk-ical-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    const int exportN = std::getenv("ZK_ICAL_EXPORT_N") ? std::atoi(std::getenv("ZK_ICAL_EXPORT_N")) : 1000000;

    // The export: the file of exportN appointments, its UIDs made by a first export.
    const std::string bigDir = root + "/gross";
    zkGenerateAppointments(exportN, csvOf(bigDir));
    agdTFile big(wxString::FromUTF8(bigDir));
    const wxString ics = wxString::FromUTF8(root + "/export.ics");
    if (!agdExportICal(&big, "", "", ics).done())
        std::abort();

    // The import: 10,000 events of another year into a file of 10,000 appointments.
    const std::string smallDir = root + "/klein";
    zkGenerateAppointments(importEvents, csvOf(smallDir));
    const std::string smallCsv = zkReadAll(csvOf(smallDir));
    agdICalWriter writer("20261201T000000Z");
    for (int i = 0; i < importEvents; ++i) {
        const int day = i / 20 % 28 + 1, month = i / 560 % 12 + 1, minute = i % 20 * 30;
        const std::string from = agdStartText(2028 + i / 6720, month, day, 7 + minute / 60, minute % 60);
        const std::string to = agdStartText(2028 + i / 6720, month, day, 7 + minute / 60, minute % 60 + 15);
        std::string f[11] = {from, to, "Termin " + std::to_string(i), "Kunde", "", "B\xc3\xbcro",
                             "K\xc3\xb6ln", "50667", "", "", "mitbringen: Unterlagen"};
        writer.add(f, 11, "bench-" + std::to_string(i));
    }
    const std::string importText = writer.finish();
    const wxString importFile = wxString::FromUTF8(root + "/import.ics");
    writeFlushed(root + "/import.ics", importText);
    agdTFile small(wxString::FromUTF8(smallDir));
    auto restoreSmall = [&] {
        writeFlushed(csvOf(smallDir), smallCsv);
        ::unlink(agdUidMap::fileBeside(wxString::FromUTF8(csvOf(smallDir))).fn_str());
    };
    // The file as the import leaves it: what its floor rewrites.
    restoreSmall();
    {
        agdICalImport in;
        if (!in.read(importFile).done() || !in.plan(&small).done() || !in.apply(&small, {}).done())
            std::abort();
    }
    const std::string afterImport = zkReadAll(csvOf(smallDir));

    benchmark::RegisterBenchmark("floorReadWrite/export", [&](benchmark::State& s) {
        timed(s, nullptr, [&] { writeFlushed(root + "/floor.csv", zkReadAll(csvOf(bigDir))); });
    })->Apply(zkBestOfFive);
    benchmark::RegisterBenchmark("export", [&](benchmark::State& s) {
        timed(s, nullptr, [&] {
            if (!agdExportICal(&big, "", "", ics).done())
                std::abort();
        });
    })->Apply(zkBestOfFive);
    // The export's own bytes read and written once: how near the export comes to the
    // speed of writing what it writes.
    benchmark::RegisterBenchmark("floorReadWrite/ics", [&](benchmark::State& s) {
        timed(s, nullptr, [&] { writeFlushed(root + "/floor.ics", zkReadAll(root + "/export.ics")); });
    })->Apply(zkBestOfFive);
    // The same bytes written past the system's cache, as the export writes them.
    benchmark::RegisterBenchmark("floorReadWriteDirect/ics", [&](benchmark::State& s) {
        timed(s, nullptr, [&] { writeFlushedDirect(root + "/floor.ics", zkReadAll(root + "/export.ics")); });
    })->Apply(zkBestOfFive);
    benchmark::RegisterBenchmark("floorRewrite/import", [&](benchmark::State& s) {
        timed(s, nullptr, [&] { writeFlushed(root + "/floor.csv", zkReadAll(root + "/floor-src.csv")); });
    })->Apply(zkBestOfFive);
    // One rewrite as the program makes it: the same bytes through the safe write (".neu"
    // flushed, ".bak", the rename and the flush of the directory).
    benchmark::RegisterBenchmark("floorSafeRewrite/import", [&](benchmark::State& s) {
        timed(s, nullptr, [&] {
            if (!agdSafeWrite(wxString::FromUTF8(root + "/floor-safe.csv"), zkReadAll(root + "/floor-src.csv"), true)
                     .done())
                std::abort();
        });
    })->Apply(zkBestOfFive);
    writeFlushed(root + "/floor-src.csv", afterImport);
    benchmark::RegisterBenchmark("import", [&](benchmark::State& s) {
        timed(s, restoreSmall, [&] {
            agdICalImport in;
            if (!in.read(importFile).done() || !in.plan(&small).done() || !in.apply(&small, {}).done())
                std::abort();
        });
    })->Apply(zkBestOfFive);

    ZkBestRuns reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ms = [&](const char* n) {
        auto it = reporter.ms.find(n);
        return it == reporter.ms.end() ? 0.0 : it->second;
    };
    std::printf("\n| operation | ms | floor ms | ratio |\n|---|---|---|---|\n");
    std::printf("| export of %d appointments | %.0f | %.0f | %.2f |\n", exportN, ms("export"),
                ms("floorReadWrite/export"), ms("export") / ms("floorReadWrite/export"));
    std::printf("| export of %d appointments against its .ics read and written once | %.0f | %.0f | %.2f |\n",
                exportN, ms("export"), ms("floorReadWrite/ics"), ms("export") / ms("floorReadWrite/ics"));
    std::printf("| export of %d appointments against its .ics read and written past the cache | %.0f | %.0f | %.2f |\n",
                exportN, ms("export"), ms("floorReadWriteDirect/ics"),
                ms("export") / ms("floorReadWriteDirect/ics"));
    std::printf("| import of %d events into %d appointments (floor: write + fsync) | %.1f | %.1f | %.2f |\n",
                importEvents, importEvents, ms("import"), ms("floorRewrite/import"),
                ms("import") / ms("floorRewrite/import"));
    std::printf("| import of %d events into %d appointments (floor: one safe write) | %.1f | %.1f | %.2f |\n",
                importEvents, importEvents, ms("import"), ms("floorSafeRewrite/import"),
                ms("import") / ms("floorSafeRewrite/import"));
    std::printf("load average after the runs: %s\n", zkLoadAverage().c_str());

    // What one export holds at its peak, beside the files it reads and writes.
    auto mb = [](const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 ? st.st_size / 1048576.0 : 0.0;
    };
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = zkStatusKb("VmRSS:");
    if (!agdExportICal(&big, "", "", ics).done())
        std::abort();
    const std::string uidFile = agdUidMap::fileBeside(wxString::FromUTF8(csvOf(bigDir))).utf8_string();
    std::printf("\nexport peak growth %.0f MB (Termine.csv %.0f MB, UIDs %.0f MB, .ics %.0f MB); "
                "load average %s\n",
                (zkStatusKb("VmHWM:") - before) / 1024.0, mb(csvOf(bigDir)), mb(uidFile),
                mb(root + "/export.ics"), zkLoadAverage().c_str());
    restoreSmall();
    const long peak = peakKb(smallDir, root + "/import.ics");
    const double files = (double)(importText.size() + smallCsv.size() + afterImport.size()) / (1 << 20);
    std::printf("\npeak memory of one import above the empty program: %.1f MB; the files it reads and writes "
                "(.ics, Termine.csv before and after): %.1f MB; ratio %.2f\nload average: %s\n",
                peak / 1024.0, files, peak / 1024.0 / files, zkLoadAverage().c_str());
    std::string cmd = "rm -rf '" + root + "'";
    return std::system(cmd.c_str()) == 0 ? 0 : 1;
}
