#include "address/ui/list_panel.h"

#include "address/data/address_exchange.h"
#include "address/data/address_file.h"
#include "address/data/address_import.h"
#include "address/data/address_texts.h"
#include "address/ui/column_choice.h"
#include "address/ui/fill_column_dialog.h"
#include "address/ui/import_dialog.h"
#include "ui/colours.h"
#include "ui/fit.h"
#include "address/ui/address_list.h"
#include "base/app_context.h"
#include "ui/messages.h"
#include "ui/save_file_choice.h"
#include "ui/window_ids.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(agdLVLi, wxPanel)
    EVT_BUTTON(ID_LV_FIND,    agdLVLi::OnSearch)
    EVT_BUTTON(ID_SHOW,       agdLVLi::OnShow)
    EVT_BUTTON(ID_LV_SORT,    agdLVLi::OnSort)
    EVT_BUTTON(ID_LV_MARK,    agdLVLi::OnMark)
    EVT_BUTTON(ID_LV_DEL,     agdLVLi::OnDel)
    EVT_BUTTON(ID_LV_FILL,    agdLVLi::OnFill)
    EVT_BUTTON(ID_LV_REPLACE, agdLVLi::OnTroc)
    EVT_MENU  (ID_IMPORT,     agdLVLi::OnImport)
wxEND_EVENT_TABLE()

namespace {

agdExData exdat;
// The import's column map: which source field goes into which list column.
short stArI[agdImportMapSize];

} // namespace

