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

#include <wx/app.h>
#include <wx/dialog.h>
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

} // namespace
