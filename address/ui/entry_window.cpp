#include "address/ui/entry_window.h"

#include "address/data/address_fields.h"
#include "address/data/address_carryover.h"
#include "address/data/address_file.h"
#include "address/ui/entry_form.h"
#include "address/ui/address_windows.h"
#include "ui/colours.h"
#include "ui/fit.h"
#include "address/ui/list_panel.h"
#include "address/ui/mail_launcher.h"
#include "base/settings.h"
#include "base/app_context.h"
#include "ui/window_ids.h"
#include "ui/messages.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(agdAEWin, wxPanel)
    EVT_BUTTON(ID_SAVETEXT, agdAEWin::OnSaveText)
    EVT_MENU  (ID_COPYADR,  agdAEWin::OnCopy)
    EVT_MENU  (ID_COPYANS,  agdAEWin::OnCopy)
    EVT_MENU  (ID_ECALL,    agdAEWin::OnECall)
    EVT_TEXT  (ID_AE_VORS,  agdAEWin::OnVors)
wxEND_EVENT_TABLE()

agdAEWin::agdAEWin(wxPanel* parentWin, agdWBr* wbr)
    : wxPanel(parentWin, ID_AE_WIN, wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | wxNO_BORDER),
      parent(parentWin),
      holder(wbr)
{
    SetBackgroundColour(agdPanelColour);
    SetSize(-1, 540);
    agdAW->entryWin = this;

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(20);
    row->Add(new wxStaticText(this, wxID_ANY, "Vorsilbe:"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(10);
    wxTextCtrl* vors = new wxTextCtrl(this, ID_AE_VORS, agdAD->file->prefix, wxDefaultPosition,
                                      wxSize(40, -1));
    vors->SetMaxLength(agdMaxPrefixLen);
    // Some toolkits pad entries so much that 40 pixels hide even "ARN".
    const int wide = vors->GetSizeFromTextSize(vors->GetTextExtent("ARN")).x;
    if (wide > 40)
        vors->SetInitialSize(wxSize(wide, -1));
    row->Add(vors, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(20);
    row->Add(agdFitButton(this, ID_SAVETEXT, "speichern", 80), 0, wxALIGN_CENTER_VERTICAL);

    scl = new agdAEScl(this, holder);

    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    box->AddSpacer(6);
    box->Add(row, 0, wxEXPAND);
    box->AddSpacer(6);
    box->Add(scl, 1, wxEXPAND);
    SetSizer(box);
}

void agdAEWin::setAdrStr(agdExData* record)
{
    scl->setAdrStr(record);
}

void agdAEWin::getAdress()
{
    scl->getAdress();
}

void agdAEWin::setRefNr()
{
    scl->setRefNr(agdAD->file->maxrow);
}

void agdAEWin::newText()
{
    agdFile* file = agdAD->file;
    wxString previous;
    file->conf->agdReadPath(previous);
    const wxString now = file->path;
    const agdResult carried = agdCarryAddresses(previous, now);
    if (carried.failed())
        agdShowFailure(carried.reason());
    const agdResult stored = file->conf->agdWritePath(now);
    if (stored.failed())
        agdShowFailure(agdConf::writeFailText(stored.reason()));
    if (agdAW->listPanel)
        agdAW->listPanel->Load();
    scl->setRefNr(0);
}

void agdAEWin::OnSaveText(wxCommandEvent& event)
{
    scl->getAdress();
    parent->GetEventHandler()->ProcessEvent(event);
    // The number moves on only when the address became a new row (see agdPanel).
    const agdLVLi* list = agdAW->listPanel;
    if (agdAD->file->maxrow == 0 || !list || list->lastStore() == agdAddressStored::added)
        scl->setRefNr(agdAD->file->maxrow);
}

void agdAEWin::OnCopy(wxCommandEvent& event)
{
    scl->copyAdr(event.GetId() == ID_COPYANS);
}

void agdAEWin::OnECall(wxCommandEvent&)
{
    wxString mail;
    scl->getMail(mail);
    if (mail.empty())
        return;
    if (!agdMailTo::launch(mail))
        agdShowFailure(L"Das E-Mail-Programm konnte nicht gestartet werden.");
}

void agdAEWin::OnVors(wxCommandEvent&)
{
    wxTextCtrl* vors = wxDynamicCast(FindWindow(ID_AE_VORS), wxTextCtrl);
    if (!vors || !scl)
        return;
    agdFile* file = agdAD->file;
    const wxString text = vors->GetValue();
    if (text.empty())
        return;
    // The prefix leaves room for the digits of the next number, or that number could
    // not be read back. A prefix that is already too long may still become shorter.
    const long next = file->maxrow > 0 ? file->maxrow : 1;
    const size_t room = (size_t)agdRefPrefixRoom(next);
    if (text.length() > room && text.length() >= file->prefix.length()) {
        // Refused: the field goes back to the prefix in use once the toolkit has
        // finished the change (changing an entry from inside its own change garbles it).
        // The cursor stays where the refused characters began.
        CallAfter([vors] {
            const wxString& prefix = agdAD->file->prefix;
            const long extra = (long)vors->GetValue().length() - (long)prefix.length();
            const long at = vors->GetInsertionPoint() - (extra > 0 ? extra : 0);
            vors->ChangeValue(prefix);
            vors->SetInsertionPoint(at < 0 ? 0 : std::min(at, (long)prefix.length()));
        });
        wxBell();
        return;
    }
    file->prefix = text;
    file->prefixLen = (short)text.length();
    scl->setRefNr(file->maxrow);
}
