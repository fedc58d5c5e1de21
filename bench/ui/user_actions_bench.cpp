// What the user does in the first minute, measured in the real program: every action
// runs in a process of its own that starts the program on a data set, waits until its
// window is drawn and idle, does the one action and waits until the window is idle
// again (pending events handled, everything drawn). So each figure is a first action
// after start, with nothing read before but what the start-up reads, as a user finds it.
//
// Floors are measured in the same repetition (bench/support/read_floor.h): reading the
// appointment file from the system's cache as `cat` does, finding the day's or month's
// lines by halving the file and reading them as `look` does, an awk scan of the address
// file's "Name" column on bytes, writing as many bytes as the file holds with the flush to
// disk on a synced file system, and zip -r of the data directory.
// Needs an X display (scripts/bench.sh runs it under Xvfb).
//   ./build-bench/bench/user_actions_bench --benchmark_filter='finde|speichern'
#include "support/program_runs.h"
#include "support/read_floor.h"
#include "support/run_figures.h"
#include "support/window_helpers.h"

#include "address/ui/address_list.h"
#include "address/ui/address_page.h"
#include "address/ui/list_panel.h"
#include "app/application.h"
#include "app/main_frame.h"
#include "appointments/data/copy_steps.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/date_text.h"
#include "appointments/ui/all_appointments.h"
#include "appointments/ui/store_typed.h"
#include "appointments/ui/calendar_page.h"
#include "appointments/ui/date_range.h"
#include "appointments/ui/day_list.h"
#include "appointments/ui/week_window.h"
#include "appointments/ui/window_book.h"
#include "base/app_context.h"
#include "ui/window_ids.h"

#include <benchmark/benchmark.h>
#include <wx/button.h>
#include <wx/ctrlsub.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <wx/eventfilter.h>
#include <wx/timer.h>

