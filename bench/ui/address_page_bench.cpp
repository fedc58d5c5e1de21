// The address list with a large address book (bench/support/data_set.h): loading it into
// the list control, "finde" over the names, and "speichern" (sort and save) with few and
// with all rows selected. Every figure is measured until the window is idle — pending
// events, paints and the list's idle-time layout all done — and comes with the floors
// of the same run: reading the file from the system's cache as `cat` does, an awk scan for
// the same names on bytes, and writing the bytes once with the flush to disk on a synced
// file system. The table at the end gives the ratios.
// Run under an X server: xvfb-run -a ./build/bench/address_page_bench
#include "address/data/address_file.h"
#include "address/ui/address_list.h"
#include "address/ui/list_panel.h"
#include "base/app_context.h"
#include "base/settings.h"
#include "support/data_set.h"
#include "support/read_floor.h"
#include "support/run_figures.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

wxString scratch;
const char* const findPattern = "M?ller";   // "finde" over "Name", as the awk scan
const short nameColumn = 7;

std::string pathOf(long n)
{
    return std::string(scratch.utf8_str()) + "/d" + std::to_string(n) + "/Adressen/Adressen.csv";
}

void writeFile(const std::string& path, const std::string& bytes, bool sync)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        std::abort();
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            std::abort();
        done += (size_t)n;
    }
    if (sync)
        ::fsync(fd);
    ::close(fd);
}

// The floor's way of reading a file: its size, one buffer, one read.
std::string readFile(const std::string& path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        std::abort();
    out.resize((size_t)st.st_size);
    size_t done = 0;
    ssize_t n;
    while (done < out.size() && (n = ::read(fd, &out[done], out.size() - done)) > 0)
        done += (size_t)n;
    out.resize(done);
    ::close(fd);
    return out;
}

// Addresses whose "Name" the awk scan takes: the hits "finde" must select.
long namesFound(const std::string& text)
{
    long hits = 0;
    size_t at = text.find('\n') + 1;   // after the header
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        size_t field = at;
        for (int i = 0; i < 7 && field < end; ++i)
            field = text.find(';', field) + 1;
        if (text.compare(field, 7, "M\xc3\xbcller") == 0)
            ++hits;
        at = end + 1;
    }
    return hits;
}

long paintsSeen = 0;   // repaints of every list counted so far
std::chrono::steady_clock::time_point paintEnd;   // when the last of them was done

// The list control's repaints, counted on its own windows (rows and header). A scroll
// makes GTK show its overlay scroll bar and fade it out over about a second: a thin strip
// at the right edge, repainted some 30 times while the program waits for input. Those
// are counted apart and do not keep the window busy here.
struct PaintCount
{
    long n = 0;
    long strips = 0;
    explicit PaintCount(wxWindow* list)
    {
        for (wxWindow* child : list->GetChildren())
            child->Bind(wxEVT_PAINT, [this, child](wxPaintEvent& e) {
                if (child->GetUpdateRegion().GetBox().width * 4 < child->GetClientSize().x) {
                    ++strips;
                } else {
                    ++n;
                    ++paintsSeen;
                    // Stamped when the toolkit next gets round to its own queue: after
                    // this repaint's drawing.
                    wxTheApp->CallAfter([] { paintEnd = std::chrono::steady_clock::now(); });
                }
                e.Skip();
            });
    }
};

using Clock = std::chrono::steady_clock;

// Runs the toolkit until the window is idle: pending events, repaints (the toolkit paints
// on its frame clock, up to a frame after a change) and idle handlers done, and no
// repaint for 60 ms. Returns when the last repaint (or the first round of idle work, when
// nothing was repainted) ended. The scroll bar's fade-out is not waited for (see PaintCount).
Clock::time_point untilIdle()
{
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    Clock::time_point last = Clock::now();
    Clock::time_point quietSince = last;
    while (Clock::now() - quietSince < std::chrono::milliseconds(60)) {
        const long paints = paintsSeen;
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        if (paintsSeen != paints) {
            quietSince = Clock::now();
        } else {
            wxMilliSleep(1);
        }
    }
    wxTheApp->ProcessPendingEvents();
    return paintEnd > last ? paintEnd : last;
}

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// One list panel in a shown frame, its address file holding `n` addresses.
struct Page
{
    wxFrame* frame;
    agdLVLi* panel;
    agdList* list;
    std::unique_ptr<PaintCount> paints;
    std::string path;
    size_t bytes;
    long heldKb;   // what the list holds after loading: heap in use, before and after

