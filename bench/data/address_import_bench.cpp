// The import of a foreign CSV file ("Adressen importieren") at 10,000 and 100,000 records,
// as a ratio to the floor of reading the file's bytes once and splitting every line at its
// separators; and the peak memory of one import, against the file's size plus what the
// imported rows hold. Two damaged files as well: 3 million lines ended by a lone CR
// (24 MB) and one line of 50 MB.
//
//   address_import_bench [--benchmark_min_time=...]
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/address_import.h"
#include "address/data/csv_records.h"
#include "base/app_context.h"
#include "base/settings.h"
#include "support/compact_rows.h"
#include "support/data_set.h"
#include "support/read_floor.h"
#include "support/run_figures.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const int sizes[] = {10000, 100000};
std::string dir;

std::string filePath(const std::string& name) { return dir + "/" + name; }
std::string sizedName(long n) { return "import" + std::to_string(n) + ".csv"; }

// The address data set as another program's export: its own 20 columns, all mapped.
short map[agdImportMapSize];
void mapAll()
{
    int k = 0;
    for (; k + 1 < agdAddressColumns; ++k)
        map[k] = (short)((k + 2) * 100 + k + 2);
    map[k] = 0;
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

// Reading the bytes once and splitting every line into its fields (where each begins and
// ends): no reader of the file can do less.
size_t readAndSplit(const std::string& path)
{
    // Into memory in use, as a reader's buffer is.
    static std::string reused;
    const size_t size = zkReadInto(path, reused);
    const char* p = reused.data();
    const char* end = p + size;
    std::vector<std::pair<const char*, size_t>> fields;
    size_t count = 0;
    // Lines end at LF, CR LF or a lone CR; the next of each is looked up once it is passed.
    auto find = [&](const char* from, char c) {
        const char* at = static_cast<const char*>(std::memchr(from, c, (size_t)(end - from)));
        return at ? at : end;
    };
    const char* nextLF = find(p, '\n');
    const char* nextCR = find(p, '\r');
    while (p < end) {
        if (nextLF < p)
            nextLF = find(p, '\n');
        if (nextCR < p)
            nextCR = find(p, '\r');
        const char* lineEnd = nextCR < nextLF ? nextCR : nextLF;
        fields.clear();
        const char* f = p;
        for (const char* s; (s = static_cast<const char*>(std::memchr(f, ';', (size_t)(lineEnd - f)))); f = s + 1)
            fields.emplace_back(f, (size_t)(s - f));
        fields.emplace_back(f, (size_t)(lineEnd - f));
        count += fields.size();
        p = lineEnd + (lineEnd + 1 < end && lineEnd[0] == '\r' && lineEnd[1] == '\n' ? 2 : 1);
    }
    return count;
}

// Takes the rows and keeps none: what the import itself costs.
class NullRows : public agdRows, public agdUtf8Rows
{
public:
    explicit NullRows(int) {}
    int columnCount() const override { return agdAddressColumns; }
    long rowCount() const override { return rows; }
    void deleteAllRows() override { rows = 0; }
    long appendRow() override { return rows++; }
    void setCell(long, int, const wxString&) override {}
    wxString getCell(long, int) const override { return wxString(); }
    void setRowData(long, long) override {}
    long getRowData(long) const override { return 0; }
    long appendUtf8Row(const agdUtf8Cell* cells, int count, long) override
    {
        for (int i = 0; i < count; ++i)
            bytes += cells[i].n;
        return rows++;
    }
    void rowsAppended() override {}
    long rows = 0;
    size_t bytes = 0;
};

long importInto(agdRows& rows, const std::string& path)
{
    agdFile& file = theFile();
    file.maxrow = 1;
    agdCsvRecords in(';');
    if (!in.open(wxString::FromUTF8(path.c_str())))
        return -1;
    const agdResult r = agdImportRecords(in, map, rows, file);
    return r.done() ? r.count() : -1;
}

void BM_ReadSplitFloor(benchmark::State& state, std::string name)
{
    const std::string path = filePath(name);
    for (auto _ : state)
        benchmark::DoNotOptimize(readAndSplit(path));
}

template <class Rows>
void BM_Import(benchmark::State& state, std::string name, long records)
{
    const std::string path = filePath(name);
    for (auto _ : state) {
        Rows rows(agdAddressColumns);
        const long added = importInto(rows, path);
        if (records >= 0 && added != records)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.rowCount());
    }
}

