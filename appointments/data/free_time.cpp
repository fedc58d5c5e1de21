// agdTFile: free time within the working hours (readTFLi, getFTArray, readFTAndTeLi).

#include "appointments/data/appointment_file.h"

#include "base/app_context.h"
#include "base/rows.h"
#include "base/settings.h"
#include "base/utf8.h"
#include "appointments/data/appointment_file_internal.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/civil_time.h"
#include "appointments/data/date_text.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

typedef agdTDecodedFile::Line Line;

const int maxIntervalsPerGap = 20;

// Where the start and end texts of an appointment line begin: at the fixed places 10 and
// 27 of the usual line (nine-digit key, then the fields); otherwise the first two fields
// after the key. False when the line has no two fields of 16 bytes or more.
bool timesOf(Line l, char sep, size_t* start, size_t* end)
{
    if (l.n >= 43 && l.p[9] == sep && l.p[26] == sep && (l.n == 43 || l.p[43] == sep)) {
        *start = 10;
        *end = 27;
        return true;
    }
    const long k = agdTDecodedFile::findSep(l, sep);
    if (k < 0)
        return false;
    size_t b0, e0, b1, e1;
    fieldBounds(l, (size_t)k + 1, 0, sep, &b0, &e0);
    fieldBounds(l, (size_t)k + 1, 1, sep, &b1, &e1);
    if (e0 - b0 < 16 || e1 - b1 < 16)
        return false;
    *start = b0;
    *end = b1;
    return true;
}

// An interval of time an appointment takes, [start, end) as stamps.
struct Busy
{
    long long start, end;
};

// The free intervals of the gap from `a` to `b`: the part of each day's working hours
// (minutes of the day from `startMin` to `endMin`) that lies in the gap, at most 20, each
// handed to `put`. Returns their number.
template <class Put>
int gapIntervals(Civil a, const Civil& b, int startMin, int endMin, Put put)
{
    // With the day's end not after its start no interval can come out; walking day by
    // day up to `b` would only cost time.
    if (endMin <= startMin || b.stamp() <= a.stamp())
        return 0;
    Civil day = a;
    int n = 0;
    for (;;) {
        const Civil dayStart = day.at(startMin);
        if (a.stamp() < dayStart.stamp())
            a = dayStart;
        if (b.stamp() <= a.stamp())
            break;
        const Civil dayEnd = day.at(endMin);
        const Civil& e = b.stamp() < dayEnd.stamp() ? b : dayEnd;
        if (a.stamp() < e.stamp()) {
            put(a, e);
            ++n;
        }
        day = nextDay(a);
        if (n >= maxIntervalsPerGap)
            break;
    }
    return n;
}

void putFreeRow(agdRows* list, const Civil& a, const Civil& e)
{
    const long row = list->appendRow();
    list->setRowData(row, (long)agdKeyOf(a.y, a.m, a.d, a.h, a.mi));
    const wxString cells[3] = {civilText(a), civilText(e), "frei"};
    for (int c = 0; c < 3 && c < list->columnCount(); ++c)
        list->setCell(row, c, cells[c]);
}

} // namespace

bool agdTFile::dayLimits(int* startMinute, int* endMinute)
{
    if (!dtanf.IsValid() || !dtende.IsValid())
        return false;
    // Every local-time conversion may consult the zone file; do it when a limit changes.
    const wxDateTime* now[2] = {&dtanf, &dtende};
    for (int i = 0; i < 2; ++i) {
        if (!limitsFrom[i].IsValid() || !limitsFrom[i].IsEqualTo(*now[i])) {
            const wxDateTime::Tm tm = now[i]->GetTm(wxDateTime::Local);
            limitMinutes[i] = tm.hour * 60 + tm.min;
            limitsFrom[i] = *now[i];
        }
    }
    *startMinute = limitMinutes[0];
    *endMinute = limitMinutes[1];
    return true;
}

int agdTFile::getFTArray(wxArrayString* out, const wxString& from, const wxString& to, char)
{
    if (!out)
        return 0;
    out->Clear();
    int startMin, endMin;
    Civil a, b;
    if (!dayLimits(&startMin, &endMin) || !civilOf(from, &a) || !civilOf(to, &b))
        return 0;
    return gapIntervals(a, b, startMin, endMin, [out](const Civil& s, const Civil& e) {
        out->Add(civilText(s) + "\t" + civilText(e));
    });
}

void agdTFile::insFtLine(agdRows* list, const wxString& interval)
{
    Civil a, e;
    if (list && civilOf(interval.Left(16), &a) && civilOf(interval.Right(16), &e))
        putFreeRow(list, a, e);
}

