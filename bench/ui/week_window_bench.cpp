// The week grid filled from the appointment file (rows 07:00-20:00 in slots of 60 and of
// 15 minutes, a week in the middle of the file), as ratios to reading the file's bytes
// once, measured in the same run, at 10,000, 200,000 and 1,000,000 appointments; and a
// month of appointments whose subjects are 1,000 characters long (the cells must not grow
// with the text). Needs an X display (Xvfb).
//
//   xvfb-run -a ./build/bench/week_window_bench [--benchmark_filter=...]
#include "appointments/data/appointment_context.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/date_text.h"
#include "appointments/data/week_slots.h"
#include "appointments/ui/date_range.h"
#include "appointments/ui/week_grid.h"
#include "base/file_bytes.h"

#include "support/appointment_generator.h"
#include "support/best_run_reporter.h"
#include "support/read_floor.h"
#include "support/window_bench.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const int sizes[] = {10000, 200000, 1000000};
std::string root;
wxPanel* panel = nullptr;
std::map<int, agdTFu*> helpers;
std::map<int, wxDateTime> middle;   // a day in the middle of each file

// The file of long subjects: LONG stands for its size in the maps.
const int LONG = 0;

std::string dirOf(int n) { return root + "/d" + std::to_string(n); }
std::string fileOf(int n) { return dirOf(n) + "/Termine/Meine/Termine.csv"; }

// The data set generator's file (35 appointments a working day, the last in 2027); the
// week measured is one of June 2027, which every size holds.
void makeFile(int n)
{
    zkGenerateAppointments(n, fileOf(n));
    middle[n] = wxDateTime(16, wxDateTime::Jun, 2027);
}

// June 2027, 35 appointments on every day from 07:00 on, 20 minutes apart, each with a
// subject of 1,000 characters.
void makeLongFile()
{
    wxFileName::Mkdir(wxString::FromUTF8((dirOf(LONG) + "/Termine/Meine").c_str()), 0777,
                      wxPATH_MKDIR_FULL);
    std::string subject;
    while (subject.size() < 1000)
        subject += "Besprechung mit allen Beteiligten ";
    subject.resize(1000);
    std::ofstream out(fileOf(LONG), std::ios::binary);
    out << "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;Bemerkung;\r\n";
    for (int day = 1; day <= 30; ++day)
        for (int k = 0; k < 35; ++k) {
            const int m = 7 * 60 + 20 * k;
            char von[32], bis[32];
            std::snprintf(von, sizeof von, "%02d.06.2027 %02d:%02d", day, m / 60, m % 60);
            std::snprintf(bis, sizeof bis, "%02d.06.2027 %02d:%02d", day, (m + 15) / 60, (m + 15) % 60);
            out << agdKeyOf(2027, 6, day, m / 60, m % 60) << ';' << von << ';' << bis << ';'
                << subject << ";;;;;;;;\r\n";
        }
    middle[LONG] = wxDateTime(16, wxDateTime::Jun, 2027);
}

void readBytes(benchmark::State& state, int n)
{
    // From the system's cache, as `cat` reads it.
    for (auto _ : state)
        benchmark::DoNotOptimize(zkCat(fileOf(n)));
}

// The file code alone: the query behind the cells, for the same week.
void readWeek(benchmark::State& state, int n)
{
    tF = helpers[n];
    wxDateTime monday;
    agdDD->getMonday(middle[n], monday);
    const wxDateTime::Tm tm = monday.GetTm();
    const agdStartParts parts{tm.year, tm.mon + 1, tm.mday, 0, 0};
    const std::vector<int> rows = agdSlotStarts(7 * 60, 20 * 60, 60);
    for (auto _ : state) {
        wxArrayString bounds;
        agdWeekBounds(parts, rows, 7 * 60, 60, &bounds);
        benchmark::DoNotOptimize(tF->file->readTeWDay(&bounds, ';'));
    }
}

