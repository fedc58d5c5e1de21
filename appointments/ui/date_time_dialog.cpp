/*
 * Builds the "Datum" dialog: a calendar, a date picker and a time picker, all preset from the
 * given start text. The calendar only feeds the date picker. The date picker and the time picker
 * together give the chosen moment, which the getters turn into start text. "Ok" is passed on only
 * once the typed date has been shown.
 */
#include "appointments/ui/date_time_dialog.h"

#include "ui/colours.h"
#include "ui/dialog_buttons.h"
#include "ui/fit.h"
#include "appointments/ui/date_limits.h"
#include "appointments/ui/typed_date.h"
#include "appointments/data/date_text.h"

#include <wx/calctrl.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

wxBEGIN_EVENT_TABLE(agdTeDiaU, wxDialog)
    EVT_CALENDAR_SEL_CHANGED(agdTeDiaU::ID_CAL, agdTeDiaU::OnSel)
wxEND_EVENT_TABLE()

agdTeDiaU::agdTeDiaU(wxWindow* par, wxString& initial)
    : wxDialog(par, wxID_ANY, "Datum", wxDefaultPosition, wxSize(320, 300)),
      text(initial), parent(par)
{
    text.Trim(true);
    SetBackgroundColour(agdDateDialogColour);

    // Today with the current time, unless the text names a moment that a key can hold.
    wxDateTime start = wxDateTime::Now();
    // Seconds and milliseconds are cleared so that the default moment is a whole minute, since the
    // start text holds only hours and minutes.
    start.SetSecond(0);
    start.SetMillisecond(0);
    agdParseStart(text, start);
    // The calendar and the date picker both start on this one day, so the two agree from the first
    // moment.
    const wxDateTime day = agdClampTeDay(start.GetDateOnly());

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(5);
    cal = new wxCalendarCtrl(this, ID_CAL, day, wxDefaultPosition, wxDefaultSize,
                             wxCAL_SHOW_HOLIDAYS | wxCAL_SHOW_WEEK_NUMBERS | wxCAL_MONDAY_FIRST);
    agdLimitTeDays(cal);
    sizer->Add(cal, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddSpacer(2);

    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 2, 5, 4);
    grid->Add(new wxStaticText(this, wxID_ANY, "Datum"), 0, wxALIGN_CENTER_VERTICAL);
    dateCtl = new wxDatePickerCtrl(this, wxID_ANY, day, wxDefaultPosition, wxSize(85, -1));
    agdLimitTeDays(dateCtl);
    agdFitWidth(dateCtl);
    grid->Add(dateCtl);
    grid->Add(new wxStaticText(this, wxID_ANY, "Zeit"), 0, wxALIGN_CENTER_VERTICAL);
    // The time picker gets the full moment but only its hour and minute are read back in chosen.
    timeCtl = new wxTimePickerCtrl(this, wxID_ANY, start);
    grid->Add(timeCtl);
    sizer->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddSpacer(10);

    agdAddOkCancelRow(this, sizer);
    SetSizer(sizer);
    agdWatchTyping(dateCtl);
    agdWatchTyping(timeCtl);
    // "Ok" goes on only with a date the user saw.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        if (agdTypedDatesShown({dateCtl}))
            e.Skip();
    }, wxID_OK);
    agdFitAtLeast(this, wxSize(320, 300));
}

wxDateTime agdTeDiaU::chosen()
{
    const wxDateTime time = timeCtl->GetValue();
    // The date comes from the date picker, not the calendar, and agdAtTime puts the time picker's
    // hour and minute onto that day.
    return agdAtTime(dateCtl->GetValue(), time.GetHour(), time.GetMinute());
}

wxString agdTeDiaU::agdGetDateTime()
{
    return strTi(chosen());
}

wxString agdTeDiaU::agdGetNextTime()
{
    const wxDateTime at = chosen();
    // An invalid moment gives an empty text instead of a shifted one; a valid one moves one hour
    // on, so 23:30 gives 00:30 of the next day.
    return at.IsValid() ? strTi(at + wxTimeSpan::Hour()) : wxString();
}

void agdTeDiaU::OnSel(wxCalendarEvent& event)
{
    // A calendar click is passed through agdClampTeDay first; an invalid result leaves the date
    // picker unchanged.
    const wxDateTime day = agdClampTeDay(event.GetDate());
    if (day.IsValid())
        dateCtl->SetValue(day);
}
