// agdSortNumber, getSorStr, stGetDate, stGetTime, strTi: date texts and key texts of appointments.
#ifndef ZK_APPOINTMENTS_DATA_DATE_TEXT_H
#define ZK_APPOINTMENTS_DATA_DATE_TEXT_H

#include <wx/datetime.h>
#include <wx/string.h>

// Converters between date-times, the start texts "%d.%m.%Y %H:%M" of appointments and
// their key texts (the sort number written "%lu"). Shared by every window of the
// "Termine" page and by the appointment file.

// Sort number of a start text: (year mod 100) * 10000000 + (month - 1) * 500000
// + day * 10000 + hour * 100 + minute. 0 when the text is no date and time.
unsigned agdSortNumber(const wxString& text);
// The year of a start text, 0 when the text is no date and time.
int agdStartYear(const wxString& text);

// Key text of the first (end false) or last (end true) minute of `day`.
void getSorStr(wxString& out, const wxDateTime& day, bool end);
// Key text of a start text.
wxString getSorStr(const wxString& text);
// Trims trailing white space off `text` (the caller's string changes) and parses it as a
// start text into `dt`; an empty or unreadable text leaves `dt` as it was.
void stGetDate(wxDateTime& dt, wxString& text);
// Trims trailing white space off `text` and parses it as "%H:%M" into `dt`; false when
// the text is empty or does not parse.
bool stGetTime(wxDateTime& dt, wxString& text);
// `dt` as a start text "%d.%m.%Y %H:%M".
wxString strTi(const wxDateTime& dt);

#endif