namespace {

// ---- the program side: one action in a started program -------------------------------

// Every dialog the action opens (the "done" notices) is answered at once with Ok.
class ZkAnswerOk : public wxModalDialogHook
{
protected:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};

// The day of the actions: a Wednesday within every data set.
const wxDateTime actionDay(10, wxDateTime::Mar, 2027);

// What the navigation panel does for its buttons: the range, then the window to front.
void showRange(swin which, wxDateTime from, wxDateTime to)
{
    agdDD->setDate(from, to);
    agdDD->showDate(which);
}

agdTeWin* dayList(agdFrame* frame)
{
    auto* page = dynamic_cast<agdTePan*>(frame->notebook()->GetPage(0));
    return dynamic_cast<agdTeWin*>(page->book()->GetPage(0));
}

agdLVLi* addressList(agdFrame* frame)
{
    return frame->adrPage()->listPanel();
}

void filterFor(agdFrame* frame, const wxString& pattern)
{
    agdLVLi* panel = addressList(frame);
    static_cast<wxTextCtrl*>(panel->FindWindow(ID_LV_FILTER))->ChangeValue(pattern);
    dynamic_cast<wxItemContainer*>(panel->FindWindow(ID_LV_COLUMN))->SetStringSelection("Name");
}

struct Action
{
    const char* name;
    std::function<void(agdFrame*)> prepare;   // not measured
    std::function<void(agdFrame*)> act;
};

std::vector<Action> actions()
{
    const wxDateTime monthStart(1, actionDay.GetMonth(), actionDay.GetYear());
    const wxDateTime monthEnd = wxDateTime(monthStart).SetToLastMonthDay();
    auto none = [](agdFrame*) {};
    auto toAddresses = [](agdFrame* frame) { frame->notebook()->SetSelection(1); };
    return {
        {"day", none, [](agdFrame*) { showRange(swinTe, actionDay, actionDay); }},
        {"month", none, [=](agdFrame*) { showRange(swinTe, monthStart, monthEnd); }},
        {"widest_day_list", none,
         [](agdFrame*) {
             showRange(swinTe, wxDateTime(1, wxDateTime::Jan, 2010), wxDateTime(31, wxDateTime::Dec, 2099));
         }},
        {"week", none, [](agdFrame*) { showRange(swinWo, actionDay, actionDay); }},
        {"free_slot_month", none,
         [](agdFrame*) {
             wxDateTime to = actionDay;
             to.Add(wxDateSpan(0, 1, 0, 0));
             showRange(swinFT, actionDay, to);
         }},
        {"alle_termine", none, [](agdFrame*) { showRange(swinAl, actionDay, actionDay); }},
        {"enter_one", none,
         [](agdFrame* frame) {
             agdStoreRequest request;
             for (const char* f : {"10.03.2027 12:05", "10.03.2027 12:35", "Neuer Termin",
                                   "Frau Gro\xc3\x9f", "N", "B\xc3\xbcro", "", "", "", "", ""})
                 request.record.Add(wxString::FromUTF8(f));
             if (agdMayStore(tF->file, request))
                 dayList(frame)->storeRecord(request);
         }},
        {"copy_ten", none,
         [](agdFrame* frame) {
             wxArrayString first;
             for (const char* f : {"10.03.2027 12:05", "10.03.2027 12:35", "Kopierter Termin", "", "", "",
                                   "", "", "", "", ""})
                 first.Add(wxString::FromUTF8(f));
             wxArrayString copies;
             copyStrings(first, tsxWeek, 10, ';', &copies);
             dayList(frame)->storeCopies(copies);
         }},
        // The tab "Adressen" the first time: its page is built and the address file read then.
        {"adressen_first_shown", none, toAddresses},
        {"finde", [=](agdFrame* frame) { toAddresses(frame); filterFor(frame, L"M\u00fcller"); },
         [](agdFrame* frame) { zkPress(addressList(frame), ID_LV_FIND); }},
        {"speichern_after_finde",
         [=](agdFrame* frame) {
             toAddresses(frame);
             filterFor(frame, L"M\u00fcller");
             zkPress(addressList(frame), ID_LV_FIND);
         },
         [](agdFrame* frame) { zkPress(addressList(frame), ID_LV_SORT); }},
        {"speichern_after_finde_all",
         [=](agdFrame* frame) {
             toAddresses(frame);
             filterFor(frame, "*");
             zkPress(addressList(frame), ID_LV_FIND);
         },
         [](agdFrame* frame) { zkPress(addressList(frame), ID_LV_SORT); }},
        {"backup", none,
         [](agdFrame* frame) {
             wxCommandEvent ev(wxEVT_MENU, ID_SAVEDATA);
             frame->GetEventHandler()->ProcessEvent(ev);
         }},
    };
}

// The program's own main loop runs the action: a timer moves from one step to the next
// once nothing has happened for a while (no event but the timer's own and idle time).
// The toolkit draws on its own clock, a few milliseconds after a window was changed, so
// the end of the action is its last event handled, its last paint included.
class ZkDriver : public wxEventFilter
{
public:
    using clock = std::chrono::steady_clock;

    ZkDriver(agdFrame* f, const Action& a) : frame(f), action(a)
    {
        wxEvtHandler::AddFilter(this);
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { step(); });
        timer.Start(2);
    }
    ~ZkDriver() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType t = event.GetEventType();
        // The first paint of a list is over when the next event comes: the first screen.
        if (listPainting) {
            listPainting = false;
            firstScreen = clock::now();
        }
        if (t == wxEVT_IDLE || t == wxEVT_UPDATE_UI || (t == wxEVT_TIMER && &static_cast<wxTimerEvent&>(event).GetTimer() == &timer))
            return Event_Skip;
        last = clock::now();
        if (t == wxEVT_PAINT && measuring) {
            // The rows a user watches: a list control, or a window inside one.
            wxWindow* w = wxDynamicCast(event.GetEventObject(), wxWindow);
            for (wxWindow* up = w; up; up = up->GetParent())
                if (wxDynamicCast(up, wxListCtrl)) {
                    ++paints[w];
                    listPainting = firstScreen == clock::time_point();
                    break;
                }
        }
        return Event_Skip;
    }

    double ms = -1;
    int mostPaints = 0;   // the most paint events one list window got: 1 when drawn once
    double firstMs = -1;  // until a list's first paint was over (its first screen)

