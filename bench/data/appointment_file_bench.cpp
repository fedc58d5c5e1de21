// Appointment file: every query and update against the floor measured in the same run
// (reading the file's bytes once; reading them and writing them once with fsync), at
// 10,000, 50,000 and 200,000 appointments. Afterwards every operation runs once more in a
// fresh process of its own to measure its peak memory.
//
//   appointment_file_bench [google benchmark flags]       the table
//   appointment_file_bench --peak <op> <n> <dir>          one operation, prints its peak RSS in KiB

#include "address/data/address_file.h"
#include "base/settings.h"
#include "base/app_context.h"
#include "appointments/data/date_text.h"
#include "base/row_table.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_helper.h"

#include "support/appointment_generator.h"
#include "support/best_run_reporter.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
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

const int sizes[] = {10000, 50000, 200000};
const char* const ops[] = {"readTeLi", "readTeWDay", "readTFLi", "saveTeLi", "saveCopyLi", "delTeM"};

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
    agdF->file->setDB(wxString::FromUTF8(dataDirFor(n)));
}

// --- the operations, as the windows call them ---

wxString key(const char* start) { return getSorStr(wxString(start)); }

void opReadTeLi()
{
    agdRowTable list(11);
    wxString from, to;
    const wxDateTime day(15, wxDateTime::Jun, 2020);
    getSorStr(from, day, false);
    getSorStr(to, day, true);
    tF->file->readTeLi(from, to, &list, ';');
    benchmark::DoNotOptimize(list.rowCount());
}

void opReadTeWDay()
{
    wxArrayString keys;
    for (int d = 15; d <= 21; ++d) {
        const unsigned base = agdKeyOf(2020, 6, d, 0, 0);
        keys.Add(wxString::Format("%u", base));
        for (int h = 7; h <= 20; ++h)
            keys.Add(wxString::Format("%u", base + h * 100));
    }
    keys.Add(wxString::Format("%u", agdSortNumber("21.06.2020 00:00") + 10000));
    benchmark::DoNotOptimize(tF->file->readTeWDay(&keys, ';'));
}

void opReadTFLi()
{
    agdRowTable list(3);
    benchmark::DoNotOptimize(tF->file->readTFLi("01.06.2020 00:00", "01.07.2020 00:00", &list, ';'));
}

void opSaveTeLi()
{
    wxArrayString r;
    for (const char* f : {"15.06.2020 10:00", "15.06.2020 11:00", "Neu", "", "", "", "", "", "", "", ""})
        r.Add(f);
    if (!tF->file->saveTeLi(key("15.06.2020 10:00"), &r, true, ';').done())
        abort();
}

void opSaveCopyLi()
{
    wxArrayString copies;
    for (int d = 0; d < 10; ++d)
        copies.Add(wxString::Format("%02d.06.2020 09:00;%02d.06.2020 10:00;Kopie;;;;;;;;;\r\n", 16 + d, 16 + d));
    if (!tF->file->saveCopyLi(&copies, ';').done())
        abort();
}

void opDelTeM()
{
    if (tF->file->delTeM(key("17.06.2020 11:00"), false, ';').failed())
        abort();
}

void (*const opFns[])() = {opReadTeLi, opReadTeWDay, opReadTFLi, opSaveTeLi, opSaveCopyLi, opDelTeM};

// --- floors ---

std::string readAll(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    struct stat st;
    fstat(fd, &st);
    std::string s((size_t)st.st_size, '\0');
    size_t got = 0;
    while (got < s.size()) {
        const ssize_t r = read(fd, &s[got], s.size() - got);
        if (r <= 0)
            break;
        got += (size_t)r;
    }
    close(fd);
    return s;
}

void floorRead(int n) { benchmark::DoNotOptimize(readAll(csvFor(n)).size()); }

void floorReadWrite(int n)
{
    const std::string s = readAll(csvFor(n));
    const std::string out = csvFor(n) + ".floor";
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
    agdF->file = new agdFile(new agdConf);
    agdF->conf = agdF->file->conf;
    tF = new agdTFu(wxString());
}

