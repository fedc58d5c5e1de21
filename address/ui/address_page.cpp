#include "address/ui/address_page.h"

#include "address/data/address_file.h"
#include "address/data/address_texts.h"
#include "address/ui/entry_window.h"
#include "address/ui/list_panel.h"
#include "base/app_context.h"
#include "ui/fit.h"
#include "ui/messages.h"
#include "ui/save_file_choice.h"
#include "ui/window_ids.h"
#include "ui/colours.h"

#include <wx/filedlg.h>
#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(agdPanel, wxScrolledWindow)
    EVT_BUTTON(ID_SAVETEXT, agdPanel::OnSaveText)
    EVT_BUTTON(ID_SHOW,     agdPanel::OnShowText)
    EVT_MENU  (ID_IMPORT,   agdPanel::OnImport)
    EVT_MENU  (ID_XMLFILE,  agdPanel::OnXMLFi)
wxEND_EVENT_TABLE()

agdPanel::agdPanel(wxWindow* parentWin)
    : wxScrolledWindow(parentWin, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxTAB_TRAVERSAL | wxNO_BORDER | wxHSCROLL | wxVSCROLL, "panel"),
      parent(parentWin)
{
    SetBackgroundColour(agdPageColour);
}

void agdPanel::build()
{
    if (built())
        return;
    wxBoxSizer* box = new wxBoxSizer(wxHORIZONTAL);
    box->AddSpacer(2);
    // The one record holder of the page; it lives as long as the program.
    static agdWBr* pageHolder = nullptr;
    if (!pageHolder)
        pageHolder = new agdWBr;
    holder = pageHolder;
    aeWin = new agdAEWin(this, holder);
    box->Add(aeWin, 0, wxEXPAND);
    box->SetItemMinSize(aeWin, 520, 540);
    box->AddSpacer(2);
    lvLi = new agdLVLi(this, holder);
    aeWin->setRefNr();
    box->Add(lvLi, 1, wxEXPAND);
    SetSizer(box);
    agdScrollWhenSmall(this);
    Layout();
    Refresh();
}

void agdPanel::OnShowText(wxCommandEvent&)
{
    agdExData* record = lvLi->GetLine();
    if (record)
        aeWin->setAdrStr(record);
}

void agdPanel::OnSaveText(wxCommandEvent&)
{
    agdFile* file = agdAD->file;
    if (file->maxrow == 0)
        return;
    lvLi->AddLine();   // a new row uses up its number (agdAddressBook::store)
    // After "Abbruch" or an overwrite the form still shows that address under its own
    // number: a second "speichern" asks again instead of adding it once more.
    if (lvLi->lastStore() == agdAddressStored::added)
        aeWin->setRefNr();
}

void agdPanel::OnImport(wxCommandEvent& event)
{
    if (agdAD->file->maxrow == 0)
        return;
    lvLi->GetEventHandler()->ProcessEvent(event);
}

void agdPanel::OnXMLFi(wxCommandEvent&)
{
    aeWin->getAdress();
    const wxString target = agdChooseSaveFile("Adresse nach XML", "XML Dateien ( *.xml,*.txt )|*.xml;*.txt",
                                              "xyz.xml", "xml");
    if (target.empty())
        return;
    // UTF-8 without byte-order mark, as the declaration says; a file that was there stays
    // whole until the new one is complete.
    const agdResult written = holder->saveXML(target);
    if (written.failed())
        agdShowFailure(L"Die Adresse wurde nicht als XML gespeichert.\n" + written.reason());
}