private:
    void step()
    {
        if (!frame->IsShownOnScreen() || clock::now() - last < std::chrono::milliseconds(300))
            return;
        switch (phase++) {
        case 0:
            action.prepare(frame);
            last = clock::now();
            break;
        case 1:
            measuring = true;
            start = clock::now();
            action.act(frame);
            last = clock::now();
            break;
        default:
            timer.Stop();
            ms = std::chrono::duration<double, std::milli>(last - start).count();
            if (firstScreen != clock::time_point())
                firstMs = std::chrono::duration<double, std::milli>(firstScreen - start).count();
            for (const auto& p : paints)
                mostPaints = std::max(mostPaints, p.second);
            frame->Close(true);
        }
    }

    agdFrame* frame;
    const Action& action;
    wxTimer timer;
    int phase = 0;
    bool measuring = false;
    clock::time_point last = clock::now(), start, firstScreen;
    bool listPainting = false;
    std::map<wxObject*, int> paints;
};

// The child process: the program with one action; prints the milliseconds it took and
// the most paints of one window.
int runAction(int argc, char** argv, const std::string& name)
{
    const std::vector<Action> all = actions();
    const Action* action = nullptr;
    for (const Action& a : all)
        if (name == a.name)
            action = &a;
    if (!action)
        return 5;
    wxApp::SetInstance(new agdApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 3;
    ZkAnswerOk answers;
    answers.Register();
    agdFrame* frame = dynamic_cast<agdFrame*>(wxTheApp->GetTopWindow());
    if (!frame)
        return 4;
    double ms = -1;
    int paints = 0;
    double firstMs = -1;
    {
        ZkDriver driver(frame, *action);
        wxTheApp->OnRun();
        ms = driver.ms;
        paints = driver.mostPaints;
        firstMs = driver.firstMs;
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    if (ms < 0)
        return 6;
    std::printf("%.3f %d %.3f\n", ms, paints, firstMs);
    return 0;
}

// ---- the measuring side ------------------------------------------------------------

std::string self;
ZkDataSets* sets;


double commandFloor(const std::vector<std::string>& argv)
{
    return zkRunProgram(argv, {}).ms;
}

std::string keyText(const wxDateTime& d, int h, int m)
{
    return std::to_string(agdKeyOf(d.GetYear(), d.GetMonth() + 1, d.GetDay(), h, m));
}

void BM_Action(benchmark::State& state, std::string name)
{
    const auto& set = sets->get(state.range(0), state.range(1));
    const std::string appts = set.dir + "/Termine/Meine/Termine.csv";
    const std::string addrs = set.dir + "/Adressen/Adressen.csv";
    const std::string backups = set.dir + "-backups";
    std::string floorName = "cat_ms";
    std::function<double()> floor = [&] { return zkCatMs(appts); };
    if (name == "day" || name == "month") {
        floorName = name == "day" ? "day_lines_ms" : "month_lines_ms";
        const wxDateTime from = name == "day" ? actionDay : wxDateTime(1, actionDay.GetMonth(), actionDay.GetYear());
        const wxDateTime to = name == "day" ? actionDay : wxDateTime(from).SetToLastMonthDay();
        const std::string until = std::to_string(std::stol(keyText(to, 23, 59)) + 1);
        floor = [=] { return zkLookMs(appts, keyText(from, 0, 0), until); };
    } else if (name == "adressen_first_shown") {
        floor = [=] { return zkCatMs(addrs); };   // the address file from the cache
    } else if (name == "finde") {
        floorName = "awk_ms";
        floor = [=] { return commandFloor(zkAwkNames(addrs)); };
    } else if (name.rfind("speichern", 0) == 0) {
        floorName = "write_fsync_ms";
        floor = [=] { return zkWriteFsyncMs(addrs + ".floor", zkReadAll(addrs), zkReadAll(addrs).size()); };
    } else if (name == "enter_one" || name == "copy_ten") {
        floorName = "write_fsync_ms";
        floor = [=] { return zkWriteFsyncMs(appts + ".floor", zkReadAll(appts), zkReadAll(appts).size()); };
    } else if (name == "backup") {
        floorName = "zip_ms";
        floor = [=] {
            std::system(("rm -rf '" + backups + "'; mkdir -p '" + backups + "'").c_str());
            return commandFloor({"/usr/bin/zip", "-r", "-q", "-6", backups + "/floor.zip", set.dir});
        };
    }
    for (auto _ : state) {
        sets->writeSettings(set);
        if (name == "backup") {
            std::system(("rm -rf '" + backups + "'; mkdir -p '" + backups + "'").c_str());
            if (FILE* f = std::fopen((set.config + "/ZKP.conf").c_str(), "ab")) {
                std::fprintf(f, "sipath=%s\n", backups.c_str());
                std::fclose(f);
            }
        }
        // The files as the data set has them: the actions that write change them.
        const std::string apptsBefore = zkReadAll(appts), addrsBefore = zkReadAll(addrs);
        const double floorMs = floor();
        const ZkRun run = zkRunProgram({self, "--zk-action", name}, {"XDG_CONFIG_HOME=" + set.config});
        zkdata::writeFile(appts, apptsBefore);
        zkdata::writeFile(addrs, addrsBefore);
        const double ms = run.ok ? std::atof(run.out.c_str()) : 0;
        if (!run.ok || ms <= 0) {
            state.SkipWithError("the program did not do the action");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        state.counters[floorName] = floorMs;
        state.counters["x_floor"] = floorMs > 0 ? ms / floorMs : 0;
        state.counters["peak_MB"] = run.peakMB;
        // The most paint events one list got (its rows or header): 1 when drawn once.
        state.counters["paints"] = std::atoi(run.out.c_str() + run.out.find(' ') + 1);
        // Until the first screen of a list was drawn (the rest may follow while idle).
        const double firstMs = std::atof(run.out.c_str() + run.out.rfind(' ') + 1);
        if (firstMs > 0) {
            state.counters["first_screen"] = firstMs;
            state.counters["first_x_floor"] = floorMs > 0 ? firstMs / floorMs : 0;
        }
    }
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"appointments", "addresses"});
    b->Args({10000, 1000})->Args({200000, 100000})->Args({1000000, 300000});
    b->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime();
    b->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--zk-action") == 0) {
        int childArgc = 1;
        return runAction(childArgc, argv, argv[2]);
    }
    wxInitializer init;
    self = argv[0];
    if (self.find('/') == std::string::npos || self[0] != '/') {
        char real[4096];
        if (::realpath(argv[0], real))
            self = real;
    }
    benchmark::Initialize(&argc, argv);
    ZkDataSets data;
    sets = &data;
    for (const Action& a : actions())
        benchmark::RegisterBenchmark(a.name, BM_Action, std::string(a.name))->Apply(sizes);
    const std::string loadBefore = zkLoadAverage();
    ZkMedians medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();
    // The table of the README and docs/performance.md: per action and data set the median
    // time, its ratio to the floor of the same repetition, the floor and the peak memory.
    std::printf("\nFirst actions after start, medians of five; load average %s before, %s after\n\n",
                loadBefore.c_str(), zkLoadAverage().c_str());
    std::printf("| action | floor | 10,000 / 1,000 | 200,000 / 100,000 | 1,000,000 / 300,000 |\n");
    std::printf("|---|---|---|---|---|\n");
    const char* const argsOf[] = {"appointments:10000/addresses:1000", "appointments:200000/addresses:100000",
                                  "appointments:1000000/addresses:300000"};
    for (const Action& a : actions()) {
        const auto& runs = medians.byName[a.name];
        std::string floorName;
        for (const auto& run : runs)
            for (const auto& c : run.second.counters)
                if (c.first.size() > 3 && c.first.compare(c.first.size() - 3, 3, "_ms") == 0)
                    floorName = c.first;
        std::printf("| %s | %s |", a.name, floorName.c_str());
        for (const char* args : argsOf) {
            const auto it = runs.find(args);
            if (it == runs.end()) {
                std::printf(" – |");
                continue;
            }
            auto c = it->second.counters;
            std::printf(" %.1f ms = %.2f × %.1f ms; peak %.0f MB; paints %.0f", it->second.ms, c["x_floor"],
                        c[floorName], c["peak_MB"], c["paints"]);
            if (c["first_screen"] > 0)
                std::printf("; first screen %.1f ms = %.2f ×", c["first_screen"], c["first_x_floor"]);
            std::printf(" |");
        }
        std::printf("\n");
    }
    return 0;
}
