#include "appointments/data/date_text.h"

#include "appointments/data/sort_key.h"

namespace {

const wchar_t* const startFormat = L"%d.%m.%Y %H:%M";

unsigned keyOf(int year, int month1, int day, int hour, int minute)
{
    return (unsigned)(year % 100) * 10000000u + (unsigned)(month1 - 1) * 500000u
           + (unsigned)day * 10000u + (unsigned)hour * 100u + (unsigned)minute;
}

// The first 16 characters of `text` as bytes, when they are ASCII.
bool asciiHead(const wxString& text, char* head)
{
    if (text.length() < 16)
        return false;
    for (size_t i = 0; i < 16; ++i) {
        const wxUniChar c = text[i];
        if (!c.IsAscii())
            return false;
        head[i] = (char)c.GetValue();
    }
    return true;
}

// A start text in the forms the calendar accepts, broken down in local time.
bool parseStart(const wxString& text, wxDateTime::Tm* tm)
{
    wxDateTime dt;
    wxString::const_iterator end;
    if (!dt.ParseFormat(text, startFormat, wxDefaultDateTime, &end) || !dt.IsValid())
        return false;
    *tm = dt.GetTm(wxDateTime::Local);
    return true;
}

} // namespace

unsigned agdSortNumber(const wxString& text)
{
    // Texts made by the program have the strict form; those need no calendar work.
    char head[16];
    unsigned key = 0;
    if (asciiHead(text, head) && agdStrictKey(head, 16, &key))
        return key;
    wxDateTime::Tm tm;
    if (!parseStart(text, &tm))
        return 0;
    return keyOf(tm.year, tm.mon + 1, tm.mday, tm.hour, tm.min);
}

int agdStartYear(const wxString& text)
{
    char head[16];
    unsigned key = 0;
    if (asciiHead(text, head) && agdStrictKey(head, 16, &key))
        return ((head[6] - '0') * 10 + (head[7] - '0')) * 100 + (head[8] - '0') * 10 + (head[9] - '0');
    wxDateTime::Tm tm;
    return parseStart(text, &tm) ? tm.year : 0;
}

void getSorStr(wxString& out, const wxDateTime& day, bool end)
{
    if (!day.IsValid()) {
        out = "0";
        return;
    }
    const wxDateTime::Tm tm = day.GetTm(wxDateTime::Local);
    out.Printf("%lu", (unsigned long)keyOf(tm.year, tm.mon + 1, tm.mday, end ? 23 : 0,
                                           end ? 59 : 0));
}

wxString getSorStr(const wxString& text)
{
    return wxString::Format("%lu", (unsigned long)agdSortNumber(text));
}

void stGetDate(wxDateTime& dt, wxString& text)
{
    text.Trim(true);
    if (text.empty())
        return;
    wxDateTime parsed;
    wxString::const_iterator end;
    if (parsed.ParseFormat(text, startFormat, wxDefaultDateTime, &end) && parsed.IsValid())
        dt = parsed;
}

bool stGetTime(wxDateTime& dt, wxString& text)
{
    text.Trim(true);
    if (text.empty())
        return false;
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseFormat(text, L"%H:%M", wxDefaultDateTime, &end) || !parsed.IsValid())
        return false;
    dt = parsed;
    return true;
}

wxString strTi(const wxDateTime& dt)
{
    if (!dt.IsValid())
        return wxString();
    return dt.Format(startFormat, wxDateTime::Local);
}
