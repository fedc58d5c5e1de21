// Every dialog shows all of its controls whole, the first time and every time after: the
// toolkit's fonts and the window manager's frame must not cut off a button.
#include "support/test_env.h"

#include "address/ui/fill_column_dialog.h"
#include "address/ui/import_dialog.h"
#include "address/ui/overwrite_dialog.h"
#include "address/ui/type_dialog.h"
#include "appointments/ui/copy_dialog.h"
#include "appointments/ui/date_time_dialog.h"
#include "appointments/ui/delete_dialog.h"
#include "appointments/ui/entry_dialog.h"
#include "appointments/ui/slot_entry_dialog.h"
#include "ui/dialog_buttons.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using DialogSizes = ZkTest;

// Lets the X server and a window manager, if one runs, place and frame the window.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
}

// Names every shown control of `dlg` that is not wholly inside its client area.
void collectCutOff(wxDialog* dlg, wxWindow* win, std::vector<std::string>& cut)
{
    const wxRect client(dlg->ClientToScreen(wxPoint(0, 0)), dlg->GetClientSize());
    for (wxWindow* child : win->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        const wxRect rect(child->GetScreenPosition(), child->GetSize());
        if (!client.Contains(rect)) {
            cut.push_back(std::string(wxString(child->GetClassInfo()->GetClassName()).utf8_str()) + " \"" +
                          std::string(child->GetLabel().utf8_str()) + "\" at " +
                          std::to_string(rect.x - client.x) + "," + std::to_string(rect.y - client.y) +
                          " " + std::to_string(rect.width) + "x" + std::to_string(rect.height) +
                          " in " + std::to_string(client.width) + "x" + std::to_string(client.height));
        }
        collectCutOff(dlg, child, cut);
    }
}

TEST_F(DialogSizes, EveryControlInsideTheDialogOnEveryOpening)
{
    wxArrayString values;
    short map[40] = {};
    const struct { const char* name; std::function<wxDialog*()> make; } dialogs[] = {
        {"Termin eingeben", [&] { values.Clear(); return new agdTDial(nullptr, &values, false); }},
        {"Termin eingeben (frei)", [&] {
             values.Clear();
             values.Add("14.12.2026 09:30");
             values.Add("14.12.2026 10:00");
             return new agdFDial(nullptr, &values);
         }},
        {"Datum", [] { wxString t = "14.03.2024 10:30"; return new agdTeDiaU(nullptr, t); }},
        {"Termin loeschen", [] { wxString t = "14.03.2024 10:30"; return new agdDelDia(nullptr, t, true); }},
        {"Typ", [] { return new agdTypDia(nullptr); }},
        {"Spalte fuellen", [] { return new agdDial(nullptr, 3, false); }},
        {"Spalte ersetzen", [] { return new agdDial(nullptr, 3, true); }},
        {"Adresse einfuegen", [] { return new agdSCDia(nullptr); }},
        {"Import", [&] { return new agdImp(nullptr, map, "kontakte.csv"); }},
        {"Termin kopieren", [&] {
             values.Clear();
             values.Add("14.12.2026 09:30");
             values.Add("14.12.2026 10:00");
             values.Add("Zahnarzt");
             for (int i = 3; i < 11; ++i)
                 values.Add(wxString());
             return new agdTKDial(nullptr, &values, true);
         }},
    };
    for (const auto& d : dialogs) {
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(std::string(d.name) + ", opening " + std::to_string(opening));
            wxDialog* dlg = d.make();
            dlg->Show();
            settle();
            // The layout gets all the room it asks for...
            const wxSize need = dlg->GetSizer()->GetMinSize();
            const wxSize have = dlg->GetClientSize();
            EXPECT_TRUE(have.x >= need.x && have.y >= need.y)
                << "client " << have.x << "x" << have.y << ", needs " << need.x << "x" << need.y;
            // ...and no control lies outside it.
            std::vector<std::string> cut;
            collectCutOff(dlg, dlg, cut);
            for (const std::string& c : cut)
                ADD_FAILURE() << "cut off: " << c;
            dlg->Destroy();
            settle();
        }
    }
}

// Every dialog opens centred on the main window, each time as the first (with a window
// manager a later one came up elsewhere, cut to a smaller size). One appointment dialog
// and one of the address page: the placing lives in their shared button row.
TEST_F(DialogSizes, OpenCentredOnTheMainWindowEveryTime)
{
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "Zeitkontor", wxPoint(500, 300), wxSize(900, 700));
    wxWindow* oldTop = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(main);
    main->Show();
    settle();
    const struct { const char* name; std::function<wxDialog*()> make; } dialogs[] = {
        {"Termin eingeben", [main] { static wxArrayString v; v.Clear(); return new agdTDial(main, &v, false); }},
        {"Typ", [main] { return new agdTypDia(main); }},
    };
    for (const auto& d : dialogs) {
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE(std::string(d.name) + ", opening " + std::to_string(opening));
            wxDialog* dlg = d.make();
            dlg->Show();
            settle();
            const wxRect m = main->GetScreenRect();
            const wxRect r = dlg->GetScreenRect();
            const wxPoint mc(m.x + m.width / 2, m.y + m.height / 2);
            const wxPoint dc(r.x + r.width / 2, r.y + r.height / 2);
            // The window manager's frame may move the client area by its border.
            EXPECT_LE(std::abs(mc.x - dc.x), 40) << "main " << mc.x << "," << mc.y << " dialog " << dc.x << "," << dc.y;
            EXPECT_LE(std::abs(mc.y - dc.y), 40) << "main " << mc.x << "," << mc.y << " dialog " << dc.x << "," << dc.y;
            dlg->Destroy();
            settle();
        }
    }
    wxTheApp->SetTopWindow(oldTop);
    main->Destroy();
    settle();
}

// Near the screen's edge the dialog is moved inside it.
TEST(DialogPlace, CentredOnTheMainWindowWithinTheScreen)
{
    const wxRect screen(0, 0, 1600, 1200);
    EXPECT_EQ(agdCentredOn(wxRect(500, 300, 900, 700), wxSize(300, 200), screen), wxPoint(800, 550));
    EXPECT_EQ(agdCentredOn(wxRect(-400, -300, 500, 400), wxSize(300, 200), screen), wxPoint(0, 0));
    EXPECT_EQ(agdCentredOn(wxRect(1400, 1100, 600, 400), wxSize(300, 200), screen), wxPoint(1300, 1000));
}

} // namespace
