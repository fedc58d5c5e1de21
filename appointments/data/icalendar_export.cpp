#include "appointments/data/icalendar_export.h"

#include "base/content_line.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/appointment_uids.h"
#include "appointments/data/date_text.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/icalendar_fields.h"
#include "base/field_escape.h"
#include "base/safe_write.h"
#include "base/uid_map.h"
#include "base/utf8.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The rules of Europe/Berlin since 1996, which hold for every year the file can store.
const char stBerlin[] =
    "BEGIN:VTIMEZONE\r\n"
    "TZID:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\n"
    "TZOFFSETFROM:+0100\r\n"
    "TZOFFSETTO:+0200\r\n"
    "TZNAME:CEST\r\n"
    "DTSTART:19700329T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "END:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\n"
    "TZOFFSETFROM:+0200\r\n"
    "TZOFFSETTO:+0100\r\n"
    "TZNAME:CET\r\n"
    "DTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
    "END:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

void appendNumber(std::string& out, int v, int width)
{
    char buf[16];
    int i = 16;
    while (i > 0 && (v > 0 || 16 - i < width)) {
        buf[--i] = (char)('0' + v % 10);
        v /= 10;
    }
    out.append(buf + i, (size_t)(16 - i));
}

void appendDate(std::string& out, int y, int m, int d)
{
    appendNumber(out, y, 4);
    appendNumber(out, m, 2);
    appendNumber(out, d, 2);
}

void nextDay(int* y, int* m, int* d)
{
    if (++*d > agdDaysInMonth(*m, *y)) {
        *d = 1;
        if (++*m > 12) {
            *m = 1;
            ++*y;
        }
    }
}

bool before(const agdStartParts& a, const agdStartParts& b)
{
    const int x[5] = {a.year, a.month, a.day, a.hour, a.minute};
    const int y[5] = {b.year, b.month, b.day, b.hour, b.minute};
    return std::lexicographical_compare(x, x + 5, y, y + 5);
}

std::string canonical(const agdStartParts& p)
{
    return agdStartText(p.year, p.month, p.day, p.hour, p.minute);
}

} // namespace

agdICalWriter::agdICalWriter(const std::string& dtstamp) : stamp(dtstamp.empty() ? now() : dtstamp)
{
    out = "BEGIN:VCALENDAR\r\n"
          "VERSION:2.0\r\n"
          "PRODID:-//Zeitkontor//Zeitkontor//DE\r\n"
          "CALSCALE:GREGORIAN\r\n";
    out += stBerlin;
}

std::string agdICalWriter::now()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

void agdICalWriter::put()
{
    agdAppendFolded(out, line);
    line.clear();
}

bool agdICalWriter::add(const std::string* fields, size_t n, const std::string& uid)
{
    using namespace agdICalFields;
    std::string f[count];
    for (size_t i = 0; i < n && i < (size_t)count; ++i)
        f[i] = fields[i];
    agdStartParts from, to;
    if (!agdStrictParts(f[0].data(), f[0].size(), &from))
        return false;
    const bool hasEnd = agdStrictParts(f[1].data(), f[1].size(), &to) && !before(to, from);
    const bool allDay = hasEnd && from.hour == 0 && from.minute == 0 && to.hour == 23
                        && to.minute == 59;

    out += "BEGIN:VEVENT\r\n";
    line = "UID:";
    appendText(line, uid);
    put();
    line = "DTSTAMP:" + stamp;
    put();
    if (allDay) {
        line = "DTSTART;VALUE=DATE:";
        appendDate(line, from.year, from.month, from.day);
        put();
        nextDay(&to.year, &to.month, &to.day);
        line = "DTEND;VALUE=DATE:";
        appendDate(line, to.year, to.month, to.day);
        put();
    } else {
        line = std::string("DTSTART;TZID=") + zone + ":";
        appendDate(line, from.year, from.month, from.day);
        line += 'T';
        appendNumber(line, from.hour * 10000 + from.minute * 100, 6);
        put();
        if (hasEnd) {
            line = std::string("DTEND;TZID=") + zone + ":";
            appendDate(line, to.year, to.month, to.day);
            line += 'T';
            appendNumber(line, to.hour * 10000 + to.minute * 100, 6);
            put();
        }
    }
    if (!f[2].empty()) {
        line = "SUMMARY:";
        appendText(line, f[2]);
        put();
    }
    std::string where;
    const std::string town = f[7].empty() || f[6].empty() ? f[7] + f[6] : f[7] + " " + f[6];
    const std::string* parts[] = {&f[5], &f[8], &town, &f[9]};
    for (const std::string* part : parts) {
        if (part->empty())
            continue;
        if (!where.empty())
            where += ", ";
        where += *part;
    }
    if (!where.empty() && textCarries(where)) {
        line = "LOCATION:";
        appendText(line, where);
        put();
    }
    if (!f[10].empty()) {
        line = "DESCRIPTION:";
        appendText(line, f[10]);
        put();
    }
    // What the standard properties do not give back exactly; the start always, so that an
    // event of this program is known as one when it comes back.
    const bool exact[count] = {false, hasEnd && canonical(to) == f[1], textCarries(f[2]),
                               true, true, true, true, true, true, true, textCarries(f[10])};
    for (int i = 0; i < count; ++i) {
        if (alwaysX(i) ? f[i].empty() : exact[i])
            continue;
        line = xName(i);
        line += ':';
        line += encodeX(f[i]);
        put();
    }
    out += "END:VEVENT\r\n";
    return true;
}