agdLVLi::agdLVLi(wxPanel* parentWin, agdWBr* wbr)
    : wxPanel(parentWin, ID_LV_PANEL, wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | wxNO_BORDER),
      parent(parentWin),
      holder(wbr)
{
    SetBackgroundColour(agdPanelColour);
    agdF->listPanel = this;

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    auto button = [&](int id, const wxString& text, int width) {
        row->Add(agdFitButton(this, id, text, width), 0, wxALIGN_CENTER_VERTICAL);
    };
    row->AddSpacer(5);
    button(ID_SHOW, "zeige", 60);
    row->AddSpacer(5);
    button(ID_LV_SORT, "speichern", 66);
    row->AddSpacer(5);
    button(ID_LV_MARK, "X", 20);
    row->AddSpacer(5);
    row->Add(new wxStaticText(this, wxID_ANY, "Filter:"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    row->Add(new wxTextCtrl(this, ID_LV_FILTER, "*", wxDefaultPosition, wxSize(50, -1)), 0,
             wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    agdColCmb* column = new agdColCmb(this, ID_LV_COLUMN, wxSize(95, -1), 1);
    agdFitWidth(column);   // "Markierung" and the longest field name stay whole
    row->Add(column, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    button(ID_LV_FIND, "finde", 60);
    row->AddSpacer(13);
    button(ID_LV_DEL, L"l\u00f6schen", 60);
    row->AddSpacer(8);
    button(ID_LV_FILL, L"f\u00fcllen", 60);
    row->AddSpacer(8);
    button(ID_LV_REPLACE, L"\u00e4ndern", 60);

    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    box->AddSpacer(6);
    box->Add(row);
    box->AddSpacer(6);
    lst = new agdList(this, holder, ID_LV_LIST);
    lst->SetSize(840, lst->GetSize().y);
    box->Add(lst, 1, wxEXPAND);
    SetSizer(box);
}

agdLVLi::~agdLVLi()
{
    saveChanges();
    if (agdF->listPanel == this)
        agdF->listPanel = nullptr;
}

void agdLVLi::saveChanges()
{
    if (modified && agdF->file && agdF->file->list == lst)
        (void)lst->sort(); // a failure has been shown by the list
}

bool agdLVLi::mayLeave(Leaving why, bool mayAsk)
{
    agdFile* file = agdF->file;
    if (!modified || !file || file->list != lst)
        return true;
    const agdResult saved = lst->sort(false);
    if (!saved.failed()) {
        modified = false;
        return true;
    }
    wxString reason = saved.reason();
    for (;;) {
        int answer = wxID_NO;
        if (mayAsk) {
            wxString text = wxString::Format(L"Die ge\u00e4nderte Adressliste (%ld Adressen) konnte "
                                             L"nicht gespeichert werden.",
                                             (long)lst->rowCount());
            if (!reason.empty())
                text += "\n" + reason;
            text += L"\n\n\u201eSpeichern unter..\u201c schreibt sie in eine Datei Ihrer Wahl.\n";
            text += why == LeaveProgram
                        ? L"\u201eTrotzdem beenden\u201c legt sie als neue Datei neben die Adressdatei "
                          L"und beendet das Programm.\n\u201eNicht beenden\u201c l\u00e4sst das Programm "
                          L"mit der Liste offen."
                        : L"\u201eTrotzdem fortfahren\u201c legt sie als neue Datei neben die Adressdatei "
                          L"und gibt die Liste auf.\n\u201eAbbruch\u201c l\u00e4sst alles, wie es ist.";
            wxMessageDialog ask(nullptr, text, L"Adressen nicht gespeichert",
                                wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING | wxCENTRE);
            ask.SetYesNoCancelLabels(L"Speichern unter..",
                                     why == LeaveProgram ? L"Trotzdem beenden" : L"Trotzdem fortfahren",
                                     why == LeaveProgram ? L"Nicht beenden" : L"Abbruch");
            answer = ask.ShowModal();
        }
        if (answer == wxID_YES) {
            const wxString target = agdChooseSaveFile("Adressen", "CSV Dateien ( *.csv,*.txt )|*.csv;*.txt",
                                                      file->name, "csv");
            if (target.empty())
                continue;
            const agdResult other = file->saveCSVFile(&target, true);
            if (other.done()) {
                modified = false;
                return true;
            }
            reason = other.reason();
            agdShowFailure(agdFile::saveFailText(reason));
            continue;
        }
        if (answer != wxID_NO)
            return false;
        wxString where;
        const agdResult beside = file->saveBeside(where);
        if (beside.failed()) {
            reason = beside.reason();
            agdShowFailure(agdFile::saveFailText(reason));
            if (!mayAsk)
                return true;   // nothing more can be done
            continue;
        }
        modified = false;
        if (mayAsk)
            agdShowNotice(wxString::Format(L"Die %d Adressen der Liste stehen jetzt in\n", beside.count())
                              + L"\u201e" + where + L"\u201c.",
                          L"Adressen beiseitegelegt");
        return true;
    }
}

bool agdLVLi::AddLine()
{
    bool added = false;
    if (holder->fillExData(exdat))
        added = lst->insMitTest(exdat) == 1;
    modified = true;
    return added;
}

agdExData* agdLVLi::GetLine()
{
    return lst->getLine();
}

void agdLVLi::Load()
{
    lst->load();
}

void agdLVLi::OnSearch(wxCommandEvent&)
{
    const wxString pattern = static_cast<wxTextCtrl*>(FindWindow(ID_LV_FILTER))->GetValue();
    const int column = static_cast<agdColCmb*>(FindWindow(ID_LV_COLUMN))->GetSelection();
    lst->findSome(pattern, (short)column);
}

void agdLVLi::OnShow(wxCommandEvent& event)
{
    parent->GetEventHandler()->ProcessEvent(event);
}

void agdLVLi::OnSort(wxCommandEvent&)
{
    // A failure has been shown by the list; what could not be written stays pending.
    if (!lst->sort().failed())
        modified = false;
}

void agdLVLi::OnMark(wxCommandEvent&)
{
    lst->togMark();
}

void agdLVLi::OnDel(wxCommandEvent&)
{
    const int before = lst->rowCount();
    lst->delSelItem();
    if (lst->rowCount() != before)
        modified = true;
}

void agdLVLi::OnFill(wxCommandEvent&)
{
    agdDial* dlg = new agdDial(this, 1, false);
    if (dlg->ShowModal() == wxID_OK) {
        wxString text;
        const int column = dlg->getFillString(text);
        lst->fillList(text, (short)column);
        modified = true;
    }
    dlg->Destroy();
}

void agdLVLi::OnTroc(wxCommandEvent&)
{
    agdDial* dlg = new agdDial(this, 1, true);
    if (dlg->ShowModal() == wxID_OK) {
        wxString search, replacement;
        const int column = dlg->getFillString(search);
        dlg->getRepString(replacement);
        lst->findSome(search, (short)column);
        lst->repSel(replacement, column);
        modified = true;
    }
    dlg->Destroy();
}

void agdLVLi::OnImport(wxCommandEvent&)
{
    wxString file = wxLoadFileSelector("Import CSV", "CSV Dateien ( *.csv,*.txt )|*.csv;*.txt",
                                       wxEmptyString, nullptr);
    if (file.empty())
        return;
    agdImp* dlg = new agdImp(this, stArI, file);
    if (dlg->ShowModal() == wxID_OK) {
        modified = true;
        lst->importList(stArI, file, dlg->isEnglish());
    }
    dlg->Destroy();
}
