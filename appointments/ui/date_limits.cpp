/*
 * Helpers for the appointment date controls: the fixed day range 2010 to 2099, moving a date into
 * that range, and times of day on a given or a fixed date, with a check that a working day does
 * not end before it starts.
 */
#include "appointments/ui/date_limits.h"

#include "appointments/data/date_text.h"
#include "ui/messages.h"

#include <wx/calctrl.h>
#include <wx/datectrl.h>

wxDateTime agdFirstTeDay()
{
    return wxDateTime(1, wxDateTime::Jan, 2010);
}

wxDateTime agdLastTeDay()
{
    return wxDateTime(31, wxDateTime::Dec, 2099);
}

wxDateTime agdClampTeDay(const wxDateTime& day)
{
    if (!day.IsValid())
        return day;
    if (day.IsEarlierThan(agdFirstTeDay()))
        return agdFirstTeDay();
    // Any moment after 23:59 of the last day becomes that day at midnight; at the other end, 5
    // March 2005 becomes 1 January 2010.
    if (day.IsLaterThan(agdLastTeDay().GetDateOnly() + wxTimeSpan::Day() - wxTimeSpan::Minute()))
        return agdLastTeDay();
    return day;
}

void agdLimitTeDays(wxDatePickerCtrl* picker)
{
    picker->SetRange(agdFirstTeDay(), agdLastTeDay());
}

void agdLimitTeDays(wxCalendarCtrl* calendar)
{
    calendar->SetDateRange(agdFirstTeDay(), agdLastTeDay());
}

wxDateTime agdAtTime(const wxDateTime& date, int hour, int minute)
{
    if (!date.IsValid())
        return wxInvalidDateTime;
    const wxDateTime::Tm tm = date.GetTm(wxDateTime::Local);
    return wxDateTime(tm.mday, tm.mon, tm.year, hour, minute, 0, 0);
}

wxDateTime agdDayLimit(wxString text, int fallbackHour, int fallbackMinute)
{
    wxDateTime parsed;
    int hour = fallbackHour, minute = fallbackMinute;
    if (stGetTime(parsed, text)) {
        hour = parsed.GetHour();
        minute = parsed.GetMinute();
    }
    // The date is fixed, so only the hour and minute carry meaning.
    return wxDateTime(1, wxDateTime::Jan, 2012, hour, minute, 0, 0);
}

bool agdDayLimitsInOrder(const wxDateTime& anf, const wxDateTime& ende)
{
    // Minutes since midnight: 8:00 gives 480 and 17:30 gives 1050; an end equal to the start
    // counts as in order.
    const int from = anf.GetHour() * 60 + anf.GetMinute();
    const int to = ende.GetHour() * 60 + ende.GetMinute();
    if (to >= from)
        return true;
    agdShowNotice(L"Tag Ende darf nicht vor Tag Anfang liegen!", "Zeit");
    return false;
}
