// Load and save of the address file through the row seam, as ratios to reading and to
// writing (with flush) the same file's bytes once, measured in the same run; and the
// peak memory of one load and one save, as a multiple of the file size.
//
//   address_file_bench [--benchmark_min_time=...]
#include "address/data/address_fields.h"
#include "address/data/line_reader.h"
#include "address/data/address_file.h"
#include "base/report_rows.h"
#include "base/row_table.h"
#include "base/settings.h"
#include "base/app_context.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int sizes[] = {10000, 100000};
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

std::vector<std::string> makeRow(std::mt19937& rng, int number)
{
    static const char* const firms[] = {"M\xc3\xbcller GmbH", "Schmidt & S\xc3\xb6hne", "B\xc3\xa4" "ckerei Wei\xc3\x9f",
                                        "Meier; Partner", "Kontor \"Nord\"", ""};
    static const char* const names[] = {"Anna", "J\xc3\xbcrgen", "Fran\xc3\xa7oise", "Klaus", "Zo\xc3\xab"};
    static const char* const streets[] = {"Hauptstra\xc3\x9f" "e", "Am Markt", "Lindenweg", "Gartenstra\xc3\x9f" "e"};
    std::vector<std::string> r(20);
    r[0] = std::string(agdRefText(number, "ARN").utf8_str());
    r[1] = rng() % 4 ? "" : "M";
    r[2] = "Kunde";
    r[3] = firms[rng() % 6];
    r[5] = rng() % 2 ? "Herr" : "Frau";
    r[6] = names[rng() % 5];
    r[7] = "Name" + std::to_string(rng() % 100000);
    r[8] = streets[rng() % 4];
    r[9] = std::to_string(1 + rng() % 200);
    r[10] = std::to_string(10000 + rng() % 89999);
    r[11] = "Ort" + std::to_string(rng() % 1000);
    r[12] = "Deutschland";
    r[13] = "post" + std::to_string(number) + "@example.org";
    r[14] = "0" + std::to_string(100000000 + rng() % 899999999);
    if (rng() % 5 == 0)
        r[19] = "Zeile eins\nZeile zwei";
    return r;
}

void fillTable(agdRowTable& t, int n)
{
    std::mt19937 rng(42);
    t.deleteAllRows();
    for (int i = 1; i <= n; ++i) {
        std::vector<wxString> cells;
        for (const std::string& s : makeRow(rng, i))
            cells.push_back(wxString::FromUTF8(s.c_str()));
        t.appendRow(cells, i);
    }
}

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
        agdF->file = file;
        return file;
    }();
    return *f;
}

void BM_ReadFloor(benchmark::State& state)
{
    const wxString path = filePath((int)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(readBytes(path));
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

void BM_Save(benchmark::State& state)
{
    agdRowTable rows(agdAddressColumns);
    fillTable(rows, (int)state.range(0));
    agdFile& file = theFile();
    file.list = &rows;
    const wxString target = wxString::FromUTF8((dir + "/save.csv").c_str());
    for (auto _ : state) {
        const agdResult saved = file.saveCSVFile(&target);
        if (!saved.done() || saved.count() != state.range(0))
            state.SkipWithError("save failed");
    }
    file.list = nullptr;
}

BENCHMARK(BM_ReadFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Load, NullRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Load, agdRowTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Keeps every run's time per iteration by name, for the ratio table.
class Collect : public benchmark::ConsoleReporter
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

long statusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, strlen(key), key) == 0)
            return std::atol(line.c_str() + strlen(key));
    return 0;
}

// Peak memory that one load or save adds, in KiB. Measured in a fresh process of this
// program, so that memory freed earlier in this one cannot hide it.
long peakKb(const std::string& kind, const wxString& path)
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
    if (std::fscanf(p, "%ld", &kb) != 1)
        kb = -1;
    pclose(p);
    return kb;
}

// The child's side of peakKb.
int peakChild(const std::string& kind, const wxString& path)
{
    agdFile& file = theFile();
    agdRowTable table(agdAddressColumns);
    NullRows none(agdAddressColumns);
    if (kind == "save") {
        file.list = &table;
        file.readCSVFile(&path);
    }
    file.list = kind == "load-null" ? (agdRows*)&none : (agdRows*)&table;
    // The peak starts again from what the process holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = statusKb("VmRSS:");
    if (kind == "save") {
        const wxString target = path + ".out";
        (void)file.saveCSVFile(&target);
    } else {
        file.readCSVFile(&path);
    }
    std::printf("%ld\n", statusKb("VmHWM:") - base);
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
    for (int n : sizes) {
        agdRowTable t(agdAddressColumns);
        fillTable(t, n);
        std::string text = theFile().csvText(t);
        std::ofstream(std::string(filePath(n).fn_str()), std::ios::binary).write(text.data(), (std::streamsize)text.size());
    }

    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n| addresses | file MB | read + decode lines | load, file code alone | load into a table of strings | save | "
                "peak memory of load, file code / with table | of save |\n|---|---|---|---|---|---|---|---|\n");
    for (int n : sizes) {
        const std::string a = "/" + std::to_string(n);
        const double readFloor = reporter.ms["BM_ReadFloor" + a];
        const double writeFloor = reporter.ms["BM_WriteFloor" + a];
        const double lines = reporter.ms["BM_Lines" + a];
        const double loadC = reporter.ms["BM_Load<NullRows>" + a];
        const double loadT = reporter.ms["BM_Load<agdRowTable>" + a];
        const double save = reporter.ms["BM_Save" + a];
        const wxString path = filePath(n);
        const double fileKb = readBytes(path).size() / 1024.0;
        const long loadPeak = peakKb("load-null", path);
        const long tablePeak = peakKb("load-table", path);
        const long savePeak = peakKb("save", path);
        std::printf("| %d | %.1f | %.1f ms = %.1f x read | %.1f ms = %.1f x read | %.1f ms = %.1f x read | %.1f ms = %.2f x write+fsync "
                    "| %.2f / %.2f x file | %.2f x file |\n",
                    n, fileKb / 1024, lines, lines / readFloor, loadC, loadC / readFloor, loadT, loadT / readFloor, save,
                    save / writeFloor, loadPeak / fileKb, tablePeak / fileKb, savePeak / fileKb);
    }
    std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
