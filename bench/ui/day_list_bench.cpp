// The day list filled from the appointment file: one day, one month and the whole file
// (its first screen, and every row at once),
// and one appointment entered into a full list (show and sort), as ratios to reading the
// file from the system's cache as `cat` does, measured in the same run. Needs an X display (Xvfb).
//
//   xvfb-run -a ./build/bench/day_list_bench [--benchmark_min_time=...]
#include "appointments/data/date_text.h"
#include "base/rows_in_memory.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"
#include "appointments/ui/appointment_list.h"

#include "support/appointment_generator.h"
#include "support/read_floor.h"
#include "support/window_bench.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const int sizes[] = {10000, 200000, 1000000};
std::string root;
wxPanel* panel = nullptr;
std::map<int, agdTFu*> helpers;

std::string dirOf(int n) { return root + "/d" + std::to_string(n); }
std::string fileOf(int n) { return dirOf(n) + "/Termine/Meine/Termine.csv"; }

// The data set generator's file: 35 appointments a working day, the last in 2027.
void makeFile(int n)
{
    zkGenerateAppointments(n, fileOf(n));
}

agdTFu* use(int n)
{
    tF = helpers[n];
    return tF;
}

void BM_ReadBytes(benchmark::State& state)
{
    const int n = (int)state.range(0);
    // From the system's cache, as `cat` reads it.
    for (auto _ : state)
        benchmark::DoNotOptimize(zkCat(fileOf(n)));
}

// Keys of the first minute of `first` and the last minute of `last`.
void range(wxString& from, wxString& to, const wxDateTime& first, const wxDateTime& last)
{
    getSorStr(from, first, false);
    getSorStr(to, last, true);
}

void BM_LoadDay(benchmark::State& state)
{
    const int n = (int)state.range(0);
    use(n);
    agdTeLi list(panel, 20, 500);
    wxString from, to;
    // A day that every size holds.
    const wxDateTime mid(15, wxDateTime::Jun, 2027);
    range(from, to, mid, mid);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.loadList(from, to));
    state.counters["rows"] = list.GetItemCount();
}

void BM_LoadMonth(benchmark::State& state)
{
    const int n = (int)state.range(0);
    use(n);
    agdTeLi list(panel, 20, 500);
    wxString from, to;
    const wxDateTime mid(1, wxDateTime::Jun, 2027);
    range(from, to, mid, wxDateTime(30, wxDateTime::Jun, 2027));
    for (auto _ : state)
        benchmark::DoNotOptimize(list.loadList(from, to));
    state.counters["rows"] = list.GetItemCount();
}

// The same month into a plain table: the file code alone.
void BM_LoadMonthTable(benchmark::State& state)
{
    const int n = (int)state.range(0);
    use(n);
    agdRowsInMemory table(11);
    wxString from, to;
    const wxDateTime mid(1, wxDateTime::Jun, 2027);
    range(from, to, mid, wxDateTime(30, wxDateTime::Jun, 2027));
    for (auto _ : state)
        benchmark::DoNotOptimize(tF->file->readTeLi(from, to, &table, ';'));
    state.counters["rows"] = table.rowCount();
}

// The day list over the whole file's range; `indexed`: with every line of the range a row at
// once (the program spreads this over the time it is idle after the first screen).
void loadAll(benchmark::State& state, bool indexed)
{
    const int n = (int)state.range(0);
    use(n);
    agdTeLi list(panel, 20, 500);
    wxString from, to;
    range(from, to, wxDateTime(1, wxDateTime::Jan, 2010), wxDateTime(31, wxDateTime::Dec, 2099));
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.loadList(from, to));
        if (indexed)
            list.reach(-1);
    }
    state.counters["rows"] = list.GetItemCount();
}

void BM_LoadAll(benchmark::State& state) { loadAll(state, false); }
void BM_LoadAllIndexed(benchmark::State& state) { loadAll(state, true); }

// One new appointment shown in a list that holds the whole file: the row is set and the
// list sorted once.
void BM_InsLineIntoAll(benchmark::State& state)
{
    const int n = (int)state.range(0);
    use(n);
    agdTeLi list(panel, 20, 500);
    wxString from, to;
    range(from, to, wxDateTime(1, wxDateTime::Jan, 2010), wxDateTime(31, wxDateTime::Dec, 2099));
    list.loadList(from, to);
    wxArrayString rec;
    rec.Add("01.06.2027 12:34");
    rec.Add("01.06.2027 13:00");
    for (int i = 2; i < 11; ++i)
        rec.Add("neu");
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.insLine(&rec, false));
        state.PauseTiming();
        for (long r = 0; r < list.rowCount(); ++r) {
            if (list.getCell(r, 2) == "neu") {
                list.Select(r);
                wxString unused;
                list.delLine(unused);
                break;
            }
        }
        state.ResumeTiming();
    }
}

void args(benchmark::internal::Benchmark* b)
{
    for (int n : sizes)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReadBytes)->Apply(args);
BENCHMARK(BM_LoadDay)->Apply(args);
BENCHMARK(BM_LoadMonth)->Apply(args);
BENCHMARK(BM_LoadMonthTable)->Apply(args);
BENCHMARK(BM_LoadAll)->Apply(args)->Iterations(1);
BENCHMARK(BM_LoadAllIndexed)->Apply(args)->Iterations(1);
BENCHMARK(BM_InsLineIntoAll)->Apply(args)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return zkRunWithWindows(argc, argv, wxSize(1000, 600), [](wxPanel* p) {
        char tmpl[] = "/tmp/zkbench-XXXXXX";
        root = mkdtemp(tmpl);
        for (int n : sizes) {
            makeFile(n);
            helpers[n] = new agdTFu(wxString::FromUTF8(dirOf(n).c_str()));
        }
        panel = p;
        benchmark::RunSpecifiedBenchmarks();
        tF = nullptr;
        for (auto& h : helpers)
            delete h.second;
        wxFileName::Rmdir(wxString::FromUTF8(root.c_str()), wxPATH_RMDIR_RECURSIVE);
    });
}
