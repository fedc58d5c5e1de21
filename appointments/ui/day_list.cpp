/*
 * Builds the day list panel: two date pickers that bound a range of days, five buttons, and an
 * agdTeLi that shows the appointments whose sort keys lie between the range's two keys. Each
 * button handler reads the selected row into the panel's own record array and opens a dialog. A
 * before-close check in that dialog asks agdMayStore or the file while the dialog is still open.
 * After the file is written, the list is either updated row by row or reloaded, and reloads try to
 * keep the selection on the appointment the user was on.
 */
#include "appointments/ui/day_list.h"

#include "appointments/ui/date_range.h"
#include "ui/colours.h"
#include "ui/fit.h"
#include "appointments/ui/date_limits.h"
#include "appointments/ui/entry_dialog.h"
#include "appointments/data/appointment_changes.h"
#include "appointments/data/date_text.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"
#include "appointments/ui/copy_dialog.h"
#include "appointments/ui/delete_dialog.h"
#include "appointments/ui/appointment_list.h"
#include "appointments/ui/store_typed.h"
#include "appointments/ui/typed_date.h"
#include "ui/messages.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(agdTeWin, wxPanel)
    EVT_BUTTON(agdTeWin::ID_SHOW,   agdTeWin::OnShow)
    EVT_BUTTON(agdTeWin::ID_INPUT,  agdTeWin::OnInput)
    EVT_BUTTON(agdTeWin::ID_CHANGE, agdTeWin::OnInput)
    EVT_BUTTON(agdTeWin::ID_DEL,    agdTeWin::OnDel)
    EVT_BUTTON(agdTeWin::ID_COPY,   agdTeWin::OnTCopy)
wxEND_EVENT_TABLE()

