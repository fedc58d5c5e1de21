// Load and save of the address file (bench/support/data_set.h, 1,000 / 100,000 / 300,000
// addresses) through the row seam, as ratios to floors measured in the same run
// (bench/support/read_floor.h): reading the file from the system's cache as `cat` does, an
// awk scan of its "Name" column on bytes, and writing the bytes once with the flush to disk
// on a synced file system; and the peak memory of one load and one save, as a multiple of the file size.
//
//   address_file_bench [--benchmark_min_time=...]
#include "address/data/address_fields.h"
#include "address/data/line_reader.h"
#include "address/data/address_book.h"
#include "address/data/address_file.h"
#include "address/data/rows_utf8.h"
#include "base/rows.h"
#include "base/rows_in_memory.h"
#include "base/settings.h"
#include "base/app_context.h"
#include "base/utf8.h"
#include "support/compact_rows.h"
#include "support/data_set.h"
#include "support/read_floor.h"
#include "support/run_figures.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int sizes[] = {1000, 100000, 300000};
std::string dir;

wxString filePath(int n) { return wxString::FromUTF8((dir + "/adr" + std::to_string(n) + ".csv").c_str()); }

// Takes every cell and keeps none: the cost of the file code alone.
class NullRows : public agdRows
{
public:
    explicit NullRows(int columns) : cols(columns) {}
    int columnCount() const override { return cols; }
    long rowCount() const override { return rows; }
    void deleteAllRows() override { rows = 0; }
    long appendRow() override { return rows++; }
    void setCell(long, int, const wxString& text) override { chars += text.length(); }
    wxString getCell(long, int) const override { return wxString(); }
    void setRowData(long, long) override {}
    long getRowData(long) const override { return 0; }

    int cols;
    long rows = 0;
    size_t chars = 0;
};

std::string readBytes(const wxString& path)
{
    std::string out;
    FILE* f = std::fopen(path.fn_str(), "rb");
    if (!f)
        return out;
    std::fseek(f, 0, SEEK_END);
    out.resize((size_t)std::ftell(f));
    std::rewind(f);
    size_t got = std::fread(&out[0], 1, out.size(), f);
    out.resize(got);
    std::fclose(f);
    return out;
}

agdFile& theFile()
{
    static agdFile* f = [] {
        agdFile* file = new agdFile(new agdConf);
        agdAD->file = file;
        return file;
    }();
    return *f;
}

void BM_ReadFloor(benchmark::State& state)
{
    // From the system's cache, as `cat` reads it.
    const std::string path(filePath((int)state.range(0)).fn_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(zkCat(path));
}

// A scan of the file for the names that "finde" looks for (column 8, "Name").
void BM_AwkFloor(benchmark::State& state)
{
    const std::string cmd = zkAwkNamesShell(std::string(filePath((int)state.range(0)).fn_str())) + " > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("awk failed");
}

// Reading and decoding the lines without splitting them: what any reader of the text pays.
void BM_Lines(benchmark::State& state)
{
    const wxString path = filePath((int)state.range(0));
    for (auto _ : state) {
        agdLineReader reader;
        reader.open(path);
        wxString line;
        size_t chars = 0;
        while (reader.next(line))
            chars += line.length();
        benchmark::DoNotOptimize(chars);
    }
}

void BM_WriteFloor(benchmark::State& state)
{
    const std::string bytes = readBytes(filePath((int)state.range(0)));
    const std::string target = dir + "/floor.csv";
    for (auto _ : state) {
        // On a synced file system: no earlier write's flush goes with this one.
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size())
            state.SkipWithError("write");
        ::fsync(fd);
        ::close(fd);
    }
}

template <class Rows>
void BM_Load(benchmark::State& state)
{
    const wxString path = filePath((int)state.range(0));
    Rows rows(agdAddressColumns);
    agdFile& file = theFile();
    file.list = &rows;
    for (auto _ : state)
        file.readCSVFile(&path);
    if (rows.rowCount() != state.range(0))
        state.SkipWithError("wrong row count");
    file.list = nullptr;
}

// The address book's own rows, as "speichern" writes them.
void BM_Save(benchmark::State& state)
{
    agdAddressBook rows;
    agdFile& file = theFile();
    file.list = &rows;
    const wxString path = filePath((int)state.range(0));
    file.readCSVFile(&path);
    const wxString target = wxString::FromUTF8((dir + "/save.csv").c_str());
    for (auto _ : state) {
        const agdResult saved = file.saveCSVFile(&target);
        if (!saved.done() || saved.count() != state.range(0))
            state.SkipWithError("save failed");
    }
    file.list = nullptr;
}