std::string agdICalWriter::finish()
{
    out += "END:VCALENDAR\r\n";
    std::string done;
    done.swap(out);
    return done;
}

agdResult agdExportICal(agdTFile* file, const wxString& fromKey, const wxString& toKey,
                        const wxString& target)
{
    wxString path;
    if (!file || !file->strPfad(path))
        return agdResult::refusedQuietly();
    agdTDecodedFile buf;
    const int state = buf.load(path);
    if (state == agdTDecodedFile::Unreadable)
        return agdResult::unreadable(path);
    agdUidMap uids(agdUidMap::fileBeside(path));
    const agdResult loaded = uids.load();
    if (loaded.failed())
        return loaded;

    const std::string from = agdUtf8::of(fromKey), to = agdUtf8::of(toKey);
    const char sep = ';';
    agdICalWriter writer;
    std::string fields[agdICalFields::count];
    std::string lastKey;
    int sameMinute = 0, written = 0;
    agdTDecodedFile::Line l;
    bool first = true;
    while (state == agdTDecodedFile::Loaded && buf.next(l)) {
        if (first && agdTDecodedFile::isHeader(l, sep)) {
            first = false;
            continue;
        }
        first = false;
        l = agdTDecodedFile::trimRight(l);
        size_t kl;
        if (!agdTOrder::keyOf(l.p, l.n, sep, &kl))
            continue;
        const std::string key(l.p, kl);
        if ((!from.empty() && key < from) || (!to.empty() && key > to))
            continue;
        size_t at = kl + 1;
        for (int i = 0; i < agdICalFields::count; ++i) {
            fields[i].clear();
            if (at > l.n)
                continue;
            const size_t end = agdTDecodedFile::scanField(l.p, at, l.n, sep);
            if (end > at && (l.p[at] == '"' || agdFieldEscape::marked(l.p + at, end - at)))
                fields[i] = agdUtf8::of(agdTDecodedFile::fieldText(l.p, at, end, sep));
            else
                fields[i].assign(l.p + at, end - at);
            at = end + 1;
        }
        // One UID per start minute; further appointments of the minute (copies) are told
        // apart by their place among them.
        sameMinute = key == lastKey ? sameMinute + 1 : 1;
        lastKey = key;
        std::string uid = uids.uidOf(key);
        if (sameMinute > 1)
            uid += "-" + std::to_string(sameMinute);
        if (writer.add(fields, agdICalFields::count, uid))
            ++written;
    }
    const agdResult saved = agdSafeWrite(target, writer.finish(), false);
    if (saved.failed())
        return saved;
    // The file went out with these UIDs: they must be the same at the next export.
    const agdResult kept = uids.save();
    if (kept.failed())
        return agdResult::failure(
            kept.reason() + L"\nDie Termine wurden exportiert, ihre UIDs aber nicht gespeichert.");
    return agdResult::success(written);
}
