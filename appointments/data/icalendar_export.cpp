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
#include <cstring>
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

// Whether `text` is the start text of `p` in the strict form ("dd.mm.yyyy hh:mm") and
// nothing more.
bool isStartText(const agdStartParts& p, std::string_view text)
{
    if (text.size() != 16 || p.year < 1000 || p.year > 9999)
        return false;
    std::string canon;
    canon.reserve(16);
    appendNumber(canon, p.day, 2);
    canon += '.';
    appendNumber(canon, p.month, 2);
    canon += '.';
    appendNumber(canon, p.year, 4);
    canon += ' ';
    appendNumber(canon, p.hour, 2);
    canon += ':';
    appendNumber(canon, p.minute, 2);
    return text == canon;
}

void appendTime(std::string& out, const agdStartParts& p)
{
    appendDate(out, p.year, p.month, p.day);
    out += 'T';
    appendNumber(out, p.hour * 10000 + p.minute * 100, 6);
}

// The writer's text is handed to the file in pieces of about this size.
const size_t kPiece = 256 * 1024;

// Writes an event for every appointment line of `buf` whose key lies from `from` to `to`
// (empty: no limit); the number written.
int writeEvents(agdTDecodedFile& buf, const std::string& from, const std::string& to,
                agdUidMap& uids, agdICalWriter& writer, agdSafeStream& out)
{
    using agdICalFields::count;
    const char sep = ';';
    std::string_view fields[count];
    std::string decoded[count]; // fields in quotes or in the escape form, resolved
    std::string lastKey, uid;
    int sameMinute = 0, written = 0;
    agdTDecodedFile::Line l;
    bool first = true;
    while (buf.next(l)) {
        if (first && agdTDecodedFile::isHeader(l, sep)) {
            first = false;
            continue;
        }
        first = false;
        l = agdTDecodedFile::trimRight(l);
        size_t kl;
        if (!agdTOrder::keyOf(l.p, l.n, sep, &kl))
            continue;
        const std::string_view key(l.p, kl);
        if ((!from.empty() && key < from) || (!to.empty() && key > to))
            continue;
        size_t at = kl + 1;
        for (int i = 0; i < count; ++i) {
            fields[i] = std::string_view();
            if (at > l.n)
                continue;
            const size_t end = agdTDecodedFile::scanField(l.p, at, l.n, sep);
            if (end > at && (l.p[at] == '"' || agdFieldEscape::marked(l.p + at, end - at))) {
                decoded[i] = agdUtf8::of(agdTDecodedFile::fieldText(l.p, at, end, sep));
                fields[i] = decoded[i];
            } else {
                fields[i] = std::string_view(l.p + at, end - at);
            }
            at = end + 1;
        }
        // One UID per start minute; further appointments of the minute (copies) are told
        // apart by their place among them.
        sameMinute = key == lastKey ? sameMinute + 1 : 1;
        lastKey.assign(key.data(), key.size());
        uid = uids.uidOf(lastKey);
        if (sameMinute > 1) {
            uid += '-';
            uid += std::to_string(sameMinute);
        }
        if (writer.add(fields, count, uid))
            ++written;
        if (writer.pending() >= kPiece)
            writer.passTo(out);
    }
    return written;
}

} // namespace

