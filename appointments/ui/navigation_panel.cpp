/*
 * Builds the left navigation panel. Its month calendar is limited to the allowed days. Four
 * buttons put the calendar's day into the shared date range through agdDD and show the matching
 * window. Two time pickers hold the working-day limits, and "Speichern" writes them to the
 * configuration. Every window button does nothing while agdDD is absent, and saving does nothing
 * without agdF and its configuration.
 */
#include "appointments/ui/navigation_panel.h"

#include "base/settings.h"
#include "base/app_context.h"
#include "ui/colours.h"
#include "appointments/ui/date_range.h"
#include "appointments/ui/date_limits.h"
#include "appointments/ui/typed_date.h"
#include "appointments/data/date_text.h"
#include "ui/messages.h"

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

wxBEGIN_EVENT_TABLE(agdLeft, wxPanel)
    EVT_BUTTON(agdLeft::ID_DAYT, agdLeft::OnDayT)
    EVT_BUTTON(agdLeft::ID_FRET, agdLeft::OnFreT)
    EVT_BUTTON(agdLeft::ID_WEEK, agdLeft::OnWeek)
    EVT_BUTTON(agdLeft::ID_ALLT, agdLeft::OnAllT)
    EVT_BUTTON(agdLeft::ID_SAVE, agdLeft::OnSave)
wxEND_EVENT_TABLE()

agdLeft::agdLeft(wxWindow* parent)
    : wxPanel(parent, wxID_ANY)
{
    SetBackgroundColour(agdPanelColour);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(5);
    cal = new wxCalendarCtrl(this, ID_CAL, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize,
                             wxCAL_SHOW_HOLIDAYS | wxCAL_SHOW_WEEK_NUMBERS | wxCAL_MONDAY_FIRST);
    agdLimitTeDays(cal);
    sizer->Add(cal, 0, wxALIGN_CENTER_HORIZONTAL);

    const struct { int id; const wchar_t* label; } buttons[] = {
        {ID_DAYT, L"Tagestermine"},
        {ID_FRET, L"Freien Termin suchen"},
        {ID_WEEK, L"Eine Woche"},
        {ID_ALLT, L"Alle Termine"},
    };
    for (const auto& b : buttons) {
        sizer->AddSpacer(10);
        sizer->Add(new wxButton(this, b.id, b.label, wxDefaultPosition, wxSize(160, -1)), 0,
                   wxALIGN_CENTER_HORIZONTAL);
    }
    sizer->AddSpacer(10);

    wxString of, until;
    // The stored limits are read only when the configuration exists; otherwise both strings stay
    // empty when passed to agdDayLimit.
    if (agdF && agdF->conf)
        agdF->conf->agdReadTLimits(of, until);
    wxFlexGridSizer* limits = new wxFlexGridSizer(2, 2, 1, 4);
    limits->Add(new wxStaticText(this, wxID_ANY, "Tag Anfang"));
    limits->Add(new wxStaticText(this, wxID_ANY, "Tag Ende"));
    anfPicker = new wxTimePickerCtrl(this, ID_TANF, agdDayLimit(of, 8, 15));
    endPicker = new wxTimePickerCtrl(this, ID_TEND, agdDayLimit(until, 20, 0));
    agdWatchTyping(anfPicker);
    agdWatchTyping(endPicker);
    limits->Add(anfPicker);
    limits->Add(endPicker);
    sizer->Add(limits, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddSpacer(10);
    sizer->Add(new wxButton(this, ID_SAVE, "Speichern", wxDefaultPosition, wxSize(160, -1)), 0,
               wxALIGN_CENTER_HORIZONTAL);
    SetSizer(sizer);
}

// Sets both ends of the range to the calendar's day, then shows the window numbered `which`.
void agdLeft::showSame(int which)
{
    if (!agdDD)
        return;
    wxDateTime d = cal->GetDate();
    agdDD->setDate(d, d);
    agdDD->showDate(static_cast<swin>(which));
}

void agdLeft::OnDayT(wxCommandEvent&)
{
    showSame(swinTe);
}

void agdLeft::OnFreT(wxCommandEvent&)
{
    if (!agdDD)
        return;
    wxDateTime d = cal->GetDate();
    wxDateTime e = d;
    // The free-time search covers one month from the chosen day, so 15 March gives 15 March to 15
    // April.
    e.Add(wxDateSpan(0, 1, 0, 0));
    agdDD->setDate(d, e);
    agdDD->showDate(swinFT);
}

void agdLeft::OnWeek(wxCommandEvent&)
{
    showSame(swinWo);
}

void agdLeft::OnAllT(wxCommandEvent&)
{
    showSame(swinAl);
}

void agdLeft::OnSave(wxCommandEvent&)
{
    if (!agdF || !agdF->conf)
        return;
    // Nothing is stored unless agdDayLimitsInOrder accepts the start and end pair.
    if (!agdDayLimitsInOrder(anfPicker->GetValue(), endPicker->GetValue()))
        return;
    // Both times are stored as 24-hour "HH:MM", so 8:15 becomes "08:15".
    const agdResult stored = agdF->conf->agdWriteTLimits(anfPicker->GetValue().Format("%H:%M"),
                                                         endPicker->GetValue().Format("%H:%M"));
    // A failed write is shown with its reason; the pickers keep the values that were not stored.
    if (stored.failed())
        agdShowFailure(agdConf::writeFailText(stored.reason()));
}
