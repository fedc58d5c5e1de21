// Appointment file: every query and update against the floor measured in the same run
// (bench/support/read_floor.h: reading the file from the system's cache as `cat` does;
// halving the file to the day's lines and reading them as `look` does; writing as many
// bytes as the file holds with fsync on a file system synced first), at 10,000, 200,000 and 1,000,000 appointments
// of the data set generator (35 a working day up to 2027). The loops measure a query
// repeated while the file stays unchanged; afterwards every operation runs once more in a
// fresh process of its own, as the first query after start, for its time and peak memory.
//
//   appointment_file_bench [google benchmark flags]       the table
//   appointment_file_bench --peak <op> <n> <dir>          one operation, prints its peak RSS
//                                                         in KiB and its time in ms

#include "address/data/address_file.h"
#include "base/settings.h"
#include "base/app_context.h"
#include "appointments/data/date_text.h"
#include "base/rows_in_memory.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"

#include "appointments/data/lazy_rows.h"

#include "support/best_run_reporter.h"
#include "support/data_set.h"
#include "support/read_floor.h"
#include "support/run_figures.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const int sizes[] = {10000, 200000, 1000000};
const char* const ops[] = {"readTeLi", "readTeLiMonth", "treadOneT", "readTeWDay", "readTFLi",
                           "readTeLiAll", "readCSVFile", "saveTeLi", "saveCopyLi", "delTeM"};
const size_t firstUpdate = 7;

std::string root;

std::string dataDirFor(int n) { return root + "/daten" + std::to_string(n); }
std::string csvFor(int n) { return dataDirFor(n) + "/Termine/Meine/Termine.csv"; }
std::string copyFor(int n) { return root + "/original" + std::to_string(n) + ".csv"; }

void restore(int n)
{
    const std::string cmd = "cp '" + copyFor(n) + "' '" + csvFor(n) + "'";
    if (system(cmd.c_str()) != 0)
        abort();
}

void useDataDir(int n)
{
    agdAD->file->setDB(wxString::FromUTF8(dataDirFor(n)));
}

// --- the operations, as the windows call them ---

wxString key(const char* start) { return getSorStr(wxString(start)); }

// Rows that keep the file's text, as the day list does.
struct LineTable : agdTLazyRowTarget
{
    agdTLazyRows lines;
    int columnCount() const override { return 11; }
    long rowCount() const override { return lines.count(); }
    void deleteAllRows() override { lines.clear(); }
    long appendRow() override { return lines.addOwn(11); }
    void setCell(long r, int c, const wxString& t) override { lines.setCell(r, c, t, 11); }
    wxString getCell(long r, int c) const override { return lines.cell(r, c); }
    void setRowData(long r, long d) override { lines.setData(r, d); }
    long getRowData(long r) const override { return lines.data(r); }
    agdTLazyRows& lineRows() override { return lines; }
};

void opReadTeLi()
{
    LineTable list;
    wxString from, to;
    const wxDateTime day(15, wxDateTime::Jun, 2027);
    getSorStr(from, day, false);
    getSorStr(to, day, true);
    tF->file->readTeLi(from, to, &list, ';');
    benchmark::DoNotOptimize(list.rowCount());
}

void opReadTeLiMonth()
{
    LineTable list;
    tF->file->readTeLi(key("01.06.2027 00:00"), key("30.06.2027 23:59"), &list, ';');
    benchmark::DoNotOptimize(list.rowCount());
}

void opTreadOneT()
{
    wxArrayString fields;
    benchmark::DoNotOptimize(tF->file->treadOneT(key("15.06.2027 12:00"), &fields, ';'));
}

void opReadTeLiAll()
{
    LineTable list;
    tF->file->readTeLi(key("01.01.2010 00:00"), key("31.12.2099 23:59"), &list, ';');
    benchmark::DoNotOptimize(list.rowCount());
}

void opReadCSVFile()
{
    // What "Alle Termine" reads before its first screen: the rows of a tall window.
    agdTLazyRows lines;
    benchmark::DoNotOptimize(tF->file->readCSVFile(wxString(), &lines, true, ';', 200));
}

void opReadTeWDay()
{
    wxArrayString keys;
    for (int d = 14; d <= 20; ++d) {
        const unsigned base = agdKeyOf(2027, 6, d, 0, 0);
        keys.Add(wxString::Format("%u", base));
        for (int h = 7; h <= 20; ++h)
            keys.Add(wxString::Format("%u", base + h * 100));
    }
    keys.Add(wxString::Format("%u", agdSortNumber("20.06.2027 00:00") + 10000));
    benchmark::DoNotOptimize(tF->file->readTeWDay(&keys, ';'));
}

void opReadTFLi()
{
    agdRowsInMemory list(3);
    benchmark::DoNotOptimize(tF->file->readTFLi("01.06.2027 00:00", "01.07.2027 00:00", &list, ';'));
}

void opSaveTeLi()
{
    wxArrayString r;
    for (const char* f : {"15.06.2027 10:00", "15.06.2027 11:00", "Neu", "", "", "", "", "", "", "", ""})
        r.Add(f);
    if (!tF->file->saveTeLi(key("15.06.2027 10:00"), &r, true, ';').done())
        abort();
}