agdICalWriter::agdICalWriter(const std::string& dtstamp)
{
    agdAppendFolded(stampLine, "DTSTAMP:" + (dtstamp.empty() ? now() : dtstamp));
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

bool agdICalWriter::add(const std::string* fields, size_t n, const std::string& uid)
{
    std::string_view f[agdICalFields::count];
    for (size_t i = 0; i < n && i < (size_t)agdICalFields::count; ++i)
        f[i] = fields[i];
    return add(f, agdICalFields::count, uid);
}

bool agdICalWriter::add(const std::string_view* fields, size_t n, std::string_view uid)
{
    using namespace agdICalFields;
    std::string_view f[count];
    for (size_t i = 0; i < n && i < (size_t)count; ++i)
        f[i] = fields[i];
    agdStartParts from, to;
    if (!agdStrictParts(f[0].data(), f[0].size(), &from))
        return false;
    const bool hasEnd = agdStrictParts(f[1].data(), f[1].size(), &to) && !before(to, from);
    const bool allDay = hasEnd && from.hour == 0 && from.minute == 0 && to.hour == 23
                        && to.minute == 59;

    // Each property is built at the end of the text and folded where it stands.
    out += "BEGIN:VEVENT\r\n";
    size_t line = out.size();
    out += "UID:";
    appendText(out, uid);
    agdFoldLast(out, line);
    out += stampLine;
    if (allDay) {
        line = out.size();
        out += "DTSTART;VALUE=DATE:";
        appendDate(out, from.year, from.month, from.day);
        agdFoldLast(out, line);
        agdStartParts after = to;
        nextDay(&after.year, &after.month, &after.day);
        line = out.size();
        out += "DTEND;VALUE=DATE:";
        appendDate(out, after.year, after.month, after.day);
        agdFoldLast(out, line);
    } else {
        line = out.size();
        out += "DTSTART;TZID=";
        out += zone;
        out += ':';
        appendTime(out, from);
        agdFoldLast(out, line);
        if (hasEnd) {
            line = out.size();
            out += "DTEND;TZID=";
            out += zone;
            out += ':';
            appendTime(out, to);
            agdFoldLast(out, line);
        }
    }
    if (!f[2].empty()) {
        line = out.size();
        out += "SUMMARY:";
        appendText(out, f[2]);
        agdFoldLast(out, line);
    }
    // Place, street, "PLZ Ort" and country, as one text.
    where.clear();
    const std::string_view* parts[] = {&f[5], &f[8], nullptr, &f[9]};
    for (const std::string_view* part : parts) {
        const bool town = part == nullptr;
        if (town ? f[7].empty() && f[6].empty() : part->empty())
            continue;
        if (!where.empty())
            where += ", ";
        if (!town) {
            where.append(part->data(), part->size());
            continue;
        }
        where.append(f[7].data(), f[7].size());
        if (!f[7].empty() && !f[6].empty())
            where += ' ';
        where.append(f[6].data(), f[6].size());
    }
    if (!where.empty() && textCarries(where)) {
        line = out.size();
        out += "LOCATION:";
        appendText(out, where);
        agdFoldLast(out, line);
    }
    if (!f[10].empty()) {
        line = out.size();
        out += "DESCRIPTION:";
        appendText(out, f[10]);
        agdFoldLast(out, line);
    }
    // What the standard properties do not give back exactly; the start always, so that an
    // event of this program is known as one when it comes back. An all-day event's end
    // goes too: its DTEND is the day after.
    const bool exact[count] = {false, hasEnd && !allDay && isStartText(to, f[1]),
                               textCarries(f[2]), true, true, true, true, true, true, true,
                               textCarries(f[10])};
    for (int i = 0; i < count; ++i) {
        if (alwaysX(i) ? f[i].empty() : exact[i])
            continue;
        line = out.size();
        out += xName(i);
        out += ':';
        appendX(out, f[i]);
        agdFoldLast(out, line);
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

void agdICalWriter::passTo(agdSafeStream& stream)
{
    stream.append(out.data(), out.size());
    out.clear();
}

agdResult agdExportICal(agdTFile* file, const wxString& fromKey, const wxString& toKey,
                        const wxString& target, const std::string& stamp)
{
    wxString path;
    if (!file || !file->strPfad(path))
        return agdResult::refusedQuietly();
    // Read once from front to end: the pages behind the reading go back as it goes on.
    agdTDecodedFile buf;
    const int state = buf.mapPassing(path);
    if (state == agdTDecodedFile::Unreadable)
        return agdResult::unreadable(path);
    agdUidMap uids(agdUidMap::fileBeside(path));
    const agdResult loaded = uids.load();
    if (loaded.failed())
        return loaded;

    const std::string from = agdUtf8::of(fromKey), to = agdUtf8::of(toKey);
    agdICalWriter writer(stamp);
    int written = 0;
    const agdResult saved = agdSafeWrite(
        target,
        [&](agdSafeStream& out) {
            if (state == agdTDecodedFile::Loaded)
                written = writeEvents(buf, from, to, uids, writer, out);
            out += writer.finish();
        },
        false);
    if (saved.failed())
        return saved;
    // The file went out with these UIDs: they must be the same at the next export.
    const agdResult kept = uids.save();
    if (kept.failed())
        return agdResult::failure(
            kept.reason() + L"\nDie Termine wurden exportiert, ihre UIDs aber nicht gespeichert.");
    return agdResult::success(written);
}
