#include "appointments/data/week_slots.h"

namespace {

// A slot length the rows can be built from: at least a minute, at most a day (a key
// counts the minutes of its day in four digits, so a bound past midnight stays below
// the next day's keys).
int usableSlot(int slotMinutes)
{
    return slotMinutes < 1 ? 1 : slotMinutes > 24 * 60 ? 24 * 60 : slotMinutes;
}

wxString keyText(unsigned key)
{
    return wxString::Format("%u", key);
}

} // namespace

std::vector<int> agdSlotStarts(int startMinute, int endMinute, int slotMinutes)
{
    const int slot = usableSlot(slotMinutes);
    std::vector<int> rows;
    for (int t = startMinute; t <= endMinute; t += slot)
        rows.push_back(t);
    return rows;
}

int agdWeekBounds(const agdStartParts& monday, const std::vector<int>& rows, int startMinute,
                  int slotMinutes, wxArrayString* out)
{
    if (!out)
        return 0;
    const int later = rows.empty() ? startMinute : rows.back() + usableSlot(slotMinutes);
    agdStartParts d = monday;
    unsigned base = 0;
    for (int day = 0; day < 7; ++day) {
        if (day > 0 && ++d.day > agdDaysInMonth(d.month, d.year)) {
            d.day = 1;
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
            }
        }
        base = agdKeyOf(d.year, d.month, d.day, 0, 0);
        out->Add(keyText(base));
        for (int t : rows)
            out->Add(keyText(base + (unsigned)(t / 60 * 100 + t % 60)));
        out->Add(keyText(base + (unsigned)(later / 60 * 100 + later % 60)));
    }
    // The day's key counts on as if the month had a day more: still before the next day.
    out->Add(keyText(base + 10000u));
    return (int)rows.size() + 2;
}
