#include "appointments/data/reminder_plan.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_file_internal.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/civil_time.h"
#include "appointments/data/date_text.h"
#include "appointments/data/decoded_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

typedef agdTDecodedFile::Line Line;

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

std::string keyText(long long stamp)
{
    const Civil c = Civil::of(stamp);
    return std::to_string(agdKeyOf(c.y, c.m, c.d, c.h, c.mi));
}

// The beginning of the identities of the appointments that start at `stamp`: the start
// leads with twelve digits, so the set of identities is in start order.
std::string startPrefix(long long stamp)
{
    char head[24];
    std::snprintf(head, sizeof head, "%012lld", stamp);
    return head;
}

// An appointment line as a plan reads it: the bytes of the line, its key's length, and
// the fields wanted, found once.
struct Appointment
{
    Line line;
    size_t key = 0;

    // The bytes of field `index` after the key.
    void field(int index, size_t* b, size_t* e) const { fieldBounds(line, key + 1, index, sep, b, e); }
    wxString text(int index) const
    {
        size_t b, e;
        field(index, &b, &e);
        return agdTDecodedFile::fieldText(line.p, b, e, sep);
    }
    // Its start: "von" in the strict form read straight from the bytes; any other form as
    // the day list reads it.
    bool start(long long* stamp) const
    {
        size_t b, e;
        field(0, &b, &e);
        if (stampOf(line.p + b, e - b, stamp))
            return true;
        Civil c;
        if (!civilOf(agdTDecodedFile::fieldText(line.p, b, e, sep), &c))
            return false;
        *stamp = c.stamp();
        return true;
    }
    std::string identity(long long start) const
    {
        std::string id = startPrefix(start);
        for (int index : {2, 5, 6}) {
            size_t b, e;
            field(index, &b, &e);
            id += '\x1f';
            id.append(line.p + b, e - b);
        }
        return id;
    }

    static constexpr char sep = ';';
};

// Whether `a` comes before `b` in the order of keys (of one key, the one met first).
bool keyBefore(const Appointment& a, const Appointment& b)
{
    return agdTDecodedFile::compare(a.line.p, a.key, b.line.p, b.key) < 0;
}

// The first line of `lines` in key order (of one key, the first met) whose key comes after
// `keyAfter`; `good`: its start can be read and lies after `startAfter` (`start`). With
// `onlyGood` the first of the good ones.
bool firstAfter(agdTDecodedFile& lines, const std::string& keyAfter, long long startAfter, bool onlyGood,
                Appointment* first, long long* start, bool* good)
{
    bool found = false;
    Appointment a;
    lines.rewind();
    while (lines.next(a.line)) {
        if (!agdTOrder::keyOf(a.line.p, a.line.n, Appointment::sep, &a.key)
            || agdTDecodedFile::compare(a.line.p, a.key, keyAfter.data(), keyAfter.size()) <= 0
            || (found && !keyBefore(a, *first)))
            continue;
        long long s = 0;
        const bool g = a.start(&s) && s > startAfter;
        if (onlyGood && !g)
            continue;
        *first = a;
        *start = s;
        *good = g;
        found = true;
    }
    return found;
}

wxString clockText(long long stamp)
{
    const Civil c = Civil::of(stamp);
    return wxString::Format("%02d:%02d", c.h, c.mi);
}

} // namespace

agdRemindPlan::agdRemindPlan(long long handledBefore, Reading how)
    : lastHandled(handledBefore), reading(how)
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
    named.erase(named.begin(), named.lower_bound(startPrefix(addMinutes(now, -namedKept))));

    // Every appointment whose reminder time has come and that began at most an hour ago,
    // and the first one after them.
    const long long from = addMinutes(now, -stalePast);
    const long long to = addMinutes(now, lead);
    const std::string fromKey = keyText(from), toKey = keyText(to);
    std::shared_ptr<agdTDecodedFile> lines;
    if (reading == byHalving) {
        lines = file.linesAround(fromKey, toKey, Appointment::sep);
    } else {
        wxString path;
        lines = std::make_shared<agdTDecodedFile>();
        if (!file.strPfad(path) || lines->load(path) != agdTDecodedFile::Loaded)
            lines.reset();
    }
    const long long missedFrom = addMinutes(now, -missedWindow);
    Appointment a;
    while (lines && lines->next(a.line)) {
        if (!agdTOrder::keyOf(a.line.p, a.line.n, Appointment::sep, &a.key)
            || agdTDecodedFile::compare(a.line.p, a.key, fromKey.data(), fromKey.size()) < 0
            || agdTDecodedFile::compare(a.line.p, a.key, toKey.data(), toKey.size()) > 0)
            continue;
        long long start;
        if (!a.start(&start) || start < from || start > to)
            continue;
        const long long remindAt = addMinutes(start, -lead);
        if (remindAt > now)
            continue;
        const std::string id = a.identity(start);
        if (named.count(id))
            continue;
        bool due;
        if (first)
            due = settings.showMissed && remindAt > lastHandled && remindAt > missedFrom;
        else
            due = remindAt > lastHandled || start >= now;
        // At start what is not named now was named by an earlier run or is left out
        // on purpose: it is not named later either.
        if (due || first)
            named.insert(id);
        if (due)
            result.due.push_back(agdRemindItem{start, a.text(0), a.text(2), a.text(5), a.text(6)});
    }
    result.missed = first && !result.due.empty();
    lastHandled = std::max(lastHandled, now);

    // The lines read hold the first appointment after the window in key order; only when
    // its start cannot be read or does not lie after the window are the lines after it
    // read too.
    Appointment next;
    long long start = 0;
    bool good = false;
    if (lines && firstAfter(*lines, toKey, to, reading == wholeFile, &next, &start, &good) && !good) {
        lines = file.linesAround(toKey + "0", std::string(), Appointment::sep);
        if (!lines || !firstAfter(*lines, toKey, to, true, &next, &start, &good))
            good = false;
    }
    if (good)
        result.next = addMinutes(start, -lead);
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
