#include "appointments/ui/week_window.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/date_text.h"
#include "appointments/ui/store_typed.h"
#include "appointments/ui/date_limits.h"
#include "appointments/ui/date_range.h"
#include "appointments/ui/slot_entry_dialog.h"
#include "appointments/ui/typed_date.h"
#include "appointments/ui/week_grid.h"
#include "base/app_context.h"
#include "base/settings.h"
#include "ui/colours.h"
#include "ui/fit.h"
#include "ui/messages.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/wrapsizer.h>

wxBEGIN_EVENT_TABLE(agdWoWin, wxPanel)
    EVT_BUTTON(agdWoWin::ID_SHOW,       agdWoWin::OnShow)
    EVT_BUTTON(agdWoWin::ID_READ,       agdWoWin::OnRead)
    EVT_TIME_CHANGED(agdWoWin::ID_TANF, agdWoWin::OnTime)
    EVT_TIME_CHANGED(agdWoWin::ID_TEND, agdWoWin::OnTime)
    EVT_SPINCTRL(agdWoWin::ID_MIN,      agdWoWin::OnMin)
wxEND_EVENT_TABLE()

agdWoWin::agdWoWin(wxSimplebook* book, int id)
    : wxPanel(book, id)
{
    SetBackgroundColour(agdPanelColour);

    wxString of, until, unit;
    if (agdF && agdF->conf) {
        agdF->conf->agdReadTLimits(of, until);
        agdF->conf->agdReadTWUnit(unit);
    }
    long minutes = 60;
    if (!unit.ToLong(&minutes))
        minutes = 60;

    // The toolkit's time pickers are wide: what does not fit beside the others goes on
    // a second line rather than out of sight.
    wxWrapSizer* bar = new wxWrapSizer(wxHORIZONTAL, wxREMOVE_LEADING_SPACES);
    bar->AddSpacer(5);
    weekPicker = new wxDatePickerCtrl(this, ID_WEEK, wxDateTime::Today(), wxDefaultPosition,
                                      wxSize(85, -1));
    agdLimitTeDays(weekPicker);
    agdFitWidth(weekPicker);
    agdWatchTyping(weekPicker);
    bar->Add(weekPicker);
    bar->AddSpacer(5);
    bar->Add(new wxStaticText(this, wxID_ANY, "Woche:"));
    bar->AddSpacer(5);
    weekNo = new wxTextCtrl(this, ID_WEEKNO, wxEmptyString, wxDefaultPosition, wxSize(20, -1),
                            wxTE_READONLY | wxTE_CENTRE);
    // Two digits must show, whatever the toolkit's padding.
    weekNo->SetMinSize(wxSize(wxMax(20, weekNo->GetSizeFromTextSize(weekNo->GetTextExtent("00").x).x), -1));
    showWeekNumber(wxDateTime::Today());
    bar->Add(weekNo);
    bar->AddSpacer(10);
    bar->Add(agdFitButton(this, ID_READ, "Termin", 90));
    bar->AddSpacer(20);
    bar->Add(new wxStaticText(this, wxID_ANY, "Tag Anfang"), 0, wxALIGN_CENTER_VERTICAL);
    bar->AddSpacer(5);
    anfPicker = new wxTimePickerCtrl(this, ID_TANF, agdDayLimit(of, 8, 15));
    agdWatchTyping(anfPicker);
    bar->Add(anfPicker);
    bar->AddSpacer(10);
    bar->Add(new wxStaticText(this, wxID_ANY, "Tag Ende"), 0, wxALIGN_CENTER_VERTICAL);
    bar->AddSpacer(5);
    endPicker = new wxTimePickerCtrl(this, ID_TEND, agdDayLimit(until, 20, 0));
    agdWatchTyping(endPicker);
    bar->Add(endPicker);
    bar->AddSpacer(10);
    bar->Add(new wxStaticText(this, wxID_ANY, "Zeile Minuten"), 0, wxALIGN_CENTER_VERTICAL);
    bar->AddSpacer(5);
    minSpin = new wxSpinCtrl(this, ID_MIN, wxEmptyString, wxDefaultPosition, wxSize(50, -1),
                             wxSP_ARROW_KEYS | wxALIGN_CENTRE_HORIZONTAL, 15, 600, (int)minutes);
    minSpin->SetIncrement(15);
    lastMinutes = minSpin->GetValue();
    // A text that is no slot length must not become the least one when the field is
    // left: it goes back to the last length it showed.
    minSpin->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        long typed;
        if (minutesTyped(&typed))
            lastMinutes = (int)typed;
    });
    minSpin->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        keepMinutes();
    });
    agdFitWidth(minSpin);
    bar->Add(minSpin);
    bar->AddSpacer(10);
    bar->Add(agdFitButton(this, ID_SHOW, "neu lesen", 90));

    weekGrid = new agdWoGrid(this, ID_GRID);
    weekGrid->SetSize(wxSize(840, -1));

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(4);
    sizer->Add(bar, 0, wxEXPAND);
    sizer->AddSpacer(4);
    sizer->Add(weekGrid, 1, wxEXPAND);
    SetSizer(sizer);
}

