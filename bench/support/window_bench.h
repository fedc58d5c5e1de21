// zkRunWithWindows: a benchmark program's main inside a started toolkit, with a shown
// frame whose panel the measured windows are built in. Include it from the one source
// file of a window benchmark (it defines the program's application class).
#ifndef ZK_BENCH_SUPPORT_WINDOW_BENCH_H
#define ZK_BENCH_SUPPORT_WINDOW_BENCH_H

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <functional>

class ZkBenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(ZkBenchApp);

// Starts the toolkit, shows a frame of `size`, runs `run` with its panel, closes the frame
// and ends the toolkit. Returns the program's exit code.
inline int zkRunWithWindows(int argc, char** argv, const wxSize& size,
                            const std::function<void(wxPanel*)>& run)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new ZkBenchApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->CallOnInit();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, size);
    wxPanel* panel = new wxPanel(frame);
    frame->Show();
    run(panel);
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

#endif