    explicit Page(long n)
    {
        path = pathOf(n);
        bytes = readFile(path).size();
        const wxString dir = scratch + wxString::Format("/d%ld", n);
        agdAD->file->setDB(dir);
        frame = new wxFrame(nullptr, wxID_ANY, "Bench", wxDefaultPosition, wxSize(1200, 700));
        wxPanel* host = new wxPanel(frame);
        const size_t before = mallinfo2().uordblks;
        panel = new agdLVLi(host, nullptr);   // loads the address file
        heldKb = (long)((mallinfo2().uordblks - before) / 1024);
        // The list fills the window, as on the page: every repaint draws a screenful of rows.
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        host->SetSizer(sizer);
        list = panel->list();
        paints.reset(new PaintCount(list));
        frame->Show();
        frame->Layout();
        settle();

    }
    ~Page()
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    void settle() { untilIdle(); }
};

void BM_Floor_ReadBytes(benchmark::State& state)
{
    // From the system's cache, as `cat` reads it.
    const std::string path = pathOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(zkCat(path));
}

void BM_Floor_Awk(benchmark::State& state)
{
    const std::string cmd = zkAwkNamesShell(pathOf(state.range(0))) + " > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("awk failed");
}

void BM_Floor_WriteBytesSync(benchmark::State& state)
{
    const std::string bytes = readFile(pathOf(state.range(0)));
    const std::string target = pathOf(state.range(0)) + ".floor";
    for (auto _ : state) {
        // On a synced file system: no earlier write's flush goes with this one.
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        writeFile(target, bytes, true);
    }
}

void BM_Load(benchmark::State& state)
{
    Page page(state.range(0));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        page.list->load();
        state.SetIterationTime(seconds(start, untilIdle()));   // with the repaint after it

    }
    if (page.list->GetItemCount() != state.range(0))
        state.SkipWithError("rows missing");
    state.counters["list_x_file"] = page.heldKb * 1024.0 / (double)page.bytes;
}

void BM_FindSome(benchmark::State& state)
{
    Page page(state.range(0));
    const long hits = namesFound(readFile(page.path));
    long paints = 0;
    for (auto _ : state) {
        page.list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        // As the user meets it: the first filter turns the check boxes on.
        page.list->togMark();
        page.settle();
        const long before = page.paints->n;
        const Clock::time_point start = Clock::now();
        page.list->findSome(wxString::FromUTF8(findPattern), nameColumn);
        state.SetIterationTime(seconds(start, untilIdle()));
        paints += page.paints->n - before;
    }
    if (page.list->GetSelectedItemCount() != hits)
        state.SkipWithError("wrong hits");
    state.counters["paints"] = (double)paints / (double)state.iterations();
}

// "speichern" after a "finde" (few rows selected, the hits) or with every row selected.
void BM_SortAndSave(benchmark::State& state)
{
    Page page(state.range(0));
    const bool all = state.range(1) != 0;
    long paints = 0;
    for (auto _ : state) {
        if (all)
            page.list->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        else
            page.list->findSome(wxString::FromUTF8(findPattern), nameColumn);
        page.settle();
        const long before = page.paints->n;
        const Clock::time_point start = Clock::now();
        const agdResult saved = page.list->sort();
        if (!saved.done() || saved.count() != state.range(0))
            state.SkipWithError("not saved");
        state.SetIterationTime(seconds(start, untilIdle()));
        paints += page.paints->n - before;
    }
    state.counters["selected"] = page.list->GetSelectedItemCount();
    state.counters["paints"] = (double)paints / (double)state.iterations();
}

const long sizes[] = {1000, 100000, 300000};
const long saveSizes[] = {10000, 100000, 300000};