void opSaveCopyLi()
{
    wxArrayString copies;
    for (int d = 0; d < 10; ++d)
        copies.Add(wxString::Format("%02d.06.2027 09:00;%02d.06.2027 10:00;Kopie;;;;;;;;;\r\n", 16 + d, 16 + d));
    if (!tF->file->saveCopyLi(&copies, ';').done())
        abort();
}

void opDelTeM()
{
    if (tF->file->delTeM(key("17.06.2027 11:00"), false, ';').failed())
        abort();
}

void (*const opFns[])() = {opReadTeLi, opReadTeLiMonth, opTreadOneT, opReadTeWDay, opReadTFLi,
                           opReadTeLiAll, opReadCSVFile, opSaveTeLi, opSaveCopyLi, opDelTeM};

// --- floors ---

std::string readAll(const std::string& path) { return zkReadAll(path); }

void floorRead(int n) { benchmark::DoNotOptimize(zkCat(csvFor(n))); }

std::map<int, bool> changed;   // the file is not the original any more

// Floor of a day or month query: halving the file to its first line, then its lines read
// (as `look` does).
void readLines(int n, const char* from, const char* until)
{
    benchmark::DoNotOptimize(zkLookMs(csvFor(n), key(from).ToStdString(), key(until).ToStdString()));
}

void floorDayLines(int n) { readLines(n, "15.06.2027 00:00", "16.06.2027 00:00"); }
void floorMonthLines(int n) { readLines(n, "01.06.2027 00:00", "01.07.2027 00:00"); }

// Floor of an update: as many bytes as the file holds written and flushed, on a file
// system synced first (outside the time where the caller pauses it).
std::map<int, std::string> original;
void floorWriteFsync(int n)
{
    const std::string out = csvFor(n) + ".floor";
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string& s = original[n];
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t w = write(fd, s.data() + done, s.size() - done);
        if (w <= 0)
            abort();
        done += (size_t)w;
    }
    fsync(fd);
    close(fd);
}

long peakKiB()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

void setUpContext()
{
    agdAD->file = new agdFile(new agdConf);
    agdF->conf = agdAD->file->conf;
    tF = new agdTFu(wxString());
}

