/*
 * Holds the shared date range agdDD that the appointment windows read, and the German month and
 * weekday names. setDate and getDate store and copy the two dates, showDate has the book show them
 * in one window, and agdRangeToPickers puts them into date pickers.
 */
#include "appointments/ui/date_range.h"

#include "appointments/ui/date_limits.h"
#include "appointments/ui/window_book.h"

#include <wx/datectrl.h>

agdDateData* agdDD = nullptr;

// Index 12 gives an empty name.
static const wchar_t* const stMoNa[13] = {
    L"Januar", L"Februar", L"M\u00e4rz", L"April", L"Mai", L"Juni", L"Juli",
    L"August", L"September", L"Oktober", L"November", L"Dezember", L""
};

// The week starts on Monday at index 0, and index 7 gives an empty name.
static const wchar_t* const stWoNa[8] = {
    L"Montag", L"Dienstag", L"Mittwoch", L"Donnerstag", L"Freitag", L"Samstag",
    L"Sonntag", L""
};

agdDateData::agdDateData(agdBook* b)
    : book(b), dtVon(wxInvalidDateTime), dtBis(wxInvalidDateTime)
{
}

void agdDateData::setDate(wxDateTime& von, wxDateTime& bis)
{
    dtVon = von;
    dtBis = bis;
}

void agdDateData::getDate(wxDateTime& von, wxDateTime& bis)
{
    von = dtVon;
    bis = dtBis;
}

void agdDateData::showDate(swin win)
{
    if (book)
        book->SetWinDate(win);
}

int agdDateData::getMonday(wxDateTime& day, wxDateTime& monday)
{
    if (!day.IsValid()) {
        monday = wxInvalidDateTime;
        return 0;
    }
    const int weekday = day.GetWeekDay(wxDateTime::Local);   // Sunday 0 ... Saturday 6
    // Position within a Monday-based week: Wednesday (3) gives 2 and Sunday (0) gives 6, the
    // number of days back to Monday.
    const int pos = weekday == wxDateTime::Sun ? 6 : weekday - 1;
    // Calendar days rather than 24-hour steps, so a daylight-saving change in the
    // week cannot move Monday off midnight.
    monday = day.GetDateOnly();
    monday.Add(wxDateSpan::Days(-pos));
    return pos;
}

wxString agdDateData::agdGetDStr(int index, dtTyp kind)
{
    switch (kind) {
    case dtMonth:
        return (index >= 0 && index <= 12) ? wxString(stMoNa[index]) : wxString();
    case dtYear:
        // The index is an offset from the current year: 1 gives next year.
        return wxString::Format("%d", wxDateTime::GetCurrentYear() + index);
    case dtWeekDay:
        return (index >= 0 && index <= 7) ? wxString(stWoNa[index]) : wxString();
    }
    return wxString();
}

void agdRangeToPickers(wxDatePickerCtrl* von, wxDatePickerCtrl* bis, wxDateTime* from,
                       wxDateTime* to)
{
    wxDateTime first, last;
    // Without agdDD both dates stay invalid, so the pickers keep their values and from and to
    // receive invalid dates.
    if (agdDD)
        agdDD->getDate(first, last);
    if (von && first.IsValid())
        von->SetValue(agdClampTeDay(first));
    if (bis && last.IsValid())
        bis->SetValue(agdClampTeDay(last));
    // The caller gets the range unclamped; only the pickers see it moved into 2010 to 2099.
    if (from)
        *from = first;
    if (to)
        *to = last;
}
