/*
 * Computes calendar steps for copied appointments and the record lines of the copies. addTime
 * reads a start text into wall-clock parts, moves it a day, a week or a month, and writes it back
 * in the strict form. copyStrings calls addTime on the start and end fields between copies.
 */
#include "appointments/data/copy_steps.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/date_text.h"

namespace {

// The wall-clock parts of a start text: the strict form from its digits, any other form
// the calendar reads as the local clock shows it.
bool startParts(const wxString& text, agdStartParts* parts)
{
    char head[16];
    if (agdStartHead(text, head) && agdStrictParts(head, 16, parts))
        return true;
    // The fallback keeps the local wall-clock reading of the parsed date.
    wxDateTime dt;
    if (!agdParseStart(text, dt))
        return false;
    const wxDateTime::Tm tm = dt.GetTm(wxDateTime::Local);
    parts->year = tm.year;
    parts->month = tm.mon + 1;
    parts->day = tm.mday;
    parts->hour = tm.hour;
    parts->minute = tm.min;
    return true;
}

// Expects a positive day; carries overflow month by month: 28.02.2023 plus 7 gives 35, then
// 07.03.2023.
void addDays(agdStartParts& p, int days)
{
    p.day += days;
    while (p.day > agdDaysInMonth(p.month, p.year)) {
        p.day -= agdDaysInMonth(p.month, p.year);
        if (++p.month > 12) {
            p.month = 1;
            ++p.year;
        }
    }
}

} // namespace

bool addTime(const wxString& source, wxString& target, tsx step)
{
    agdStartParts p;
    if (!startParts(source, &p))
        return false;
    switch (step) {
    case tsxDay:
        addDays(p, 1);
        break;
    case tsxWeek:
        addDays(p, 7);
        break;
    case tsxMonth:
        // Moves the month only, then clamps the day: 31.01.2024 becomes 31.02, clamped to
        // 29.02.2024.
        if (++p.month > 12) {
            p.month = 1;
            ++p.year;
        }
        if (p.day > agdDaysInMonth(p.month, p.year))
            p.day = agdDaysInMonth(p.month, p.year);
        break;
    }
    target = wxString::FromAscii(agdStartText(p.year, p.month, p.day, p.hour, p.minute).c_str());
    return true;
}

int copyStrings(const wxArrayString& first, tsx step, int count, char sep, wxArrayString* out)
{
    if (!out || first.GetCount() < 2 || count < 1)
        return 0;
    wxArrayString copy = first;
    for (int k = 1; k <= count; ++k) {
        out->Add(agdTFile::recordText(copy, sep));
        if (k < count) {
            // Each copy steps from the one before. A field that addTime cannot read stays
            // unchanged, so later copies repeat it.
            addTime(copy[0], copy[0], step);
            addTime(copy[1], copy[1], step);
        }
    }
    return count;
}