agdTeWin::agdTeWin(wxSimplebook* b, int id)
    : wxPanel(b, id), book(b), record(new wxArrayString)
{
    SetBackgroundColour(agdPanelColour);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(5);
    row->Add(new wxStaticText(this, wxID_ANY, "von"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    // Both pickers start at today, so the first loadDate in the constructor shows the appointments
    // of today.
    vonPicker = new wxDatePickerCtrl(this, ID_VON, wxDateTime::Today(), wxDefaultPosition,
                                     wxSize(85, -1), wxDP_DEFAULT, wxDefaultValidator, "datectrl");
    agdLimitTeDays(vonPicker);
    agdFitWidth(vonPicker);
    row->Add(vonPicker);
    row->AddSpacer(10);
    row->Add(new wxStaticText(this, wxID_ANY, "bis"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    bisPicker = new wxDatePickerCtrl(this, ID_BIS, wxDateTime::Today(), wxDefaultPosition,
                                     wxSize(85, -1), wxDP_DEFAULT, wxDefaultValidator, "datectrl");
    agdLimitTeDays(bisPicker);
    agdFitWidth(bisPicker);
    row->Add(bisPicker);
    // ID_INPUT and ID_CHANGE both lead to OnInput, which tells them apart by the event id.
    const struct { int id; const wchar_t* label; } buttons[] = {
        {ID_SHOW, L"zeige"},
        {ID_INPUT, L"eingeben"},
        {ID_CHANGE, L"\u00e4ndern"},
        {ID_DEL, L"l\u00f6schen"},
        {ID_COPY, L"kopieren"},
    };
    for (const auto& b : buttons) {
        row->AddSpacer(10);
        row->Add(new wxButton(this, b.id, b.label, wxDefaultPosition, wxSize(80, 25)));
    }

    agdWatchTyping(vonPicker);
    agdWatchTyping(bisPicker);

    list = new agdTeLi(this, 20, ID_LIST);
    list->SetSize(wxSize(840, -1));

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(4);
    sizer->Add(row);
    sizer->AddSpacer(4);
    sizer->Add(list, 1, wxEXPAND);
    SetSizer(sizer);

    // loadDate reads both pickers and fills the list, so it can run only after all three exist.
    loadDate();
}

agdTeWin::~agdTeWin()
{
    delete record;
}

void agdTeWin::setAgdDate()
{
    // The shared range goes into the pickers first, because loadDate takes its keys from them.
    agdRangeToPickers(vonPicker, bisPicker);
    loadDate();
}

void agdTeWin::reloadData()
{
    loadDate();
}

void agdTeWin::loadDate()
{
    wxString from, to;
    // The second call's true marks the upper end of the range; loadList gets the two keys as its
    // bounds.
    getSorStr(from, vonPicker->GetValue(), false);
    getSorStr(to, bisPicker->GetValue(), true);
    list->loadList(from, to);
}

void agdTeWin::loadKeeping(const wxArrayString& keep)
{
    loadDate();
    list->selectRecord(keep);
}

void agdTeWin::OnShow(wxCommandEvent&)
{
    if (!agdTypedDatesShown({vonPicker, bisPicker}))
        return;
    loadDate();
}

void agdTeWin::OnInput(wxCommandEvent& event)
{
    agdStoreRequest request;
    // A change needs a selected row: readLine returning 0 means there is none, and the handler
    // ends without a dialog. The old fields and their sort key go into the request so that the
    // store can replace them.
    request.change = event.GetId() == ID_CHANGE;
    if (request.change) {
        if (list->readLine(record) == 0)
            return;
        request.old = *record;
        request.oldKey = getSorStr((*record)[0]);
    }
    // Checked before the dialog opens, so no dialog is shown when the file cannot take the
    // appointment.
    if (!agdCanStoreAppointments(tF ? tF->file : nullptr))
        return;
    agdTDial* dlg = new agdTDial(this, record, request.change);
    agdTFile* file = tF ? tF->file : nullptr;
    // Questions come while the dialog is open: "Nein" goes back to what was typed.
    dlg->setBeforeClose([&] {
        dlg->getFillString();
        request.record = *record;
        return agdMayStore(file, request);
    });
    // By now request.record already holds the confirmed fields from the last before-close check.
    if (dlg->ShowModal() == wxID_OK)
        storeRecord(request);
    dlg->Destroy();
}

bool agdTeWin::storeRecord(const agdStoreRequest& request)
{
    // After a reload the selection stays on the appointment the user was on: the
    // changed one, or for a new one the row selected before.
    wxArrayString keep;
    if (request.change)
        keep = request.record;
    else
        list->readLine(&keep);

    // With agdStored::no nothing was written, and the list stays as it is.
    const agdStored stored = agdStoreAppointment(tF ? tF->file : nullptr, request);
    if (stored == agdStored::no)
        return false;
    *record = request.record;
    // Only a plain store (yes) that replaced nothing and whose start lies in the shown days is put
    // in row by row. Any other result reloads from the file, because rows may have gone or the
    // appointment lies outside the range.
    if (stored == agdStored::yes && request.lost.IsEmpty() && inRange((*record)[0])) {
        list->insLine(record, request.change);
    } else {
        loadKeeping(keep);   // rows of the replaced appointments go
    }
    return true;
}

void agdTeWin::OnDel(wxCommandEvent&)
{
    // readLine into keep runs before the file changes, while the row still exists; loadKeeping
    // afterwards selects it again if it survived.
    wxArrayString keep;   // the selected appointment, selected again if it stays
    agdDeleteInList(this, {vonPicker, bisPicker},
                    [this](wxString& start) { return list->getSelT(start); },
                    [&] { list->readLine(&keep); }, [&] { loadKeeping(keep); });
}

bool agdTeWin::inRange(const wxString& start) const
{
    wxString from, to;
    getSorStr(from, vonPicker->GetValue(), false);
    getSorStr(to, bisPicker->GetValue(), true);
    const wxString key = getSorStr(start);
    // A start that gives an empty key is never in range. Keys are compared as strings, so the
    // range test holds only as long as the key form sorts like time.
    return !key.empty() && key >= from && key <= to;
}

void agdTeWin::OnTCopy(wxCommandEvent&)
{
    // Copying needs a selected row; its fields are the template that agdTKDial shows.
    if (list->readLine(record) == 0)
        return;
    if (!agdCanStoreAppointments(tF ? tF->file : nullptr))
        return;
    agdTFile* file = tF ? tF->file : nullptr;
    agdTKDial* dlg = new agdTKDial(this, record, true);
    wxArrayString copies;
    // Copies past the years the file can hold are refused while the dialog is open, so
    // that the step or the number can be corrected.
    dlg->setBeforeClose([&] {
        copies.Clear();
        if (dlg->copyStrings(&copies, ';') == 0)
            return false;
        // Only the first and the last copy's start, the text before the first ';', goes through
        // checkStart.
        for (const wxString& line : {copies[0], copies.Last()}) {
            const agdResult start = file ? file->checkStart(line.BeforeFirst(';')) : agdResult::success();
            if (start.failed()) {
                agdShowWriteFailed(L"Die Kopien k\u00f6nnen so nicht gespeichert werden.", start);
                return false;
            }
        }
        return true;
    });
    if (dlg->ShowModal() == wxID_OK) {
        // After "Ok" the copies are built again from the fields as confirmed, because the check's
        // list is cleared and rebuilt on every try.
        dlg->getFillString();
        copies.Clear();
        dlg->copyStrings(&copies, ';');
        storeCopies(copies);
    }
    dlg->Destroy();
}

bool agdTeWin::storeCopies(const wxArrayString& copies)
{
    // Without a file the save counts as refused quietly, and that result goes down the failure
    // path below.
    const agdResult saved = tF && tF->file ? tF->file->saveCopyLi(&copies, ';')
                                           : agdResult::refusedQuietly();
    if (!saved.done()) {
        agdShowWriteFailed(L"Es wurden keine Kopien gespeichert.", saved);
        return false;
    }
    agdAppointmentsChanged();
    // Every copy that falls into the range shows, and none outside it; the selection
    // goes to the first copy where it is shown, else stays on the appointment copied.
    wxArrayString copied;
    // The selected row is read before loadDate replaces the rows, as the fallback selection.
    list->readLine(&copied);
    loadDate();
    // record holds what the dialog filled in and is selected first; if that row is not shown, the
    // row read before the reload is selected.
    if (!list->selectRecord(*record))
        list->selectRecord(copied);
    return true;
}
