// zkReferenceExportICal: the iCalendar export in its first, plain form (the whole calendar
// built in memory, each field copied, each line built apart and folded). A faster export
// must write exactly its bytes; tests compare the two over awkward and damaged files.
#ifndef ZK_TESTS_SUPPORT_ICALENDAR_REFERENCE_EXPORT_H
#define ZK_TESTS_SUPPORT_ICALENDAR_REFERENCE_EXPORT_H

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/date_text.h"
#include "appointments/data/decoded_file.h"
#include "base/field_escape.h"
#include "base/result.h"
#include "base/safe_write.h"
#include "base/uid_map.h"
#include "base/utf8.h"

#include <algorithm>
#include <string>

namespace zkReference {

// Field count after the key, in the order of the names in `xName`.
const int fieldCount = 11;

// `i` must be between 0 and `fieldCount - 1`.
inline const char* xName(int i)
{
    static const char* const names[fieldCount] = {
        "X-ZEITKONTOR-VON",     "X-ZEITKONTOR-BIS", "X-ZEITKONTOR-TERMIN", "X-ZEITKONTOR-BETRIFFT",
        "X-ZEITKONTOR-SY",      "X-ZEITKONTOR-WO",  "X-ZEITKONTOR-ORT",    "X-ZEITKONTOR-PLZ",
        "X-ZEITKONTOR-STRASSE", "X-ZEITKONTOR-LAND", "X-ZEITKONTOR-BEMERKUNG"};
    return names[i];
}

// An empty field becomes a lone "%". Control bytes, DEL, "%", "\\", ";", "," and leading or
// trailing spaces become "%XX", while inner spaces stay: "  a b " gives "%20%20a b%20". A text of
// only spaces is escaped completely.
inline std::string encodeX(const std::string& text)
{
    if (text.empty())
        return "%";
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    size_t lead = 0, trail = text.size();
    while (lead < text.size() && text[lead] == ' ')
        ++lead;
    while (trail > lead && text[trail - 1] == ' ')
        --trail;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = (unsigned char)text[i];
        if (c < 0x20 || c == 0x7F || c == '%' || c == '\\' || c == ';' || c == ','
            || (c == ' ' && (i < lead || i >= trail))) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += (char)c;
        }
    }
    return out;
}

// Rejects text with leading or trailing blanks or tabs, or with any control byte other than
// newline or tab. `add` uses the result to decide whether the plain property is written, or
// whether an X- copy of the field is needed.
inline bool textCarries(const std::string& text)
{
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' '
                          || text.back() == '\t'))
        return false;
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            return false;
    return true;
}

// Applies TEXT escaping to backslash, semicolon, comma and newline. Every other byte, including CR
// and tab, passes unchanged.
inline void appendText(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\;"; break;
        case ',': out += "\\,"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
}