void registerAll()
{
    for (int n : sizes) {
        benchmark::RegisterBenchmark("BM_ReadFloor", BM_ReadFloor)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AwkFloor", BM_AwkFloor)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Lines", BM_Lines)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Load<NullRows>", BM_Load<NullRows>)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Load<CompactRows>", BM_Load<CompactRows>)->Arg(n)->Unit(benchmark::kMillisecond);
        // A table of strings is 13 times the file: not at the largest size.
        if (n < 300000)
            benchmark::RegisterBenchmark("BM_Load<agdRowsInMemory>", BM_Load<agdRowsInMemory>)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_WriteFloor", BM_WriteFloor)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Save", BM_Save)->Arg(n)->Unit(benchmark::kMillisecond);
    }
}

// Peak memory that one load or save adds, in KiB; `held`: what the loaded rows keep. Measured in a fresh process of this
// program, so that memory freed earlier in this one cannot hide it.
long peakKb(const std::string& kind, const wxString& path, long* held)
{
    char self[4096];
    ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return -1;
    self[len] = 0;
    const std::string cmd = std::string(self) + " --peak " + kind + " '" + std::string(path.fn_str()) + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    long kb = -1;
    if (std::fscanf(p, "%ld %ld", &kb, held) != 2)
        kb = -1;
    pclose(p);
    return kb;
}

// The child's side of peakKb: "load-null" (the file code alone), "load-compact" (rows kept
// as the address list keeps them) or "save" (from such rows).
int peakChild(const std::string& kind, const wxString& path)
{
    agdFile& file = theFile();
    CompactRows rows(agdAddressColumns);
    NullRows none(agdAddressColumns);
    if (kind == "save") {
        file.list = &rows;
        file.readCSVFile(&path);
    }
    file.list = kind == "load-null" ? (agdRows*)&none : (agdRows*)&rows;
    // The peak starts again from what the process holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = zkStatusKb("VmRSS:");
    long held = 0;
    if (kind == "save") {
        const wxString target = path + ".out";
        (void)file.saveCSVFile(&target);
    } else {
        file.readCSVFile(&path);
        held = zkStatusKb("VmRSS:") - base;
    }
    std::printf("%ld %ld\n", zkStatusKb("VmHWM:") - base, held);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (argc == 4 && std::string(argv[1]) == "--peak")
        return peakChild(argv[2], wxString::FromUTF8(argv[3]));
    char tmpl[] = "/tmp/zkbench-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    dir = tmpl;
    theFile();
    for (int n : sizes)
        if (!zkdata::writeFile(std::string(filePath(n).fn_str()), zkAddressText(n)))
            return 1;

    benchmark::Initialize(&argc, argv);
    registerAll();
    ZkTimesByName reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n| addresses | file MB | awk scan | read + decode lines | load, file code alone | load into compact rows "
                "| load into a table of strings | save (safe write) | peak of load: file code / compact rows | compact rows hold "
                "| peak of save |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int n : sizes) {
        const std::string a = "/" + std::to_string(n);
        const double readFloor = reporter.ms["BM_ReadFloor" + a];
        const double writeFloor = reporter.ms["BM_WriteFloor" + a];
        const double awk = reporter.ms["BM_AwkFloor" + a];
        const double lines = reporter.ms["BM_Lines" + a];
        const double loadN = reporter.ms["BM_Load<NullRows>" + a];
        const double loadC = reporter.ms["BM_Load<CompactRows>" + a];
        const double loadT = reporter.ms["BM_Load<agdRowsInMemory>" + a];
        const double save = reporter.ms["BM_Save" + a];
        const wxString path = filePath(n);
        const double fileKb = readBytes(path).size() / 1024.0;
        long held = 0, ignored = 0;
        const long nullPeak = peakKb("load-null", path, &ignored);
        const long compactPeak = peakKb("load-compact", path, &held);
        const long savePeak = peakKb("save", path, &ignored);
        char table[64] = "-";
        if (loadT > 0)
            std::snprintf(table, sizeof table, "%.1f ms = %.0f x read", loadT, loadT / readFloor);
        std::printf("| %d | %.1f | %.1f ms | %.1f ms = %.1f x read | %.1f ms = %.1f x read = %.2f x awk "
                    "| %.1f ms = %.1f x read = %.2f x awk | %s | %.1f ms = %.2f x write+fsync "
                    "| %.2f / %.2f x file | %.2f x file | %.2f x file |\n",
                    n, fileKb / 1024, awk, lines, lines / readFloor, loadN, loadN / readFloor, loadN / awk, loadC,
                    loadC / readFloor, loadC / awk, table, save, save / writeFloor, nullPeak / fileKb,
                    compactPeak / fileKb, held / fileKb, savePeak / fileKb);
    }
    std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
