// "Adressen exportieren (vCard)" of 10,000 and 300,000 addresses (bench/support/data_set.h),
// as a ratio to saving the address file once in the same run (the safe write with its flush
// to disk): with the UIDs known from an earlier export, and the first export, which makes
// and keeps a UID for every address.
//
//   vcard_export_bench [--benchmark_min_time=...]
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/vcard_export.h"
#include "base/app_context.h"
#include "base/settings.h"
#include "support/compact_rows.h"
#include "support/data_set.h"
#include "support/run_figures.h"

#include <benchmark/benchmark.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each size gets its own address file, adr10000.csv or adr300000.csv, written in the temporary
// directory before the benchmarks are registered.
const int sizes[] = {10000, 300000};
std::string dir;
// The shared address file points its list at a row set only while reading or saving, and the
// pointer is set back to null afterwards.
agdFile* theFile = nullptr;
// The loaded rows are kept per size, so each address file is read only once and its load never
// enters a figure.
std::map<int, std::unique_ptr<CompactRows>> books;

wxString path(const std::string& name) { return wxString::FromUTF8((dir + "/" + name).c_str()); }

// The first call for a size reads its address file into new rows; later calls return the cached
// rows.
CompactRows& book(int n)
{
    std::unique_ptr<CompactRows>& rows = books[n];
    if (!rows) {
        rows.reset(new CompactRows(agdAddressColumns));
        theFile->list = rows.get();
        const wxString file = path("adr" + std::to_string(n) + ".csv");
        theFile->readCSVFile(&file);
        theFile->list = nullptr;
    }
    return *rows;
}

// These are the indices 0 to n-1, so every row is exported. For example, n = 3 gives {0, 1, 2}.
std::vector<long> everyRow(long n)
{
    std::vector<long> rows((size_t)n);
    for (long i = 0; i < n; ++i)
        rows[(size_t)i] = i;
    return rows;
}

// This is the floor. Every iteration saves the whole book to the same target, and a failing save
// marks the run as an error.
void BM_SaveAddressFile(benchmark::State& state)
{
    CompactRows& rows = book((int)state.range(0));
    theFile->list = &rows;
    const wxString target = path("save.csv");
    for (auto _ : state)
        if (!theFile->saveCSVFile(&target).done())
            state.SkipWithError("save failed");
    theFile->list = nullptr;
}

void BM_VcardExport(benchmark::State& state)
{
    CompactRows& rows = book((int)state.range(0));
    const std::vector<long> all = everyRow(rows.rowCount());
    const wxString uids = path("known-UIDs.csv");
    (void)agdVcardExport::write(path("warm.vcf"), rows, all, uids);   // the UIDs of an earlier export
    for (auto _ : state)
        if (agdVcardExport::write(path("out.vcf"), rows, all, uids).count() != (int)all.size())
            state.SkipWithError("export failed");
}

void BM_VcardExportFirst(benchmark::State& state)
{
    CompactRows& rows = book((int)state.range(0));
    const std::vector<long> all = everyRow(rows.rowCount());
    const wxString uids = path("first-UIDs.csv");
    for (auto _ : state) {
        state.PauseTiming();
        // Removing the UID file and its .bak while the clock is paused makes every timed export a
        // first one that makes all its UIDs.
        wxRemoveFile(uids);
        wxRemoveFile(uids + ".bak");
        state.ResumeTiming();
        if (agdVcardExport::write(path("first.vcf"), rows, all, uids).count() != (int)all.size())
            state.SkipWithError("export failed");
    }
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    char tmpl[] = "/tmp/zkbench-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    dir = tmpl;
    // The benchmarks reach the same file through agdAD->file and theFile.
    theFile = new agdFile(new agdConf);
    agdAD->file = theFile;
    for (int n : sizes)
        if (!zkdata::writeFile(dir + "/adr" + std::to_string(n) + ".csv", zkAddressText(n)))
            return 1;
    benchmark::Initialize(&argc, argv);
    for (int n : sizes) {
        benchmark::RegisterBenchmark("BM_SaveAddressFile", BM_SaveAddressFile)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_VcardExport", BM_VcardExport)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_VcardExportFirst", BM_VcardExportFirst)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    ZkTimesByName reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n| addresses | save the address file (floor) | vCard export, UIDs known | first vCard export |\n"
                "|---|---|---|---|\n");
    for (int n : sizes) {
        const std::string a = "/" + std::to_string(n);
        // Each figure is keyed by name and argument, such as "BM_VcardExport/10000".
        const double floor = reporter.ms["BM_SaveAddressFile" + a];
        const double known = reporter.ms["BM_VcardExport" + a];
        const double first = reporter.ms["BM_VcardExportFirst" + a];
        std::printf("| %d | %.1f ms | %.1f ms = %.2f x floor | %.1f ms = %.2f x floor |\n", n, floor, known,
                    known / floor, first, first / floor);
    }

    // Memory: the growth of the resident size over one export of the largest book (loaded
    // before), first and with the UIDs known, beside the files the export reads and writes.
    const int n = sizes[sizeof sizes / sizeof *sizes - 1];
    // The book is loaded before measuring, so its load is not part of the growth.
    CompactRows& rows = book(n);
    const std::vector<long> all = everyRow(rows.rowCount());
    long growth[2] = {0, 0};
    for (int known = 0; known < 2; ++known) {
        // Writing 5 to clear_refs resets the peak resident size, so VmHWM minus VmRSS is the
        // growth over one export. In the first pass mem-UIDs.csv does not exist yet; the second
        // pass finds it.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long base = zkStatusKb("VmRSS:");
        (void)agdVcardExport::write(path("mem.vcf"), rows, all, path("mem-UIDs.csv"));
        growth[known] = zkStatusKb("VmHWM:") - base;
    }
    // File sizes are printed in megabytes of 1,000,000 bytes.
    const auto mb = [](const wxString& file) { return (double)wxFileName::GetSize(file).GetValue() / 1e6; };
    std::printf("\n%d addresses: the resident size grows by %.0f MB over the first export, %.0f MB with the "
                "UIDs known; the files: address file %.0f MB, vCard file %.0f MB, UID file %.0f MB; "
                "the whole process at most %.0f MB during the second (load average %s)\n",
                n, growth[0] / 1e3, growth[1] / 1e3, mb(path("adr" + std::to_string(n) + ".csv")),
                mb(path("mem.vcf")), mb(path("mem-UIDs.csv")), zkStatusKb("VmHWM:") / 1e3,
                zkLoadAverage().c_str());
    // The cached rows are freed before the directory is removed, and the exit status reports
    // whether the removal worked.
    books.clear();
    std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
