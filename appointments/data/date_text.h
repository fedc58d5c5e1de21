// agdSortNumber, agdStrictKey, getSorStr, stGetDate, stGetTime, strTi: date texts of appointments,
// the start-text form "%d.%m.%Y %H:%M", the calendar rules and the sort numbers computed from them.
#ifndef ZK_APPOINTMENTS_DATA_DATE_TEXT_H
#define ZK_APPOINTMENTS_DATA_DATE_TEXT_H

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <string>

// Converters between date-times, the start texts of appointments and their key texts (the
// sort number written "%lu"). Shared by every window of the "Termine" page, by the
// appointment file and by the benchmarks; nothing else spells out the form.

// The form of a start text: "14.12.2026 09:30", 16 characters.
extern const wchar_t agdStartFormat[];

// Whether `year` has a 29 February.
inline bool agdLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
// The days of `month` (1 ... 12) in `year`.
inline int agdDaysInMonth(int month, int year)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && agdLeapYear(year) ? 29 : days[month - 1];
}
// Sort number of a date and time on the wall clock (month 1 ... 12):
// (year mod 100) * 10000000 + (month - 1) * 500000 + day * 10000 + hour * 100 + minute.
inline unsigned agdKeyOf(int year, int month, int day, int hour, int minute)
{
    return (unsigned)(year % 100) * 10000000u + (unsigned)(month - 1) * 500000u
           + (unsigned)day * 10000u + (unsigned)hour * 100u + (unsigned)minute;
}

// A date and time on the wall clock, taken from a start text (month 1 ... 12).
struct agdStartParts
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// A start text in the strict form "dd.mm.yyyy hh:mm" (only the first 16 bytes are looked
// at), read from its digits alone. False when the text is not in that form or names no
// real date and time; the calendar then has the last word.
bool agdStrictParts(const char* text, size_t len, agdStartParts* parts);
// The sort number of a start text in the strict form, as agdStrictParts reads it.
bool agdStrictKey(const char* text, size_t len, unsigned* key);

// The start text of a date and time on the wall clock, as bytes ("%02d.%02d.%04d %02d:%02d").
std::string agdStartText(int year, int month, int day, int hour, int minute);
// The start text of the first minute of `day` ("14.12.2026 00:00"), with `end` of its last
// ("14.12.2026 23:59").
wxString agdDayText(const wxDateTime& day, bool end);
// The first 16 characters of `text` as bytes, for agdStrictParts; false when
// the text is shorter or one of them is not ASCII.
bool agdStartHead(const wxString& text, char head[16]);
// Parses `text` as a start text into `dt` (characters after the minutes are ignored);
// false, with `dt` untouched, when it does not parse.
bool agdParseStart(const wxString& text, wxDateTime& dt);

// Sort number of a start text. 0 when the text is no date and time.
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
// `dt` as a start text.
wxString strTi(const wxDateTime& dt);

#endif
