// The address list with a large address book: loading it into the list control,
// the filter over one column, and sorting with the save. Each figure comes with a
// floor measured in the same run (reading the file's bytes once; writing them once
// with the flush to disk), so the ratios hold on a busy machine.
// Run under an X server: xvfb-run -a ./build/bench/address_page_bench
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/ui/address_list.h"
#include "address/ui/list_panel.h"
#include "base/settings.h"
#include "base/app_context.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

wxString scratch;

// A deterministic address book of `n` rows in shuffled order; every tenth name is
// "Müller", every third address has the mark "M".
std::string makeBook(int n)
{
    static const char* names[] = {"Meier", "Schmidt", "Huber", "Wagner", "Becker",
                                  "Hoffmann", "Koch", "Richter", "Klein", "Wolf"};
    std::mt19937 rng(4711);
    std::vector<int> numbers(n);
    for (int i = 0; i < n; ++i)
        numbers[i] = i + 1;
    std::shuffle(numbers.begin(), numbers.end(), rng);
    std::string text = "Ref.Nr.;M.;";
    for (int i = 0; stLiob[i].label[0] != 0; ++i)
        text += std::string(wxString(stLiob[i].label).utf8_str()) + ";";
    text += "\r\n";
    char ref[32];
    for (int i = 0; i < n; ++i) {
        const int nr = numbers[i];
        std::snprintf(ref, sizeof ref, "ARN%010d", nr);
        text += ref;
        text += nr % 3 == 0 ? ";M;" : ";;";
        text += "Kunde;Firma " + std::to_string(nr % 500) + " GmbH;Einkauf;Herr;Hans;";
        text += nr % 10 == 0 ? "M\xc3\xbcller" : names[rng() % 10];
        text += ";Hauptstra\xc3\x9f" "e;" + std::to_string(nr % 200) + ";" +
                std::to_string(10000 + nr % 89999) + ";Berlin;DE;hans" + std::to_string(nr) +
                "@example.org;030 " + std::to_string(nr) + ";;;;;;\r\n";
    }
    return text;
}

void writeFile(const wxString& path, const std::string& bytes, bool sync)
{
    const int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

std::string readFile(const wxString& path)
{
    std::string out;
    const int fd = ::open(path.fn_str(), O_RDONLY);
    char buf[1 << 16];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, (size_t)n);
    ::close(fd);
    return out;
}

// One list panel in a shown frame, its address file holding `n` addresses.
struct Page
{
    wxFrame* frame;
    agdLVLi* panel;
    agdList* list;
    std::string book;

    explicit Page(int n)
    {
        const wxString dir = scratch + wxString::Format("/d%d", n);
        wxFileName::Mkdir(dir + "/Adressen", 0777, wxPATH_MKDIR_FULL);
        book = makeBook(n);
        agdF->file->setDB(dir);
        agdF->file->path = dir + "/Adressen/Adressen.csv";
        writeFile(agdF->file->path, book, false);
        frame = new wxFrame(nullptr, wxID_ANY, "Bench", wxDefaultPosition, wxSize(1200, 700));
        wxPanel* host = new wxPanel(frame);
        panel = new agdLVLi(host, nullptr);
        // The list fills the window, as on the page: a filter repaints a screenful of rows.
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        host->SetSizer(sizer);
        list = panel->list();
        frame->Show();
        frame->Layout();
        wxYield();
    }
    ~Page()
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
};

void BM_Floor_ReadBytes(benchmark::State& state)
{
    Page page((int)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(readFile(agdF->file->path));
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)page.book.size());
}

void BM_Load(benchmark::State& state)
{
    Page page((int)state.range(0));
    for (auto _ : state) {
        page.list->load();
        wxYield();   // the repaint after the thaw belongs to the load
    }
    if (page.list->GetItemCount() != state.range(0))
        state.SkipWithError("rows missing");
    state.counters["file_MB"] = (double)page.book.size() / 1e6;
}

void BM_FindSome(benchmark::State& state)
{
    Page page((int)state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        page.list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        // As the user meets it: the first filter turns the check boxes on.
        page.list->togMark();
        wxYield();
        state.ResumeTiming();
        page.list->findSome(wxString::FromUTF8("M\xc3\xbcller"), 7);
        wxYield();
    }
    if (page.list->GetSelectedItemCount() != state.range(0) / 10)
        state.SkipWithError("wrong hits");
}

void BM_Floor_WriteBytesSync(benchmark::State& state)
{
    Page page((int)state.range(0));
    const wxString target = agdF->file->path + ".floor";
    for (auto _ : state)
        writeFile(target, page.book, true);
}

void BM_SortAndSave(benchmark::State& state)
{
    Page page((int)state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        page.list->load();   // shuffled again, as read
        state.ResumeTiming();
        const agdResult saved = page.list->sort();
        if (!saved.done() || saved.count() == 0)
            state.SkipWithError("not saved");
        wxYield();
    }
}

} // namespace

BENCHMARK(BM_Floor_ReadBytes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindSome)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_WriteBytesSync)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAndSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    char tmpl[] = "/tmp/zkbench-XXXXXX";
    scratch = wxString::FromUTF8(mkdtemp(tmpl));
    wxSetEnv("HOME", scratch);
    wxSetEnv("XDG_CONFIG_HOME", scratch + "/config");
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->CallOnInit();

    agdF->conf = new agdConf;
    agdF->file = new agdFile(agdF->conf);
    agdCoFi = agdF->file;
    agdAdr adr;

    benchmark::RunSpecifiedBenchmarks();

    delete agdF->file;   // deletes the settings store too
    agdF->file = nullptr;
    agdF->conf = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
    wxFileName::Rmdir(scratch, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
