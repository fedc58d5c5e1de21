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

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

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
        agdF->file = file;
        return file;
    }();
    return *f;
}

// Reading the bytes once and finding every line end and separator: no reader of the file
// can do less.
size_t readAndSplit(const std::string& path)
{
    const std::string bytes = zkReadAll(path);
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    size_t fields = 0;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', (size_t)(end - p)));
        const char* lineEnd = eol ? eol : end;
        for (const char* s = p; (s = static_cast<const char*>(std::memchr(s, ';', (size_t)(lineEnd - s)))); ++s)
            ++fields;
        ++fields;
        p = lineEnd + 1;
    }
    return fields;
}

long importInto(CompactRows& rows, const std::string& path)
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

void BM_Import(benchmark::State& state, std::string name, long records)
{
    const std::string path = filePath(name);
    for (auto _ : state) {
        CompactRows rows(agdAddressColumns);
        const long added = importInto(rows, path);
        if (records >= 0 && added != records)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.rowCount());
    }
}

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
    const long base = statusKb("VmRSS:");
    importInto(rows, path);   // the file is closed again when it returns
    const long held = statusKb("VmRSS:") - base;
    std::printf("%ld %ld\n", statusKb("VmHWM:") - base, held);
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
    for (int n : sizes) {
        benchmark::RegisterBenchmark(("BM_ReadSplitFloor/" + std::to_string(n)).c_str(), BM_ReadSplitFloor, sizedName(n))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Import/" + std::to_string(n)).c_str(), BM_Import, sizedName(n), (long)n)
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* damaged : {"lone-cr.csv", "one-line.csv"}) {
        benchmark::RegisterBenchmark((std::string("BM_ReadSplitFloor/") + damaged).c_str(), BM_ReadSplitFloor,
                                     std::string(damaged))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Import/") + damaged).c_str(), BM_Import, std::string(damaged),
                                     -1L)
            ->Unit(benchmark::kMillisecond)->Iterations(2);
    }
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n| file | MB | read + split | import | import / floor | peak of import | rows hold "
                "| peak / (file + rows) |\n|---|---|---|---|---|---|---|---|\n");
    std::vector<std::string> names;
    for (int n : sizes)
        names.push_back(sizedName(n));
    names.push_back("lone-cr.csv");
    names.push_back("one-line.csv");
    for (const std::string& name : names) {
        const std::string path = filePath(name);
        const double fileKb = zkReadAll(path).size() / 1024.0;
        const double floor = reporter.ms["BM_ReadSplitFloor/" + (name.compare(0, 6, "import") == 0 ? name.substr(6, name.size() - 10) : name)];
        const double import = reporter.ms["BM_Import/" + (name.compare(0, 6, "import") == 0 ? name.substr(6, name.size() - 10) : name)];
        long held = 0;
        const long peak = peakKb(path, &held);
        std::printf("| %s | %.1f | %.1f ms | %.1f ms | %.2f | %.1f MB | %.1f MB | %.2f |\n", name.c_str(),
                    fileKb / 1024, floor, import, import / floor, peak / 1024.0, held / 1024.0,
                    peak / (fileKb + (held > 0 ? held : 0)));
    }
    std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