// Free time is time that no appointment takes: every line of the file counts, whatever
// its place, however it overlaps the others, also one that began days before `from`
// (the whole file is needed in any case, so looking back costs one comparison a line). A
// line whose end is not after its start, or whose times are no dates, takes no time.
int agdTFile::readTFLi(const wxString& from, const wxString& to, agdRows* list, char sep)
{
    if (!list)
        return 0;
    const std::shared_ptr<agdTDecodedFile> buf = loadFree();
    if (!buf)
        return 0;
    return tfLiOf(*buf, from, to, list, sep, nullptr);
}

int agdTFile::tfLiOf(agdTDecodedFile& buf, const wxString& from, const wxString& to, agdRows* list,
                     char sep, std::vector<std::string_view>* runningIn)
{
    wxString of = "07:00", until = "20:00";
    if (agdF && agdF->conf)
        agdF->conf->agdReadTLimits(of, until);
    stGetTime(dtanf, of);
    stGetTime(dtende, until);
    list->deleteAllRows();

    int startMin, endMin;
    Civil fromC, toC;
    if (!dayLimits(&startMin, &endMin) || !civilOf(from, &fromC) || !civilOf(to, &toC)) {
        list->refresh();
        return 0;
    }
    const long long f = fromC.stamp(), t = toC.stamp();

    // The appointments that take time between `from` and `to`; and the first start at or
    // after `from`: when none lies before `to`, the free time runs on up to it.
    std::vector<Busy> busy;
    bool startsInRange = false;
    long long next = -1;
    Line l;
    passHeader(buf, sep);
    while (buf.next(l)) {
        size_t sb, eb;
        if (l.empty() || !timesOf(l, sep, &sb, &eb))
            continue;
        // A line that ends by `from` neither takes time in the range nor starts after it.
        const long long re = rawStamp(l.p + eb);
        if (re <= f)
            continue;
        const long long rs = rawStamp(l.p + sb);
        const bool mayTake = rs < t && re > rs;
        const bool mayBeNext = !startsInRange && rs >= f && (next < 0 || rs < next);
        if (!mayTake && !mayBeNext)
            continue;
        long long s, e;
        if (!stampOf(l.p + sb, l.n - sb, &s) || !stampOf(l.p + eb, l.n - eb, &e) || e <= s)
            continue;
        if (s >= f && s < t)
            startsInRange = true;
        if (s >= f && (next < 0 || s < next))
            next = s;
        if (mayTake)
            busy.push_back(Busy{s, e});
        if (runningIn && s < f && e > f)
            runningIn->emplace_back(l.p, l.n);
    }
    const long long end = !startsInRange && next > t ? next : t;

    std::sort(busy.begin(), busy.end(),
              [](const Busy& x, const Busy& y) { return x.start < y.start; });
    int total = 0;
    auto gap = [&](long long a, long long b) {
        total += gapIntervals(Civil::of(a), Civil::of(b), startMin, endMin,
                              [list](const Civil& s, const Civil& e) { putFreeRow(list, s, e); });
    };
    long long free = f; // time before this is taken or listed
    for (const Busy& b : busy) {
        if (b.start >= end)
            break;
        if (b.start > free)
            gap(free, b.start);
        if (b.end > free)
            free = b.end;
    }
    if (free < end)
        gap(free, end);
    list->refresh();
    return total;
}

// The free time counts every appointment that takes time in the range, also one that
// began before it; the list beside it shows those too, ahead of the appointments that
// start in the range.
int agdTFile::readFTAndTeLi(const wxString& from, const wxString& to, agdRows* freeList,
                            agdRows* apptList, char sep)
{
    if (!freeList || !apptList)
        return 0;
    const std::shared_ptr<agdTDecodedFile> buf = loadFree();
    if (!buf)
        return 0;
    std::vector<std::string_view> before;
    const int n = tfLiOf(*buf, from, to, freeList, sep, &before);
    const wxString first = getSorStr(from), last = getSorStr(to);
    const std::string f = agdUtf8::of(first), t = agdUtf8::of(last);
    std::string bytes;
    size_t leading = 0;
    for (const std::string_view& v : before) {
        const Line l{v.data(), v.size()};
        size_t k;
        if (!agdTOrder::keyOf(l.p, l.n, sep, &k))
            continue;
        if (agdTDecodedFile::compare(l.p, k, f.data(), f.size()) >= 0
            && agdTDecodedFile::compare(l.p, k, t.data(), t.size()) <= 0)
            continue; // listed with the range
        bytes.append(l.p, l.n);
        bytes += "\n";
        ++leading;
    }
    std::shared_ptr<agdTDecodedFile> range = loadRange(f, t, false, sep);
    if (leading > 0 || !range) {
        if (range)
            bytes.append(range->text(), range->size());
        range = std::make_shared<agdTDecodedFile>();
        range->setBytes(bytes);
    }
    teLiOf(range, first, last, leading, apptList, sep);
    return n;
}
