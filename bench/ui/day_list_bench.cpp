// The day list filled from the appointment file: one day, one month and the whole file,
// and one appointment entered into a full list (show and sort), as ratios to reading the
// file's bytes once, measured in the same run. Needs an X display (Xvfb).
//
//   xvfb-run -a ./build/bench/day_list_bench [--benchmark_min_time=...]
#include "appointments/data/date_text.h"
#include "base/row_table.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_helper.h"
#include "appointments/ui/appointment_list.h"

#include "support/window_bench.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int sizes[] = {10000, 50000, 200000};
std::string root;
wxPanel* panel = nullptr;
std::map<int, agdTFu*> helpers;

std::string dirOf(int n) { return root + "/d" + std::to_string(n); }
std::string fileOf(int n) { return dirOf(n) + "/Termine/Meine/Termine.csv"; }

// n appointments from 1 January 2020 on, about 25 a day between 07:00 and 19:00,
// in key order (the order the program keeps the file in).
void makeFile(int n)
{
    wxFileName::Mkdir(wxString::FromUTF8((dirOf(n) + "/Termine/Meine").c_str()), 0777,
                      wxPATH_MKDIR_FULL);
    std::mt19937 rng(4711);
    std::ofstream out(fileOf(n), std::ios::binary);
    out << "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;Bemerkung;\r\n";
    wxDateTime day(1, wxDateTime::Jan, 2020);
    int made = 0;
    while (made < n) {
        std::vector<int> minutes;
        for (int i = 0; i < 25 && made + (int)minutes.size() < n; ++i)
            minutes.push_back(7 * 60 + (int)(rng() % (12 * 60)));
        std::sort(minutes.begin(), minutes.end());
        for (int m : minutes) {
            const wxDateTime at(day.GetDay(), day.GetMonth(), day.GetYear(), m / 60, m % 60);
            const std::string von(strTi(at).utf8_str());
            const std::string bis(strTi(at + wxTimeSpan::Minutes(30)).utf8_str());
            out << agdSortNumber(strTi(at)) << ";" << von << ";" << bis << ";Termin "
                << made << ";Herr M\xc3\xbcller;X;B\xc3\xbcro;K\xc3\xb6ln;50667;Hauptstra\xc3\x9f" "e "
                << (rng() % 200) << ";DE;Bemerkung;\r\n";
            ++made;
        }
        day.Add(wxDateSpan::Day());
    }
}

agdTFu* use(int n)
{
    tF = helpers[n];
    return tF;
}

void BM_ReadBytes(benchmark::State& state)
{
    const int n = (int)state.range(0);
    for (auto _ : state) {
        std::ifstream in(fileOf(n), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        benchmark::DoNotOptimize(s.str().size());
    }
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
    // A day in the middle of the file.
    const wxDateTime mid = wxDateTime(1, wxDateTime::Jan, 2020) + wxDateSpan::Days(n / 50);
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
    const wxDateTime mid = wxDateTime(1, wxDateTime::Jan, 2020) + wxDateSpan::Days(n / 50);
    range(from, to, mid, mid + wxDateSpan::Month());
    for (auto _ : state)
        benchmark::DoNotOptimize(list.loadList(from, to));
    state.counters["rows"] = list.GetItemCount();
}

// The same month into a plain table: the file code alone.
void BM_LoadMonthTable(benchmark::State& state)
{
    const int n = (int)state.range(0);
    use(n);
    agdRowTable table(11);
    wxString from, to;
    const wxDateTime mid = wxDateTime(1, wxDateTime::Jan, 2020) + wxDateSpan::Days(n / 50);
    range(from, to, mid, mid + wxDateSpan::Month());
    for (auto _ : state)
        benchmark::DoNotOptimize(tF->file->readTeLi(from, to, &table, ';'));
    state.counters["rows"] = table.rowCount();
}

void BM_LoadAll(benchmark::State& state)
{
    const int n = (int)state.range(0);
    use(n);
    agdTeLi list(panel, 20, 500);
    wxString from, to;
    range(from, to, wxDateTime(1, wxDateTime::Jan, 2010), wxDateTime(31, wxDateTime::Dec, 2099));
    for (auto _ : state)
        benchmark::DoNotOptimize(list.loadList(from, to));
    state.counters["rows"] = list.GetItemCount();
}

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
    rec.Add("01.06.2021 12:34");
    rec.Add("01.06.2021 13:00");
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