void registerAll()
{
    const benchmark::TimeUnit ms = benchmark::kMillisecond;
    for (long n : sizes) {
        benchmark::RegisterBenchmark("BM_Floor_ReadBytes", BM_Floor_ReadBytes)->Arg(n)->Unit(ms);
        benchmark::RegisterBenchmark("BM_Floor_Awk", BM_Floor_Awk)->Arg(n)->Unit(ms);
        benchmark::RegisterBenchmark("BM_Load", BM_Load)->Arg(n)->Unit(ms)->UseManualTime();
        benchmark::RegisterBenchmark("BM_FindSome", BM_FindSome)->Arg(n)->Unit(ms)->UseManualTime();
    }
    for (long n : saveSizes) {
        benchmark::RegisterBenchmark("BM_Floor_WriteBytesSync", BM_Floor_WriteBytesSync)->Arg(n)->Unit(ms);
        benchmark::RegisterBenchmark("BM_SortAndSave", BM_SortAndSave)->Args({n, 0})->Unit(ms)->UseManualTime();
        benchmark::RegisterBenchmark("BM_SortAndSave", BM_SortAndSave)->Args({n, 1})->Unit(ms)->UseManualTime();
    }
}

// Keeps every run's time per iteration (ms) and its counters by name, for the table.
class Collect : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> ms;
    std::map<std::string, double> counter;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            const size_t manual = name.find("/manual_time");
            if (manual != std::string::npos)
                name.erase(manual);
            ms[name] = r.GetAdjustedRealTime();
            for (const auto& c : r.counters)
                counter[name + ":" + c.first] = c.second;
        }
    }
};

void printTable(Collect& r)
{
    std::printf("\n| addresses | file MB | load | list holds | finde (paints) | awk floor | finde / awk |\n"
                "|---|---|---|---|---|---|---|\n");
    for (long n : sizes) {
        const std::string a = "/" + std::to_string(n);
        const double read = r.ms["BM_Floor_ReadBytes" + a], awk = r.ms["BM_Floor_Awk" + a];
        const double load = r.ms["BM_Load" + a], find = r.ms["BM_FindSome" + a];
        std::printf("| %ld | %.1f | %.1f ms = %.0f x read | %.2f x file | %.1f ms (%.0f) | %.1f ms | %.2f |\n", n,
                    (double)readFile(pathOf(n)).size() / 1e6, load, load / read,
                    r.counter["BM_Load" + a + ":list_x_file"], find, r.counter["BM_FindSome" + a + ":paints"], awk,
                    find / awk);
    }
    std::printf("\n| addresses | write + fsync | speichern, finde hits selected (paints) | speichern, all selected "
                "(paints) |\n|---|---|---|---|\n");
    for (long n : saveSizes) {
        const std::string a = "/" + std::to_string(n);
        const double write = r.ms["BM_Floor_WriteBytesSync" + a];
        const double few = r.ms["BM_SortAndSave" + a + "/0"], all = r.ms["BM_SortAndSave" + a + "/1"];
        std::printf("| %ld | %.1f ms | %.1f ms = %.2f x write (%.0f) | %.1f ms = %.2f x write (%.0f) |\n", n, write,
                    few, few / write, r.counter["BM_SortAndSave" + a + "/0:paints"], all, all / write,
                    r.counter["BM_SortAndSave" + a + "/1:paints"]);
    }
    std::printf("\nLoad average after the run: %s\n", zkLoadAverage().c_str());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    char tmpl[] = "/tmp/zkbench-XXXXXX";
    scratch = wxString::FromUTF8(mkdtemp(tmpl));
    wxSetEnv("HOME", scratch);
    wxSetEnv("XDG_CONFIG_HOME", scratch + "/config");
    // GTK's overlay scroll bars show after every scroll and fade out over about a second,
    // a repaint per frame that holds back the program's own queued work: with
    // ZK_BENCH_OVERLAY=1 the run keeps them, else it measures with classic scroll bars.
    if (!wxGetEnv("ZK_BENCH_OVERLAY", nullptr))
        wxSetEnv("GTK_OVERLAY_SCROLLING", "0");
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->CallOnInit();

    agdF->conf = new agdConf;
    agdAD->file = new agdFile(agdF->conf);
    agdCoFi = agdAD->file;
    agdAdr adr;
    for (long n : {1000L, 10000L, 100000L, 300000L})
        if (!zkWriteDataSet(std::string(scratch.utf8_str()) + "/d" + std::to_string(n), 0, n))
            return 1;

    registerAll();
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable(reporter);

    delete agdAD->file;   // deletes the settings store too
    agdAD->file = nullptr;
    agdF->conf = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
    wxFileName::Rmdir(scratch, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
