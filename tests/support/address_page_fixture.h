#ifndef ZK_TESTS_SUPPORT_ADDRESS_PAGE_FIXTURE_H
#define ZK_TESTS_SUPPORT_ADDRESS_PAGE_FIXTURE_H

// The "Adressen" page under test: the real start-up with a data directory whose
// "Adressen.csv" holds the rows a test gives.
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/ui/entry_form.h"
#include "address/ui/address_windows.h"
#include "address/ui/entry_window.h"
#include "address/ui/address_list.h"
#include "address/ui/list_panel.h"
#include "address/ui/address_page.h"
#include "app/application.h"
#include "app/main_frame.h"
#include "base/app_context.h"
#include "support/modal_answers.h"
#include "support/test_env.h"
#include "support/window_helpers.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// One address for a fixture file: reference, mark and some fields by index.
struct ZkAdr
{
    std::string ref;
    std::string mark;
    std::map<int, std::string> fields;
};

// The header line of the address file.
inline std::string zkAdrHeader()
{
    std::string line = "Ref.Nr.;M.;";
    for (int i = 0; stLiob[i].label[0] != 0; ++i)
        line += std::string(wxString(stLiob[i].label).utf8_str()) + ";";
    return line + "\r\n";
}

inline std::string zkAdrLine(const ZkAdr& a)
{
    std::string line = a.ref + ";" + a.mark + ";";
    for (int i = 0; i < agdFieldCount; ++i) {
        auto it = a.fields.find(i);
        line += (it == a.fields.end() ? std::string() : it->second) + ";";
    }
    return line + "\r\n";
}

inline std::string zkAdrFile(std::initializer_list<ZkAdr> rows)
{
    std::string text = zkAdrHeader();
    for (const ZkAdr& a : rows)
        text += zkAdrLine(a);
    return text;
}

class ZkAdrPageTest : public ZkTest
{
protected:
    agdAdr* adr = nullptr;
    agdFrame* frame = nullptr;
    agdPanel* page = nullptr;
    agdAEWin* entry = nullptr;
    agdAEScl* form = nullptr;
    agdLVLi* panel = nullptr;
    agdList* list = nullptr;

    wxString csvPath() const { return env.dataDir + "/Adressen/Adressen.csv"; }

    // Starts the program with the data directory in use; `csv` (if not empty) is its
    // address file. `settings` are further "key=value\n" lines of the "Adressen" store.
    void start(const std::string& csv, const std::string& settings = std::string())
    {
        wxFileName::Mkdir(env.dataDir + "/Adressen", 0777, wxPATH_MKDIR_FULL);
        if (!csv.empty())
            zkWriteBytes(csvPath(), csv);
        env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\n");
        env.writeStore("Adressen", "path=" + std::string(csvPath().utf8_str()) + "\n" + settings);
        startPlain();
    }

    // Starts with whatever settings the test wrote.
    void startPlain()
    {
        frame = agdStartUp(adr);
        page = frame->adrPage();
        entry = page->entry();
        form = entry->form();
        panel = page->listPanel();
        list = panel->list();
    }

    void stop()
    {
        if (frame) {
            // As at the program's end: the frame goes at the next idle time, its
            // windows with it, before the address file object is deleted.
            frame->Destroy();
            frame = nullptr;
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            EXPECT_EQ(agdAW->listPanel, nullptr);
        }
        agdShutDown(adr);
    }
    void TearDown() override { stop(); }

    wxTextCtrl* text(int id) const { return form->field(id); }
    wxString value(int id) const { return form->field(id)->GetValue(); }
    void setValue(int id, const wxString& v) { form->field(id)->ChangeValue(v); }
    wxString cell(long row, int col) const { return list->GetItemText(row, col); }
    long data(long row) const { return list->getRowData(row); }

    void select(std::initializer_list<long> rows)
    {
        for (long r : rows)
            list->Select(r, true);
    }
    std::vector<long> selected() const
    {
        std::vector<long> out;
        for (long r = list->GetFirstSelected(); r >= 0; r = list->GetNextSelected(r))
            out.push_back(r);
        return out;
    }

    void menu(int id)
    {
        wxCommandEvent ev(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(ev);
    }
};

#endif