// Peak memory of one import in a fresh process, in KiB, and what the rows hold afterwards.
long peakKb(const std::string& path, long* held)
{
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return -1;
    self[len] = 0;
    const std::string cmd = std::string(self) + " --peak '" + path + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    long kb = -1;
    if (std::fscanf(p, "%ld %ld", &kb, held) != 2)
        kb = -1;
    pclose(p);
    return kb;
}

int peakChild(const std::string& path)
{
    theFile();
    CompactRows rows(agdAddressColumns);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = zkStatusKb("VmRSS:");
    importInto(rows, path);   // the file is closed again when it returns
    const long held = zkStatusKb("VmRSS:") - base;
    std::printf("%ld %ld\n", zkStatusKb("VmHWM:") - base, held);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    mapAll();
    if (argc == 3 && std::string(argv[1]) == "--peak")
        return peakChild(argv[2]);
    char tmpl[] = "/tmp/zkbench-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    dir = tmpl;
    theFile();
    for (int n : sizes)
        if (!zkdata::writeFile(filePath(sizedName(n)), zkAddressText(n)))
            return 1;
    // Damaged files from the wild: a spreadsheet's lone CRs, a file that never ends a line.
    {
        std::string loneCR = "Name;Ort\r";
        for (long i = 0; loneCR.size() < 24u * 1000 * 1000; ++i)
            loneCR += "Nr " + std::to_string(1000 + i % 9000) + "\r";
        std::string oneLine = "Name;Ort\r\n";
        oneLine.reserve(50u * 1000 * 1000 + 16);
        while (oneLine.size() < 50u * 1000 * 1000)
            oneLine += "Meier Hans;Bonn;";
        if (!zkdata::writeFile(filePath("lone-cr.csv"), loneCR)
            || !zkdata::writeFile(filePath("one-line.csv"), oneLine))
            return 1;
    }

    benchmark::Initialize(&argc, argv);
    std::vector<std::string> names;
    for (int n : sizes)
        names.push_back(sizedName(n));
    names.push_back("lone-cr.csv");
    names.push_back("one-line.csv");
    for (const std::string& name : names) {
        const long records = name.compare(0, 6, "import") == 0 ? std::atol(name.c_str() + 6) : -1;
        const int runs = records < 0 ? 2 : 0;
        auto floor = benchmark::RegisterBenchmark(("floor/" + name).c_str(), BM_ReadSplitFloor, name);
        auto alone = benchmark::RegisterBenchmark(("alone/" + name).c_str(), BM_Import<NullRows>, name, records);
        auto kept = benchmark::RegisterBenchmark(("kept/" + name).c_str(), BM_Import<CompactRows>, name, records);
        for (auto* b : {floor, alone, kept}) {
            b->Unit(benchmark::kMillisecond);
            if (runs)
                b->Iterations(runs);
        }
    }
    ZkTimesByName reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ms = [&](const std::string& key) {
        for (const auto& r : reporter.ms)
            if (r.first.compare(0, key.size(), key) == 0)
                return r.second;
        return 0.0;
    };

    std::printf("\n| file | MB | read + split | import, rows kept by no one | import into compact rows "
                "| peak of import | rows hold | peak / (file + rows) |\n|---|---|---|---|---|---|---|---|\n");
    for (const std::string& name : names) {
        const std::string path = filePath(name);
        const double fileKb = zkReadAll(path).size() / 1024.0;
        const double floor = ms("floor/" + name);
        const double alone = ms("alone/" + name);
        const double kept = ms("kept/" + name);
        long held = 0;
        const long peak = peakKb(path, &held);
        std::printf("| %s | %.1f | %.1f ms | %.1f ms = %.2f x floor | %.1f ms = %.2f x floor | %.1f MB | %.1f MB | %.2f |\n",
                    name.c_str(), fileKb / 1024, floor, alone, alone / floor, kept, kept / floor, peak / 1024.0,
                    held / 1024.0, peak / (fileKb + (held > 0 ? held : 0)));
    }
    std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