// "neu lesen": the cells of one week, the headings every other time.
void showWeek(benchmark::State& state, int n, int slot)
{
    tF = helpers[n];
    agdWoGrid grid(panel, 608);
    grid.setTRows(wxDateTime(1, wxDateTime::Jan, 2012, 7, 0),
                  wxDateTime(1, wxDateTime::Jan, 2012, 20, 0), slot);
    const wxDateTime weeks[2] = {middle[n], middle[n] + wxDateSpan::Week()};
    int k = 0;
    for (auto _ : state)
        grid.showData(weeks[k++ % 2]);
    state.counters["filled"] = grid.GetCellValue(1, 0).empty() ? 0 : 1;
}

// Registers the runs, runs them and prints the table of ratios.
void report()
{
    for (int n : sizes) {
        const std::string sfx = "/" + std::to_string(n);
        benchmark::RegisterBenchmark(("readBytes" + sfx).c_str(),
                                     [n](benchmark::State& s) { readBytes(s, n); })->Apply(zkBestOfFive);
        benchmark::RegisterBenchmark(("readTeWDay" + sfx).c_str(),
                                     [n](benchmark::State& s) { readWeek(s, n); })->Apply(zkBestOfFive);
        for (int slot : {60, 15})
            benchmark::RegisterBenchmark(("week" + std::to_string(slot) + sfx).c_str(),
                                         [n, slot](benchmark::State& s) { showWeek(s, n, slot); })
                ->Apply(zkBestOfFive);
    }
    benchmark::RegisterBenchmark("readBytes/long", [](benchmark::State& s) { readBytes(s, LONG); })
        ->Apply(zkBestOfFive);
    for (int slot : {60, 15})
        benchmark::RegisterBenchmark(("week" + std::to_string(slot) + "/long").c_str(),
                                     [slot](benchmark::State& s) { showWeek(s, LONG, slot); })
            ->Apply(zkBestOfFive);
    ZkBestRuns best;
    benchmark::RunSpecifiedBenchmarks(&best);
    std::printf("\nappointments  read bytes  readTeWDay  week (60 min)  week (15 min)\n");
    for (int n : sizes) {
        auto at = [&](const char* f) { return best.ms[std::string(f) + "/" + std::to_string(n)]; };
        const double floor = at("readBytes");
        std::printf("%12d  %7.2f ms  %6.2f ms (%.1fx)  %6.2f ms (%.1fx)  %6.2f ms (%.1fx)\n", n, floor,
                    at("readTeWDay"), floor > 0 ? at("readTeWDay") / floor : 0.0,
                    at("week60"), floor > 0 ? at("week60") / floor : 0.0,
                    at("week15"), floor > 0 ? at("week15") / floor : 0.0);
    }
    const double floor = best.ms["readBytes/long"];
    std::printf("\n1,050 appointments of June 2027, subjects of 1,000 characters:\n"
                "  read bytes %.2f ms, week (60 min) %.2f ms (%.1fx), week (15 min) %.2f ms (%.1fx)\n",
                floor, best.ms["week60/long"], floor > 0 ? best.ms["week60/long"] / floor : 0.0,
                best.ms["week15/long"], floor > 0 ? best.ms["week15/long"] / floor : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    return zkRunWithWindows(argc, argv, wxSize(1000, 800), [](wxPanel* p) {
        panel = p;
        char tmpl[] = "/tmp/zkbench-XXXXXX";
        root = mkdtemp(tmpl);
        for (int n : sizes) {
            makeFile(n);
            helpers[n] = new agdTFu(wxString::FromUTF8(dirOf(n).c_str()));
        }
        makeLongFile();
        helpers[LONG] = new agdTFu(wxString::FromUTF8(dirOf(LONG).c_str()));
        agdDD = new agdDateData(nullptr);   // week days and Mondays, as the page provides them
        report();
        tF = nullptr;
        delete agdDD;
        agdDD = nullptr;
        for (auto& h : helpers)
            delete h.second;
        wxFileName::Rmdir(wxString::FromUTF8(root.c_str()), wxPATH_RMDIR_RECURSIVE);
    });
}
