/*
 * Converts start texts to Civil values and back and steps a Civil one day forward. The strict
 * 16-byte form is read from its digits, and any other form falls back to the calendar's parse in
 * local time.
 */
#include "appointments/data/civil_time.h"

#include "appointments/data/date_text.h"

Civil nextDay(Civil c)
{
    // A day past the month's end becomes the 1st of the next month, and December rolls into
    // January: 31.12.2024 gives 01.01.2025.
    if (++c.d > agdDaysInMonth(c.m, c.y)) {
        c.d = 1;
        if (++c.m > 12) {
            c.m = 1;
            ++c.y;
        }
    }
    return c;
}

bool stampOf(const char* t, size_t n, long long* stamp)
{
    agdStartParts p;
    if (!agdStrictParts(t, n, &p))
        return false;
    *stamp = Civil{p.year, p.month, p.day, p.hour, p.minute}.stamp();
    return true;
}

long long rawStamp(const char* t)
{
    auto two = [t](int i) { return (t[i] - '0') * 10LL + (t[i + 1] - '0'); };
    // Reads year, month, day, hour and minute at their fixed offsets: "14.12.2026 09:30" gives
    // 202612140930, the same as Civil::stamp.
    return (((two(6) * 100 + two(8)) * 100 + two(3)) * 100 + two(0)) * 10000 + two(11) * 100
           + two(14);
}

bool civilOf(const wxString& text, Civil* c)
{
    char head[16];
    agdStartParts p;
    if (agdStartHead(text, head) && agdStrictParts(head, 16, &p)) {
        *c = Civil{p.year, p.month, p.day, p.hour, p.minute};
        return true;
    }
    wxDateTime dt;
    // Works on a copy because stGetDate trims its argument; dt starts invalid, so a failed parse
    // returns false.
    wxString t = text;
    stGetDate(dt, t);
    if (!dt.IsValid())
        return false;
    const wxDateTime::Tm tm = dt.GetTm(wxDateTime::Local);
    *c = Civil{tm.year, tm.mon + 1, tm.mday, tm.hour, tm.min};
    return true;
}

wxString civilText(const Civil& c)
{
    return wxString::FromAscii(agdStartText(c.y, c.m, c.d, c.h, c.mi).c_str());
}