void agdWoWin::setAgdDate()
{
    if (!changed && agdF && agdF->conf) {
        wxString of, until;
        agdF->conf->agdReadTLimits(of, until);
        const wxDateTime anf = anfPicker->GetValue();
        const wxDateTime end = endPicker->GetValue();
        anfPicker->SetValue(agdDayLimit(of, anf.GetHour(), anf.GetMinute()));
        endPicker->SetValue(agdDayLimit(until, end.GetHour(), end.GetMinute()));
    }
    setRows();
    wxDateTime von, bis;
    if (agdDD)
        agdDD->getDate(von, bis);
    if (!von.IsValid())
        von = wxDateTime::Today();
    von = agdClampTeDay(von);
    weekGrid->setDateHeads(von);
    weekPicker->SetValue(von);
    showWeekNumber(von);
    weekGrid->showData(von);
}

void agdWoWin::reloadData()
{
    // Before it was first shown the grid is empty, and stays so until then.
    if (weekGrid->dataShown())
        weekGrid->showData(weekGrid->shownDate());
}

bool agdWoWin::minutesTyped(long* value) const
{
    wxString text = minSpin->GetTextValue();
    text.Trim(true).Trim(false);
    return text.ToLong(value) && *value >= minSpin->GetMin() && *value <= minSpin->GetMax();
}

void agdWoWin::keepMinutes()
{
    long typed;
    if (!minutesTyped(&typed))
        minSpin->SetValue(lastMinutes);
}

void agdWoWin::setRows()
{
    weekGrid->setTRows(anfPicker->GetValue(), endPicker->GetValue(), minSpin->GetValue());
}

void agdWoWin::showWeekNumber(const wxDateTime& day)
{
    weekNo->ChangeValue(wxString::Format("%d", (int)day.GetWeekOfYear(wxDateTime::Monday_First)));
}

void agdWoWin::OnShow(wxCommandEvent&)
{
    if (!agdTypedDatesShown({weekPicker}))
        return;
    const wxDateTime d = weekPicker->GetValue();
    keepMinutes();
    if (changed) {
        // A day that ends before it starts would have no time rows at all.
        if (!agdDayLimitsInOrder(anfPicker->GetValue(), endPicker->GetValue()))
            return;
        setRows();
        // The day limits belong to the navigation panel's "Speichern"; only the slot
        // length is kept from here.
        if (agdF && agdF->conf) {
            const agdResult stored =
                agdF->conf->agdWriteTWUnit(wxString::Format("%d", minSpin->GetValue()));
            if (stored.failed())
                agdShowFailure(agdConf::writeFailText(stored.reason()));
        }
    }
    // The number names the week the grid shows.
    showWeekNumber(d);
    weekGrid->showData(d);
}

void agdWoWin::OnRead(wxCommandEvent&)
{
    wxArrayString values;
    const bool free = weekGrid->getSelect(&values);
    if (values.IsEmpty())
        return;
    agdTFile* file = tF ? tF->file : nullptr;
    if (!agdCanStoreAppointments(file))
        return;
    agdStoreRequest request;
    if (!free && file && tF) {
        // The first appointment of the slot; the slot's times stay when the file no
        // longer has one there.
        wxArrayString stored;
        if (file->treadOneT(getSorStr(values[0]), &stored, ';') && stored.GetCount() >= 2
            && tF->sortNumber(stored[0]) < tF->sortNumber(values[1])) {
            request.change = true;
            request.old = stored;
            request.oldKey = getSorStr(stored[0]);
            values = stored;
        }
    }
    agdFDial* dlg = new agdFDial(this, &values);
    // Questions come while the dialog is open: "Nein" goes back to what was typed.
    dlg->setBeforeClose([&] {
        dlg->getFillString();
        request.record = values;
        return agdMayStore(file, request);
    });
    if (dlg->ShowModal() == wxID_OK) {
        agdStoreAppointment(file, request);
        // The grid shows what the file holds, whether the write went through or not.
        weekGrid->showData(weekPicker->GetValue());
    }
    dlg->Destroy();
}

void agdWoWin::OnTime(wxDateEvent&)
{
    changed = true;
}

void agdWoWin::OnMin(wxSpinEvent&)
{
    long typed;
    if (minutesTyped(&typed))
        lastMinutes = (int)typed;
    changed = true;
}
