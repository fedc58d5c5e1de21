/*
 * Reads and writes start texts of the form "dd.mm.yyyy hh:mm" and builds sort numbers from them.
 * Each reader first tries agdStartHead and agdStrictParts on the leading 16 bytes, which needs no
 * calendar work. Only when that fails does it fall back to agdParseStart with the wxDateTime
 * parser. The results are broken down in local time.
 */
#include "appointments/data/date_text.h"

#include <cstdio>

const wchar_t agdStartFormat[] = L"%d.%m.%Y %H:%M";

namespace {

bool digits(const char* p, int n, int* value)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + (p[i] - '0');
    }
    *value = v;
    return true;
}

// A start text in the forms the calendar accepts, broken down in local time.
bool parseStart(const wxString& text, wxDateTime::Tm* tm)
{
    wxDateTime dt;
    if (!agdParseStart(text, dt))
        return false;
    *tm = dt.GetTm(wxDateTime::Local);
    return true;
}

} // namespace

bool agdStrictParts(const char* t, size_t len, agdStartParts* parts)
{
    // The separators must sit at fixed offsets 2, 5, 10 and 13, so the fields take exactly 2, 2,
    // 4, 2 and 2 digits.
    if (len < 16 || t[2] != '.' || t[5] != '.' || t[10] != ' ' || t[13] != ':')
        return false;
    int d, m, y, h, mi;
    if (!digits(t, 2, &d) || !digits(t + 3, 2, &m) || !digits(t + 6, 4, &y)
        || !digits(t + 11, 2, &h) || !digits(t + 14, 2, &mi))
        return false;
    // Rejects impossible dates such as 30.02 or hour 24, and years below 1000, so the calendar
    // parse decides those.
    if (y < 1000 || m < 1 || m > 12 || d < 1 || d > agdDaysInMonth(m, y) || h > 23 || mi > 59)
        return false;
    parts->year = y;
    parts->month = m;
    parts->day = d;
    parts->hour = h;
    parts->minute = mi;
    return true;
}

bool agdStrictKey(const char* text, size_t len, unsigned* key)
{
    agdStartParts p;
    if (!agdStrictParts(text, len, &p))
        return false;
    *key = agdKeyOf(p.year, p.month, p.day, p.hour, p.minute);
    return true;
}

std::string agdStartText(int year, int month, int day, int hour, int minute)
{
    // The usual values without the formatting machinery (an import makes one per event).
    if (year >= 0 && year <= 9999 && month >= 0 && month <= 99 && day >= 0 && day <= 99 && hour >= 0
        && hour <= 99 && minute >= 0 && minute <= 99) {
        // Every value fits in its two or four digits here, so plain digit arithmetic gives the
        // same 16 characters as the printf form: day 5, month 3, year 2026, 9:30 gives "05.03.2026
        // 09:30".
        char t[16] = {char('0' + day / 10),         char('0' + day % 10),        '.',
                      char('0' + month / 10),       char('0' + month % 10),      '.',
                      char('0' + year / 1000),      char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                      char('0' + year % 10),        ' ',                         char('0' + hour / 10),
                      char('0' + hour % 10),        ':',                         char('0' + minute / 10),
                      char('0' + minute % 10)};
        return std::string(t, 16);
    }
    // Negative values or values too wide for their field go through snprintf, which may give a
    // longer text.
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", day, month, year,
                                hour, minute);
    // A negative snprintf result yields an empty string.
    return std::string(buf, n > 0 ? (size_t)n : 0);
}

wxString agdDayText(const wxDateTime& day, bool end)
{
    // An invalid day gives an empty text.
    if (!day.IsValid())
        return wxString();
    const wxDateTime::Tm tm = day.GetTm(wxDateTime::Local);
    return wxString::FromAscii(
        agdStartText(tm.year, tm.mon + 1, tm.mday, end ? 23 : 0, end ? 59 : 0).c_str());
}

bool agdStartHead(const wxString& text, char head[16])
{
    if (text.length() < 16)
        return false;
    for (size_t i = 0; i < 16; ++i) {
        const wxUniChar c = text[i];
        // A non-ASCII character makes the strict path fail, so the caller falls back to the
        // calendar parse.
        if (!c.IsAscii())
            return false;
        head[i] = (char)c.GetValue();
    }
    return true;
}

bool agdParseStart(const wxString& text, wxDateTime& dt)
{
    wxDateTime parsed;
    wxString::const_iterator end;
    // Passing an end iterator lets ParseFormat accept text after the minutes; an empty text never
    // reaches the parser.
    if (text.empty() || !parsed.ParseFormat(text, agdStartFormat, wxDefaultDateTime, &end)
        || !parsed.IsValid())
        return false;
    dt = parsed;
    return true;
}

unsigned agdSortNumber(const wxString& text)
{
    // Texts made by the program have the strict form; those need no calendar work.
    char head[16];
    unsigned key = 0;
    // Strict texts skip the calendar entirely. For "14.12.2026 09:30" the key is 26*10000000 +
    // 11*500000 + 14*10000 + 930 = 265640930.
    if (agdStartHead(text, head) && agdStrictKey(head, 16, &key))
        return key;
    wxDateTime::Tm tm;
    // An unparsable text gets sort number 0.
    if (!parseStart(text, &tm))
        return 0;
    return agdKeyOf(tm.year, tm.mon + 1, tm.mday, tm.hour, tm.min);
}

int agdStartYear(const wxString& text)
{
    char head[16];
    agdStartParts parts;
    if (agdStartHead(text, head) && agdStrictParts(head, 16, &parts))
        return parts.year;
    wxDateTime::Tm tm;
    return parseStart(text, &tm) ? tm.year : 0;
}

void getSorStr(wxString& out, const wxDateTime& day, bool end)
{
    if (!day.IsValid()) {
        // An invalid day gets key text "0", matching agdSortNumber's 0 for a bad text.
        out = "0";
        return;
    }
    const wxDateTime::Tm tm = day.GetTm(wxDateTime::Local);
    out.Printf("%lu", (unsigned long)agdKeyOf(tm.year, tm.mon + 1, tm.mday, end ? 23 : 0,
                                              end ? 59 : 0));
}

wxString getSorStr(const wxString& text)
{
    return wxString::Format("%lu", (unsigned long)agdSortNumber(text));
}

void stGetDate(wxDateTime& dt, wxString& text)
{
    text.Trim(true);
    // The parse result is dropped, so on failure dt keeps its previous value.
    agdParseStart(text, dt);
}

bool stGetTime(wxDateTime& dt, wxString& text)
{
    text.Trim(true);
    if (text.empty())
        return false;
    wxDateTime parsed;
    wxString::const_iterator end;
    // Only hours and minutes are read, so the date part of dt comes from the parser's default.
    if (!parsed.ParseFormat(text, L"%H:%M", wxDefaultDateTime, &end) || !parsed.IsValid())
        return false;
    dt = parsed;
    return true;
}

wxString strTi(const wxDateTime& dt)
{
    if (!dt.IsValid())
        return wxString();
    // Formatted in local time, matching the readers' local-time breakdown.
    return dt.Format(agdStartFormat, wxDateTime::Local);
}
