#include "appointments/data/reminder_plan.h"

#include "appointments/data/appointment_columns.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/civil_time.h"
#include "appointments/data/date_text.h"
#include "base/rows_in_memory.h"
#include "base/utf8.h"

#include <wx/arrstr.h>

#include <algorithm>
#include <cstdio>

namespace {

// An appointment that began longer ago than this is not worth a reminder any more.
const long long stalePast = 60;
// At start, reminder times further back than this are not named as missed.
const long long missedWindow = 12 * 60;
// What was named is kept this long after its start: a clock set back by up to this
// does not name it again.
const long long namedKept = 3 * 24 * 60;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long daysOf(long long y, long long m, long long d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Civil civilOfDays(long long z, int minuteOfDay)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = (int)(doy - (153 * mp + 2) / 5 + 1);
    const int m = (int)(mp < 10 ? mp + 3 : mp - 9);
    const int y = (int)(yoe + era * 400 + (m <= 2));
    return Civil{y, m, d, minuteOfDay / 60, minuteOfDay % 60};
}

wxString keyText(long long stamp)
{
    const Civil c = Civil::of(stamp);
    return wxString::Format("%u", agdKeyOf(c.y, c.m, c.d, c.h, c.mi));
}

// What tells one named appointment from another: its start, then what the reminder
// shows. The start leads with twelve digits, so the set is in start order.
std::string identity(const agdRemindItem& item)
{
    char head[24];
    std::snprintf(head, sizeof head, "%012lld", item.start);
    return head + ("\x1f" + agdUtf8::of(item.termin) + "\x1f" + agdUtf8::of(item.wo) + "\x1f"
                   + agdUtf8::of(item.ort));
}

wxString clockText(long long stamp)
{
    const Civil c = Civil::of(stamp);
    return wxString::Format("%02d:%02d", c.h, c.mi);
}

} // namespace

agdRemindPlan::agdRemindPlan(long long handledBefore)
    : lastHandled(handledBefore)
{
}

long long agdRemindPlan::addMinutes(long long stamp, long long minutes)
{
    const Civil c = Civil::of(stamp);
    long long total = daysOf(c.y, c.m, c.d) * 1440 + c.h * 60 + c.mi + minutes;
    long long days = total / 1440;
    long long minute = total % 1440;
    if (minute < 0) {
        minute += 1440;
        --days;
    }
    return civilOfDays(days, (int)minute).stamp();
}

agdRemindPlan::Result agdRemindPlan::plan(agdTFile& file, long long now, const agdRemindSettings& settings)
{
    Result result;
    const bool first = !started;
    started = true;
    if (settings.off) {
        lastHandled = std::max(lastHandled, now);
        return result;
    }
    const long long lead = std::min(std::max(settings.lead, 0), 1440);
    agdRemindItem oldest;
    oldest.start = addMinutes(now, -namedKept);
    named.erase(named.begin(), named.lower_bound(identity(oldest)));

    // Every appointment whose reminder time has come and that began at most an hour ago.
    const long long from = addMinutes(now, -stalePast);
    const long long to = addMinutes(now, lead);
    agdRowsInMemory rows(agdTFieldCount);
    file.readTeLi(keyText(from), keyText(to), &rows, ';');
    const long long missedFrom = addMinutes(now, -missedWindow);
    for (long r = 0; r < rows.rowCount(); ++r) {
        agdRemindItem item;
        item.von = rows.getCell(r, 0);
        Civil c;
        if (!civilOf(item.von, &c))
            continue;
        item.start = c.stamp();
        if (item.start < from || item.start > to)
            continue;
        const long long remindAt = addMinutes(item.start, -lead);
        if (remindAt > now)
            continue;
        item.termin = rows.getCell(r, 2);
        item.wo = rows.getCell(r, 5);
        item.ort = rows.getCell(r, 6);
        const std::string id = identity(item);
        if (named.count(id))
            continue;
        bool due;
        if (first)
            due = settings.showMissed && remindAt > lastHandled && remindAt > missedFrom;
        else
            due = remindAt > lastHandled || item.start >= now;
        // At start what is not named now was named by an earlier run or is left out
        // on purpose: it is not named later either.
        if (due || first)
            named.insert(id);
        if (due)
            result.due.push_back(item);
    }
    result.missed = first && !result.due.empty();
    lastHandled = std::max(lastHandled, now);

    // The first appointment whose reminder time lies ahead.
    wxArrayString fields;
    if (file.treadOneT(keyText(addMinutes(to, 1)), &fields, ';') && !fields.IsEmpty()) {
        Civil c;
        if (civilOf(fields[0], &c))
            result.next = addMinutes(c.stamp(), -lead);
    }
    return result;
}

wxString agdRemindPlan::title(const std::vector<agdRemindItem>& items)
{
    if (items.empty())
        return wxString();
    return clockText(items.front().start) + " Termin";
}

wxString agdRemindPlan::body(const std::vector<agdRemindItem>& items)
{
    bool oneMinute = true;
    for (const agdRemindItem& item : items)
        oneMinute = oneMinute && item.start == items.front().start;
    wxString text;
    for (const agdRemindItem& item : items) {
        wxString line = oneMinute ? wxString() : clockText(item.start) + " ";
        line += item.termin;
        for (const wxString* part : {&item.wo, &item.ort})
            if (!part->empty())
                line += ", " + *part;
        if (!text.empty())
            text += "\n";
        text += line;
    }
    return text;
}