int peakMode(const std::string& op, int n)
{
    setUpContext();
    useDataDir(n);
    restore(n);
    const long before = peakKiB();
    if (op == "floorRead")
        floorRead(n);
    else if (op == "floorReadWrite")
        floorReadWrite(n);
    else
        for (size_t i = 0; i < sizeof ops / sizeof *ops; ++i)
            if (op == ops[i])
                opFns[i]();
    printf("%ld %ld\n", before, peakKiB());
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
        zkGenerateAppointments(n, copyFor(n));
        wxFileName::Mkdir(wxString::FromUTF8(dataDirFor(n) + "/Termine/Meine"), 0777, wxPATH_MKDIR_FULL);
        restore(n);
        struct stat st;
        stat(csvFor(n).c_str(), &st);
        fileSize[n] = (long)st.st_size;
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
        benchmark::RegisterBenchmark(("floorReadWrite" + sfx).c_str(), [n](benchmark::State& s) {
            useDataDir(n);
            restore(n);
            for (auto _ : s)
                floorReadWrite(n);
        })->Apply(setup);
        for (size_t i = 0; i < sizeof ops / sizeof *ops; ++i) {
            benchmark::RegisterBenchmark((std::string(ops[i]) + sfx).c_str(), [n, i](benchmark::State& s) {
                useDataDir(n);
                restore(n);
                for (auto _ : s)
                    opFns[i]();
            })->Apply(setup);
        }
    }
    benchmark::Initialize(&argc, argv);
    ZkBestRuns rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    // Peak memory: each operation once in a fresh process.
    std::map<std::string, long> peak, base;
    for (int n : sizes)
        for (const std::string op : {"floorRead", "floorReadWrite", "readTeLi", "readTeWDay", "readTFLi",
                                     "saveTeLi", "saveCopyLi", "delTeM"}) {
            const std::string cmd = "'" + std::string(argv[0]) + "' --peak " + op + " " + std::to_string(n)
                                    + " '" + root + "'";
            FILE* p = popen(cmd.c_str(), "r");
            long before = 0, after = 0;
            if (p && fscanf(p, "%ld %ld", &before, &after) == 2)
                peak[op + "/" + std::to_string(n)] = after, base[op + "/" + std::to_string(n)] = before;
            if (p)
                pclose(p);
        }

    // "extra" is the peak minus what the process held before the operation (program,
    // libraries, settings): the memory the operation itself needed.
    printf("\n| appointments | file MB | operation | ms | floor | ratio | peak RSS MB | extra / file |\n");
    printf("|---:|---:|---|---:|---|---:|---:|---:|\n");
    auto row = [&](int n, const std::string& name, const std::string& label, const char* floorName,
                   double ratio) {
        const std::string k = name + "/" + std::to_string(n);
        const double mb = fileSize[n] / 1048576.0;
        const double extra = (peak[k] - base[k]) / 1024.0;
        char r[32] = "";
        if (floorName[0])
            snprintf(r, sizeof r, "%.2f", ratio);
        printf("| %d | %.1f | %s | %.2f | %s | %s | %.1f | %.2f |\n", n, mb, label.c_str(), rep.ms[k],
               floorName, r, peak[k] / 1024.0, extra / mb);
    };
    for (int n : sizes) {
        const std::string sfx = "/" + std::to_string(n);
        const double fr = rep.ms["floorRead" + sfx], frw = rep.ms["floorReadWrite" + sfx];
        row(n, "floorRead", "read bytes once (floor)", "", 0);
        row(n, "floorReadWrite", "read, write, fsync (floor)", "", 0);
        for (size_t i = 0; i < sizeof ops / sizeof *ops; ++i) {
            const bool update = i >= 3;
            row(n, ops[i], ops[i], update ? "read+write" : "read", rep.ms[ops[i] + sfx] / (update ? frw : fr));
        }
    }
    const std::string cleanup = "rm -rf '" + root + "'";
    if (system(cleanup.c_str()) != 0)
        return 1;
    return 0;
}
