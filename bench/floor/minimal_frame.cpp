// The floor of the start-up figures: the smallest program of the same toolkit, one empty
// frame of the program's size, ending as the program does with ZEITKONTOR_QUIT_WHEN_IDLE
// (its window on screen, drawn and idle). What a start costs before the program does
// anything of its own.
#include <wx/app.h>
#include <wx/frame.h>

class ZkMinimalApp : public wxApp
{
public:
    bool OnInit() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Zeitkontor", wxDefaultPosition, wxSize(1000, 700));
        frame->Show();
        Bind(wxEVT_IDLE, &ZkMinimalApp::quitWhenIdle, this);
        return true;
    }

private:
    void quitWhenIdle(wxIdleEvent& event)
    {
        event.Skip();
        if (!frame->IsShownOnScreen()) {
            event.RequestMore();
            return;
        }
        if (idleSeen++ == 0) {
            frame->Update();
            event.RequestMore();
            return;
        }
        Unbind(wxEVT_IDLE, &ZkMinimalApp::quitWhenIdle, this);
        frame->Close(true);
    }

    wxFrame* frame = nullptr;
    int idleSeen = 0;
};

wxIMPLEMENT_APP(ZkMinimalApp);
