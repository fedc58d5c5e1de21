#include "appointments/ui/typed_date.h"
#include "appointments/ui/free_slot_window.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/date_text.h"
#include "appointments/ui/appointment_list.h"
#include "appointments/ui/store_typed.h"
#include "appointments/ui/date_limits.h"
#include "appointments/ui/date_range.h"
#include "appointments/ui/slot_entry_dialog.h"
#include "ui/colours.h"
#include "ui/fit.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(agdFTWin, wxPanel)
    EVT_BUTTON(agdFTWin::ID_SHOW,  agdFTWin::OnShow)
    EVT_BUTTON(agdFTWin::ID_INPUT, agdFTWin::OnInput)
wxEND_EVENT_TABLE()

agdFTWin::agdFTWin(wxSimplebook* b, int id)
    : wxPanel(b, id), book(b), record(new wxArrayString)
{
    SetBackgroundColour(agdPanelColour);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    auto picker = [this](int pickerId) {
        wxDatePickerCtrl* p = new wxDatePickerCtrl(this, pickerId, agdClampTeDay(wxDateTime::Today()),
                                                   wxDefaultPosition, wxSize(85, -1), wxDP_DEFAULT,
                                                   wxDefaultValidator, "datectrl");
        agdLimitTeDays(p);
        agdFitWidth(p);
        agdWatchTyping(p);
        return p;
    };
    row->AddSpacer(8);
    row->Add(new wxStaticText(this, wxID_ANY, "ab"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    vonPicker = picker(ID_VON);
    row->Add(vonPicker);
    row->AddSpacer(10);
    row->Add(new wxStaticText(this, wxID_ANY, "bis"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    bisPicker = picker(ID_BIS);
    row->Add(bisPicker);
    row->AddSpacer(10);
    row->Add(agdFitButton(this, ID_SHOW, L"\u00dcbersicht", 90));
    row->AddSpacer(10);
    row->Add(agdFitButton(this, ID_INPUT, "neuen Termin", 90));
    row->AddSpacer(10);
    leftRadio = new wxRadioButton(this, ID_LEFT, "links", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    leftRadio->SetValue(true);
    row->Add(leftRadio, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(2);
    rightRadio = new wxRadioButton(this, wxID_ANY, "rechts");
    row->Add(rightRadio, 0, wxALIGN_CENTER_VERTICAL);

    freeList = new agdTeLi(this, 2, ID_LIST);
    freeList->SetMinSize(wxSize(360, 380));
    apptList = new agdTeLi(this, 4, ID_LIST);
    apptList->SetMinSize(wxSize(500, 380));
    wxBoxSizer* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(freeList, 0, wxEXPAND);
    lists->AddSpacer(15);
    lists->Add(apptList, 0, wxEXPAND);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(4);
    sizer->Add(row);
    sizer->AddSpacer(4);
    sizer->Add(lists, 1, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(sizer);
}

agdFTWin::~agdFTWin()
{
    delete record;
}

void agdFTWin::setAgdDate()
{
    wxDateTime von, bis;
    agdRangeToPickers(vonPicker, bisPicker, &von, &bis);
    if (von.IsValid() && bis.IsValid())
        loadFT(von, bis);
    else
        loadPickers();
}

void agdFTWin::reloadData()
{
    // Filled the first time the window is chosen; until then there is nothing to follow.
    if (loaded)
        loadPickers();
}

void agdFTWin::loadPickers()
{
    wxDateTime from = vonPicker->GetValue(), to = bisPicker->GetValue();
    loadFT(from, to);
}

// The range ends at the first minute of the "bis" day: an appointment that starts then
// is listed on the right, and the free time runs up to it.
void agdFTWin::loadFT(wxDateTime& from, wxDateTime& to)
{
    // Rows of another directory must not stay: nothing without a directory or a file.
    freeList->deleteAllRows();
    apptList->deleteAllRows();
    if (tF && tF->file && !tF->file->getDB().empty())
        tF->file->readFTAndTeLi(strTi(from), strTi(to), freeList, apptList, ';');
    freeList->refresh();
    apptList->refresh();
    loaded = true;
}

void agdFTWin::OnShow(wxCommandEvent&)
{
    if (!agdTypedDatesShown({vonPicker, bisPicker}))
        return;
    loadPickers();
}

void agdFTWin::OnInput(wxCommandEvent&)
{
    agdTFile* file = tF ? tF->file : nullptr;
    agdStoreRequest request;
    record->Clear();
    if (leftRadio->GetValue()) {
        if (freeList->readLine(record) == 0)
            return;
        if (record->GetCount() > 2)
            record->RemoveAt(2); // "frei": a new appointment starts with its times only
    } else {
        wxArrayString shown;
        if (apptList->readLine(&shown) == 0 || !file)
            return;
        // The row shows five fields; the dialog needs all of them, as stored now.
        if (!file->readShown(shown, record, ';')) {
            loadPickers(); // it is gone: show what the file holds
            return;
        }
        request.change = true;
        request.old = *record;
        request.oldKey = getSorStr((*record)[0]);
    }
    agdFDial* dlg = new agdFDial(this, record);
    // Questions come while the dialog is open: "Nein" goes back to what was typed.
    dlg->setBeforeClose([&] {
        dlg->getFillString();
        request.record = *record;
        return agdMayStore(file, request);
    });
    if (dlg->ShowModal() == wxID_OK && agdStoreAppointment(file, request) != agdStored::no) {
        loadPickers();
        apptList->selectRecord(request.record);
    }
    dlg->Destroy();
}