// The first segment takes up to 75 bytes and each continuation 74, because the leading space
// counts. A 160-byte ASCII line splits into 75 + 74 + 11. A cut is moved back off UTF-8
// continuation bytes; if the whole window is continuation bytes, it cuts at the full width anyway.
inline void appendFolded(std::string& out, const std::string& line)
{
    const size_t n = line.size();
    size_t pos = 0, room = 75;
    while (n - pos > room) {
        size_t cut = pos + room;
        while (cut > pos && ((unsigned char)line[cut] & 0xC0) == 0x80)
            --cut;
        if (cut == pos)
            cut = pos + room;
        out.append(line, pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        room = 74;
    }
    out.append(line, pos, n - pos);
    out += "\r\n";
}

// Writes `v` zero-padded to at least `width` digits, and wider values get more digits. For
// example, 9:30 as 93000 with width 6 gives "093000", and 0 with width 2 gives "00".
inline void appendNumber(std::string& out, int v, int width)
{
    char buf[16];
    int i = 16;
    while (i > 0 && (v > 0 || 16 - i < width)) {
        buf[--i] = (char)('0' + v % 10);
        v /= 10;
    }
    out.append(buf + i, (size_t)(16 - i));
}

inline void appendDate(std::string& out, int y, int m, int d)
{
    appendNumber(out, y, 4);
    appendNumber(out, m, 2);
    appendNumber(out, d, 2);
}

// Compares year, month, day, hour and minute in that order. Equal times give false, so an end
// equal to the start still counts as an end.
inline bool before(const agdStartParts& a, const agdStartParts& b)
{
    const int x[5] = {a.year, a.month, a.day, a.hour, a.minute};
    const int y[5] = {b.year, b.month, b.day, b.hour, b.minute};
    return std::lexicographical_compare(x, x + 5, y, y + 5);
}

class Writer
{
public:
    // The calendar header carries a fixed Europe/Berlin time zone, and `stamp` becomes the DTSTAMP
    // of each event.
    explicit Writer(const std::string& dtstamp) : stamp(dtstamp)
    {
        out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zeitkontor//Zeitkontor//DE\r\n"
              "CALSCALE:GREGORIAN\r\n"
              "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\n"
              "TZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19700329T020000\r\n"
              "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
              "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
              "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    }

    // Missing fields stay empty. A start that does not parse strictly writes nothing and returns
    // false, while an end that fails to parse or lies before the start is simply left out.
    bool add(const std::string* fields, size_t n, const std::string& uid)
    {
        std::string f[fieldCount];
        for (size_t i = 0; i < n && i < (size_t)fieldCount; ++i)
            f[i] = fields[i];
        agdStartParts from, to;
        if (!agdStrictParts(f[0].data(), f[0].size(), &from))
            return false;
        const bool hasEnd = agdStrictParts(f[1].data(), f[1].size(), &to) && !before(to, from);
        // An event from 00:00 to 23:59 becomes a whole-day event whose DATE end is the following,
        // exclusive day.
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
            // Rolls the end over month and year: 31.12.2026 becomes 01.01.2027.
            if (++to.day > agdDaysInMonth(to.month, to.year)) {
                to.day = 1;
                if (++to.month > 12) {
                    to.month = 1;
                    ++to.year;
                }
            }
            line = "DTEND;VALUE=DATE:";
            appendDate(line, to.year, to.month, to.day);
            put();
        } else {
            line = "DTSTART;TZID=Europe/Berlin:";
            appendDate(line, from.year, from.month, from.day);
            line += 'T';
            appendNumber(line, from.hour * 10000 + from.minute * 100, 6);
            put();
            if (hasEnd) {
                line = "DTEND;TZID=Europe/Berlin:";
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
        // Postcode and town are joined by a space, or whichever of them is present is used.
        // "Praxis", "53111 Bonn" and the other parts are then joined by ", ".
        const std::string town = f[7].empty() || f[6].empty() ? f[7] + f[6] : f[7] + " " + f[6];
        const std::string* parts[] = {&f[5], &f[8], &town, &f[9]};
        for (const std::string* part : parts) {
            if (part->empty())
                continue;
            if (!where.empty())
                where += ", ";
            where += *part;
        }
        // A location that `textCarries` rejects is left out here; its parts still go out as X-
        // properties below.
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
        // The start never counts as exact, so it is always written as an X- property. The end
        // counts as exact only when its regenerated text equals the stored one; summary and note
        // count as exact when `textCarries` accepts them.
        const bool exact[fieldCount] = {
            false, hasEnd && agdStartText(to.year, to.month, to.day, to.hour, to.minute) == f[1],
            textCarries(f[2]), true, true, true, true, true, true, true, textCarries(f[10])};
        for (int i = 0; i < fieldCount; ++i) {
            // Fields 3 to 9 are written whenever they are non-empty. The others are written when
            // not exact, even if empty: a missing end gives "X-ZEITKONTOR-BIS:%".
            if ((i >= 3 && i <= 9) ? f[i].empty() : exact[i])
                continue;
            line = xName(i);
            line += ':';
            line += encodeX(f[i]);
            put();
        }
        out += "END:VEVENT\r\n";
        return true;
    }

    // Returns a copy of the calendar with its closing line, leaving `out` unchanged.
    std::string finish() { return out + "END:VCALENDAR\r\n"; }

private:
    void put()
    {
        appendFolded(out, line);
        line.clear();
    }
    std::string out, stamp, line;
};

} // namespace zkReference

// The export as it was first written, with `stamp` as every event's DTSTAMP.
inline agdResult zkReferenceExportICal(agdTFile* file, const wxString& fromKey,
                                       const wxString& toKey, const wxString& target,
                                       const std::string& stamp)
{
    wxString path;
    // With no file, or no path for it, the export is refused without a message.
    if (!file || !file->strPfad(path))
        return agdResult::refusedQuietly();
    agdTDecodedFile buf;
    const int state = buf.load(path);
    // Only an unreadable file aborts here. Any other state that is not `Loaded` skips the loop, so
    // an empty calendar is still written.
    if (state == agdTDecodedFile::Unreadable)
        return agdResult::unreadable(path);
    // The UID map lives beside the appointment file and is saved only after the target has been
    // written.
    agdUidMap uids(agdUidMap::fileBeside(path));
    const agdResult loaded = uids.load();
    if (loaded.failed())
        return loaded;
    const std::string from = agdUtf8::of(fromKey), to = agdUtf8::of(toKey);
    const char sep = ';';
    zkReference::Writer writer(stamp);
    std::string fields[zkReference::fieldCount];
    std::string lastKey;
    int sameMinute = 0, written = 0;
    agdTDecodedFile::Line l;
    bool first = true;
    while (state == agdTDecodedFile::Loaded && buf.next(l)) {
        // Only the very first line may be taken as a header.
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
        // The key range is inclusive and compared bytewise, and an empty bound leaves that side
        // open.
        if ((!from.empty() && key < from) || (!to.empty() && key > to))
            continue;
        size_t at = kl + 1;
        for (int i = 0; i < zkReference::fieldCount; ++i) {
            fields[i].clear();
            // Once a short line runs out, the remaining fields stay empty.
            if (at > l.n)
                continue;
            const size_t end = agdTDecodedFile::scanField(l.p, at, l.n, sep);
            // Quoted or escape-marked fields are decoded and converted to UTF-8, while plain
            // fields are copied byte for byte.
            if (end > at && (l.p[at] == '"' || agdFieldEscape::marked(l.p + at, end - at)))
                fields[i] = agdUtf8::of(agdTDecodedFile::fieldText(l.p, at, end, sep));
            else
                fields[i].assign(l.p + at, end - at);
            at = end + 1;
        }
        // Consecutive lines with the same key share a base UID: the first keeps it, the second
        // gets "-2", the third "-3".
        sameMinute = key == lastKey ? sameMinute + 1 : 1;
        lastKey = key;
        std::string uid = uids.uidOf(key);
        if (sameMinute > 1)
            uid += "-" + std::to_string(sameMinute);
        if (writer.add(fields, zkReference::fieldCount, uid))
            ++written;
    }
    const agdResult saved = agdSafeWrite(target, writer.finish(), false);
    if (saved.failed())
        return saved;
    const agdResult kept = uids.save();
    if (kept.failed())
        return kept;
    // The count includes only events that `add` accepted.
    return agdResult::success(written);
}

#endif