int peakMode(const std::string& op, int n)
{
    setUpContext();
    useDataDir(n);
    restore(n);
    if (op == "floorWriteFsync")
        original[n] = readAll(csvFor(n));
    if (op == "floorRead")
        zkCat(csvFor(n));   // warm, as every figure of the table
    sync();
    const long before = peakKiB();
    const auto t0 = std::chrono::steady_clock::now();
    if (op == "floorRead")
        floorRead(n);
    else if (op == "floorDayLines")
        floorDayLines(n);
    else if (op == "floorMonthLines")
        floorMonthLines(n);
    else if (op == "floorWriteFsync")
        floorWriteFsync(n);
    else
        for (size_t i = 0; i < sizeof ops / sizeof *ops; ++i)
            if (op == ops[i])
                opFns[i]();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    printf("%ld %ld %.3f\n", before, peakKiB(), ms);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (argc == 5 && std::string(argv[1]) == "--peak") {
        root = argv[4];
        wxSetEnv("HOME", wxString::FromUTF8(root));
        wxSetEnv("XDG_CONFIG_HOME", wxString::FromUTF8(root + "/config"));
        return peakMode(argv[2], atoi(argv[3]));
    }

    char tmpl[] = "/tmp/zk-tbench-XXXXXX";
    root = mkdtemp(tmpl);
    wxSetEnv("HOME", wxString::FromUTF8(root));
    wxSetEnv("XDG_CONFIG_HOME", wxString::FromUTF8(root + "/config"));
    wxFileName::Mkdir(wxString::FromUTF8(root + "/config"), 0700, wxPATH_MKDIR_FULL);
    setUpContext();

    std::map<int, long> fileSize;
    for (int n : sizes) {
        if (!zkdata::writeFile(copyFor(n), zkAppointmentText(n)))
            abort();
        wxFileName::Mkdir(wxString::FromUTF8(dataDirFor(n) + "/Termine/Meine"), 0777, wxPATH_MKDIR_FULL);
        restore(n);
        struct stat st;
        stat(csvFor(n).c_str(), &st);
        fileSize[n] = (long)st.st_size;
        original[n] = readAll(csvFor(n));
    }

    // The best of five repetitions: the machine is shared, and a figure disturbed by a
    // neighbour is only ever slower.
    const auto setup = zkBestOfFive;
    for (int n : sizes) {
        const std::string sfx = "/" + std::to_string(n);
        benchmark::RegisterBenchmark(("floorRead" + sfx).c_str(), [n](benchmark::State& s) {
            useDataDir(n);
            restore(n);
            for (auto _ : s)
                floorRead(n);
        })->Apply(setup);
        benchmark::RegisterBenchmark(("floorDayLines" + sfx).c_str(), [n](benchmark::State& s) {
            useDataDir(n);
            restore(n);
            for (auto _ : s)
                floorDayLines(n);
        })->Apply(setup);
        benchmark::RegisterBenchmark(("floorMonthLines" + sfx).c_str(), [n](benchmark::State& s) {
            useDataDir(n);
            restore(n);
            for (auto _ : s)
                floorMonthLines(n);
        })->Apply(setup);
        benchmark::RegisterBenchmark(("floorWriteFsync" + sfx).c_str(), [n](benchmark::State& s) {
            useDataDir(n);
            restore(n);
            for (auto _ : s) {
                s.PauseTiming();
                sync();
                s.ResumeTiming();
                floorWriteFsync(n);
            }
        })->Apply(setup);
        for (size_t i = 0; i < sizeof ops / sizeof *ops; ++i) {
            benchmark::RegisterBenchmark((std::string(ops[i]) + sfx).c_str(), [n, i](benchmark::State& s) {
                useDataDir(n);
                // A query is repeated on a file that stays unchanged (the first query after
                // start is measured on its own below); an update starts from the original.
                if (i >= firstUpdate || changed[n]) {
                    restore(n);
                    changed[n] = i >= firstUpdate;
                    usleep(50000);   // the copy is kept once a change cannot go unseen
                }
                if (i < firstUpdate)
                    opFns[i]();
                for (auto _ : s) {
                    if (i >= firstUpdate) {
                        // An update flushes its file: no earlier write's flush goes with it.
                        s.PauseTiming();
                        sync();
                        s.ResumeTiming();
                    }
                    opFns[i]();
                }
            })->Apply(setup);
        }
    }
    benchmark::Initialize(&argc, argv);
    ZkBestRuns rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    // Peak memory: each operation once in a fresh process.
    std::map<std::string, long> peak, base;
    std::map<std::string, double> first;
    std::vector<std::string> all = {"floorRead", "floorDayLines", "floorMonthLines", "floorWriteFsync"};
    all.insert(all.end(), std::begin(ops), std::end(ops));
    for (int n : sizes)
        for (const std::string& op : all) {
            const std::string cmd = "'" + std::string(argv[0]) + "' --peak " + op + " " + std::to_string(n)
                                    + " '" + root + "'";
            FILE* p = popen(cmd.c_str(), "r");
            long before = 0, after = 0;
            double ms = 0;
            const std::string k = op + "/" + std::to_string(n);
            if (p && fscanf(p, "%ld %ld %lf", &before, &after, &ms) == 3)
                peak[k] = after, base[k] = before, first[k] = ms;
            if (p)
                pclose(p);
        }

    // "extra" is the peak minus what the process held before the operation (program,
    // libraries, settings): the memory the operation itself needed.
    // "repeated": the best loop time (the file unchanged between queries); "first": the
    // operation once in a fresh process, as the first query after start.
    printf("\nLoad average after the run: %s. Floors: floorRead reads the file from the system's cache "
           "(warm, as cat); floorDayLines / floorMonthLines halve the file to the lines and read them (as "
           "look); floorWriteFsync writes as many bytes with fsync on a synced file system.\n",
           zkLoadAverage().c_str());
    printf("\n| appointments | file MB | operation | repeated ms | first ms | floor | ratio repeated | ratio first | peak RSS MB | extra / file |\n");
    printf("|---:|---:|---|---:|---:|---|---:|---:|---:|---:|\n");
    auto row = [&](int n, const std::string& name, const std::string& floorName) {
        const std::string k = name + "/" + std::to_string(n), fk = floorName + "/" + std::to_string(n);
        const double mb = fileSize[n] / 1048576.0;
        const double extra = (peak[k] - base[k]) / 1024.0;
        char r[32] = "", f[32] = "";
        if (!floorName.empty() && rep.ms[fk] > 0)
            snprintf(r, sizeof r, "%.2f", rep.ms[k] / rep.ms[fk]);
        if (!floorName.empty() && first[fk] > 0)
            snprintf(f, sizeof f, "%.2f", first[k] / first[fk]);
        printf("| %d | %.1f | %s | %.2f | %.2f | %s | %s | %s | %.1f | %.2f |\n", n, mb, name.c_str(), rep.ms[k],
               first[k], floorName.c_str(), r, f, peak[k] / 1024.0, extra / mb);
    };
    for (int n : sizes) {
        row(n, "floorRead", "");
        row(n, "floorDayLines", "");
        row(n, "floorMonthLines", "");
        row(n, "floorWriteFsync", "");
        for (size_t i = 0; i < sizeof ops / sizeof *ops; ++i) {
            const std::string op = ops[i];
            const char* floorName = i >= firstUpdate ? "floorWriteFsync"
                                    : op == "readTeLi" || op == "treadOneT" ? "floorDayLines"
                                    : op == "readTeLiMonth"                 ? "floorMonthLines"
                                                                             : "floorRead";
            row(n, op, floorName);
        }
    }
    const std::string cleanup = "rm -rf '" + root + "'";
    if (system(cleanup.c_str()) != 0)
        return 1;
    return 0;
}
