// Reminder plan: a re-plan (what the timer and every change do) against the floor of
// reading that day's lines once, and against the day query the day list makes of the same
// day, at 1,000,000 appointments of the data set generator, all measured in the same run.
//
//   reminder_plan_bench [google benchmark flags]

#include "address/data/address_file.h"
#include "appointments/data/appointment_columns.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/date_text.h"
#include "appointments/data/reminder_plan.h"
#include "base/app_context.h"
#include "base/file_stamp.h"
#include "base/rows_in_memory.h"
#include "base/settings.h"

#include "support/best_run_reporter.h"
#include "support/data_set.h"
#include "support/read_floor.h"
#include "support/run_figures.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

const long appointments = 1000000;
std::string csv;
size_t dayFrom = 0, dayTo = 0;   // where the lines of 15.06.2027 lie

// The byte range of the lines whose keys lie in [first, last).
void findDay(const std::string& s)
{
    const std::string first = std::to_string(agdSortNumber("15.06.2027 00:00"));
    const std::string last = std::to_string(agdSortNumber("16.06.2027 00:00"));
    dayFrom = std::string::npos;
    dayTo = s.size();
    for (size_t p = 0; p < s.size();) {
        const size_t lf = s.find('\n', p);
        const size_t next = lf == std::string::npos ? s.size() : lf + 1;
        const std::string k = s.substr(p, 9);
        const bool data = !k.empty() && k[0] >= '0' && k[0] <= '9';
        if (dayFrom == std::string::npos && data && k >= first)
            dayFrom = p;
        if (data && k >= last) {
            dayTo = p;
            break;
        }
        p = next;
    }
    if (dayFrom == std::string::npos)
        dayFrom = dayTo;
}

// The floor: the day's lines read once, found by halving the sorted file as `look` does
// (a plain tool must find them too; their place is not known beforehand).
void floorDayLines()
{
    benchmark::DoNotOptimize(zkLookMs(csv, std::to_string(agdSortNumber("15.06.2027 00:00")),
                                      std::to_string(agdSortNumber("16.06.2027 00:00"))));
}

// The day's lines read at their place, known beforehand: no tool can do less.
void readDayLinesInPlace()
{
    const int fd = open(csv.c_str(), O_RDONLY);
    std::string s(dayTo - dayFrom, '\0');
    const ssize_t r = pread(fd, &s[0], s.size(), (off_t)dayFrom);
    close(fd);
    benchmark::DoNotOptimize(r);
}

// The day list's query of that day, into rows in memory as the plan reads them.
void dayQuery()
{
    agdRowsInMemory rows(agdTFieldCount);
    tF->file->readTeLi(std::to_string(agdSortNumber("15.06.2027 00:00")),
                       std::to_string(agdSortNumber("15.06.2027 23:59")), &rows, ';');
    benchmark::DoNotOptimize(rows.rowCount());
}

// A re-plan in a running program at 11:50 of a working day, lead time 15 minutes, as the
// reminder timer makes it: the file's stamp taken (what tells a change by another program
// later), then the plan.
void replan(agdRemindPlan& plan, long long now)
{
    const agdRemindSettings settings;
    wxString path;
    tF->file->keptPath(path);
    benchmark::DoNotOptimize(agdFileStamp::of(path).size);
    benchmark::DoNotOptimize(plan.plan(*tF->file, now, settings).next);
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    char tmpl[] = "/tmp/zk-rbench-XXXXXX";
    const std::string root = mkdtemp(tmpl);
    wxSetEnv("HOME", wxString::FromUTF8(root));
    wxSetEnv("XDG_CONFIG_HOME", wxString::FromUTF8(root + "/config"));
    wxFileName::Mkdir(wxString::FromUTF8(root + "/config"), 0700, wxPATH_MKDIR_FULL);
    const std::string dir = root + "/daten";
    if (!zkWriteDataSet(dir, appointments, 0))
        return 1;
    csv = dir + "/Termine/Meine/Termine.csv";
    findDay(zkReadAll(csv));

    agdAD->file = new agdFile(new agdConf);
    agdF->conf = agdAD->file->conf;
    agdAD->file->setDB(wxString::FromUTF8(dir));
    tF = new agdTFu(wxString::FromUTF8(dir));

    benchmark::RegisterBenchmark("floorDayLines", [](benchmark::State& s) {
        for (auto _ : s)
            floorDayLines();
    })->Apply(zkBestOfFive);
    benchmark::RegisterBenchmark("readDayLinesInPlace", [](benchmark::State& s) {
        for (auto _ : s)
            readDayLinesInPlace();
    })->Apply(zkBestOfFive);
    benchmark::RegisterBenchmark("dayQuery", [](benchmark::State& s) {
        for (auto _ : s)
            dayQuery();
    })->Apply(zkBestOfFive);
    benchmark::RegisterBenchmark("replan", [](benchmark::State& s) {
        agdRemindPlan plan;
        replan(plan, 202706151130LL);   // the first plan after start is another case
        long long now = 202706151150LL;
        for (auto _ : s)
            replan(plan, now);
    })->Apply(zkBestOfFive);

    benchmark::Initialize(&argc, argv);
    ZkBestRuns reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double floor = reporter.ms["floorDayLines"], inPlace = reporter.ms["readDayLinesInPlace"],
                 day = reporter.ms["dayQuery"], plan = reporter.ms["replan"];
    printf("\nfloor: the day's lines found by halving the sorted file and read, as `look` does; load average %s\n",
           zkLoadAverage().c_str());
    printf("\n| appointments | day's lines KB | floor ms | lines read in place ms | day query ms | re-plan ms | "
           "re-plan / floor | re-plan / day query |\n|---|---|---|---|---|---|---|---|\n");
    printf("| %ld | %.0f | %.3f | %.3f | %.3f | %.3f | %.1f | %.2f |\n", appointments,
           (dayTo - dayFrom) / 1024.0, floor, inPlace, day, plan, floor > 0 ? plan / floor : 0.0,
           day > 0 ? plan / day : 0.0);

    delete tF;
    tF = nullptr;
    delete agdAD->file;
    agdAD->file = nullptr;
    const std::string rm = "rm -rf '" + root + "'";
    return system(rm.c_str()) == 0 ? 0 : 1;
}
