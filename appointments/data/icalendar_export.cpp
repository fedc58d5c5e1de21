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
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <future>
#include <mutex>
#include <vector>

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

// Writes `v` with at least `width` digits.
char* putNumber(char* out, int v, int width)
{
    char digits[16];
    int i = 16;
    while (i > 0 && (v > 0 || 16 - i < width)) {
        digits[--i] = (char)('0' + v % 10);
        v /= 10;
    }
    std::memcpy(out, digits + i, (size_t)(16 - i));
    return out + (16 - i);
}

// Writes `v` (0...99) with two digits.
char* putTwo(char* out, int v)
{
    out[0] = (char)('0' + v / 10);
    out[1] = (char)('0' + v % 10);
    return out + 2;
}

char* putDate(char* out, int y, int m, int d)
{
    if (y >= 1000 && y <= 9999) {
        out = putTwo(out, y / 100);
        out = putTwo(out, y % 100);
    } else {
        out = putNumber(out, y, 4);
    }
    out = putTwo(out, m);
    return putTwo(out, d);
}

char* putTime(char* out, const agdStartParts& p)
{
    out = putDate(out, p.year, p.month, p.day);
    *out++ = 'T';
    out = putTwo(out, p.hour);
    out = putTwo(out, p.minute);
    return putTwo(out, 0);
}

// The bytes of a text known when the program is built.
template <size_t N> char* put(char* out, const char (&text)[N])
{
    std::memcpy(out, text, N - 1);
    return out + (N - 1);
}

char* put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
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
    char canon[16];
    char* c = putTwo(canon, p.day);
    *c++ = '.';
    c = putTwo(c, p.month);
    *c++ = '.';
    c = putTwo(c, p.year / 100);
    c = putTwo(c, p.year % 100);
    *c++ = ' ';
    c = putTwo(c, p.hour);
    *c++ = ':';
    putTwo(c, p.minute);
    return std::memcmp(canon, text.data(), 16) == 0;
}

// The names of the X- properties with their colon, measured once.
struct XNames
{
    std::string name[agdICalFields::count];
    XNames()
    {
        for (int i = 0; i < agdICalFields::count; ++i)
            name[i] = std::string(agdICalFields::xName(i)) + ':';
    }
};

// The start of DTSTART and DTEND of a time in the file's zone.
const std::string stStartInZone = std::string("DTSTART;TZID=") + agdICalFields::zone + ':';
const std::string stEndInZone = std::string("DTEND;TZID=") + agdICalFields::zone + ':';

// The writer's buffer starts with room for about this much.
const size_t kPiece = 256 * 1024;

// The file's lines are taken in stretches of about this many bytes; each becomes one piece
// of the calendar (about four times as many bytes).
const size_t kStretch = 64 * 1024;

// One appointment line of a stretch and the UID its event gets.
struct Record
{
    const char* line;
    size_t n;
    size_t keyLen;
    std::string_view uid;   // in the UID map; empty: at `numberedAt` in the stretch's texts
    size_t numberedAt;
    size_t numberedLen;
};

// A piece of the calendar in a writer's buffer.
struct Piece
{
    std::unique_ptr<char[]> text;
    size_t size = 0;
    size_t capacity = 0;
};

// A stretch of the file's appointment lines, in the order of the file, and the calendar
// text made of it.
struct Stretch
{
    size_t seq = 0;
    std::vector<Record> records;
    std::string numbered;   // the UIDs of further appointments of one minute
    Piece piece;            // the events
};

// The events of the calendar are made on two threads at once, each a stretch of lines at a
// time, while a third writes the finished pieces in the order of the file. The lines and
// their UIDs are taken one stretch after the other (the UIDs are made and numbered in the
// order of the file, as by one thread); only the making of the events runs side by side.
// At most a few stretches are under way, so that memory stays bounded however large the
// calendar.
class Pipeline
{
public:
    Pipeline(agdTDecodedFile& buf, bool loaded, const std::string& from, const std::string& to,
             agdUidMap& uids)
        : buf(buf), readEnd(!loaded), from(from), to(to), uids(uids)
    {
    }

    // One thread making events with `writer` (whose own text is handed on before) until
    // the lines are all taken or the writing stopped.
    void make(agdICalWriter& writer)
    {
        // However this thread ends, the writing side learns that it did.
        struct Leaving
        {
            Pipeline& p;
            ~Leaving()
            {
                std::lock_guard<std::mutex> lock(p.m);
                --p.making;
                p.changed.notify_all();
            }
        } leaving{*this};
        Stretch s;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m);
                changed.wait(lock, [this] { return stopped || readEnd || nextSeq < toWrite + kHeld; });
                if (stopped || readEnd)
                    break;
                s.seq = nextSeq++;
                if (!spare.empty()) {
                    s.piece = std::move(spare.back());
                    spare.pop_back();
                }
                take(s);
            }
            int made = 0;
            for (const Record& r : s.records)
                made += event(writer, r, s.numbered) ? 1 : 0;
            writer.passTo(s.piece.text, s.piece.size, s.piece.capacity);
            std::lock_guard<std::mutex> lock(m);
            written += made;
            finished.emplace(s.seq, std::move(s.piece));
            s.piece = Piece();
            changed.notify_all();
        }
    }

    // The next piece in the order of the file into `piece` (its old buffer goes back
    // round); false when none is left.
    bool next(Piece& piece)
    {
        std::unique_lock<std::mutex> lock(m);
        if (piece.text) {
            spare.push_back(std::move(piece));
            piece = Piece();
        }
        changed.wait(lock, [this] {
            return finished.count(toWrite) > 0 || making == 0 || stopped;
        });
        const auto it = finished.find(toWrite);
        if (stopped || it == finished.end())
            return false;
        piece = std::move(it->second);
        finished.erase(it);
        ++toWrite;
        changed.notify_all();
        return true;
    }

    // The writing failed, or is left: the threads making events stop.
    void stop()
    {
        std::lock_guard<std::mutex> lock(m);
        stopped = true;
        changed.notify_all();
    }

    void starting(int threads) { making = threads; }
    int events() const { return written; }

private:
    // The next stretch of lines and their UIDs into `s` (called in turn, under the lock).
    void take(Stretch& s)
    {
        s.records.clear();
        s.numbered.clear();
        const char sep = ';';
        size_t bytes = 0;
        agdTDecodedFile::Line l;
        while (bytes < kStretch) {
            if (!buf.next(l)) {
                readEnd = true;
                break;
            }
            bytes += l.n + 1;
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
            Record r{l.p, l.n, kl, std::string_view(), 0, 0};
            // One UID per start minute; further appointments of the minute (copies) are
            // told apart by their place among them.
            if (key == lastKey) {
                r.numberedAt = s.numbered.size();
                s.numbered.append(uid.data(), uid.size());
                s.numbered += '-';
                s.numbered += std::to_string(++sameMinute);
                r.numberedLen = s.numbered.size() - r.numberedAt;
            } else {
                sameMinute = 1;
                lastKey.assign(key.data(), key.size());
                uid = uids.uidFor(key);
                r.uid = uid;
            }
            s.records.push_back(r);
        }
    }

    // The event of one record; false when its line holds no appointment.
    bool event(agdICalWriter& writer, const Record& r, const std::string& numbered)
    {
        using agdICalFields::count;
        const char sep = ';';
        std::string_view fields[count];
        size_t at = r.keyLen + 1;
        for (int i = 0; i < count; ++i) {
            if (at > r.n)
                break;
            const size_t end = agdTDecodedFile::scanField(r.line, at, r.n, sep);
            if (end > at && (r.line[at] == '"' || agdFieldEscape::marked(r.line + at, end - at))) {
                // A field in quotes or in the escape form, resolved.
                decoded[i] = agdUtf8::of(agdTDecodedFile::fieldText(r.line, at, end, sep));
                fields[i] = decoded[i];
            } else {
                fields[i] = std::string_view(r.line + at, end - at);
            }
            at = end + 1;
        }
        const std::string_view uidText = r.uid.data() ? r.uid
                                                       : std::string_view(numbered.data() + r.numberedAt,
                                                                          r.numberedLen);
        return writer.add(fields, count, uidText);
    }

    static constexpr size_t kHeld = 8;   // stretches under way at most

    std::mutex m;
    std::condition_variable changed;
    // Taking lines (under the lock).
    agdTDecodedFile& buf;
    bool readEnd;
    bool first = true;
    const std::string& from;
    const std::string& to;
    agdUidMap& uids;
    std::string lastKey;
    std::string_view uid;
    int sameMinute = 0;
    // The stretches.
    size_t nextSeq = 0;   // the next to be taken
    size_t toWrite = 0;   // the next to be written
    std::map<size_t, Piece> finished;
    std::vector<Piece> spare;
    int making = 0;
    int written = 0;
    bool stopped = false;
    // Fields in quotes or in the escape form, resolved; one set per thread.
    static thread_local std::string decoded[agdICalFields::count];
};

thread_local std::string Pipeline::decoded[agdICalFields::count];

} // namespace

agdICalWriter::agdICalWriter(const std::string& dtstamp)
{
    agdAppendFolded(stampLine, "DTSTAMP:" + (dtstamp.empty() ? now() : dtstamp));
    static const char head[] = "BEGIN:VCALENDAR\r\n"
                               "VERSION:2.0\r\n"
                               "PRODID:-//Zeitkontor//Zeitkontor//DE\r\n"
                               "CALSCALE:GREGORIAN\r\n";
    char* o = room(sizeof head + sizeof stBerlin);
    o = put(o, head);
    o = put(o, stBerlin);
    used = (size_t)(o - buf.get());
}

std::string agdICalWriter::now()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

char* agdICalWriter::room(size_t n)
{
    if (cap - used < n) {
        const size_t grown = std::max(used + n, std::max(cap * 2, kPiece + kPiece / 2));
        std::unique_ptr<char[]> more(new char[grown]);
        if (used > 0)
            std::memcpy(more.get(), buf.get(), used);
        buf.swap(more);
        cap = grown;
    }
    return buf.get() + used;
}

char* agdICalWriter::endLine(char* start, char* end)
{
    if ((size_t)(end - start) <= agdContentLineOctets) {
        end[0] = '\r';
        end[1] = '\n';
        return end + 2;
    }
    folded.clear();
    agdAppendFolded(folded, std::string_view(start, (size_t)(end - start)));
    std::memcpy(start, folded.data(), folded.size());
    return start + folded.size();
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
    static const XNames x;
    std::string_view f[count];
    size_t textBytes = 0;
    for (size_t i = 0; i < n && i < (size_t)count; ++i) {
        f[i] = fields[i];
        textBytes += f[i].size();
    }
    agdStartParts from, to;
    if (!agdStrictParts(f[0].data(), f[0].size(), &from))
        return false;
    const bool hasEnd = agdStrictParts(f[1].data(), f[1].size(), &to) && !before(to, from);
    const bool allDay = hasEnd && from.hour == 0 && from.minute == 0 && to.hour == 23
                        && to.minute == 59;

    // Room for the longest the event can be: each text escaped (at most three bytes for
    // one) in up to two properties, the folds, the names and line ends.
    char* const begin = room(1024 + stampLine.size() + 4 * uid.size() + 10 * textBytes);
    char* o = put(begin, "BEGIN:VEVENT\r\n");
    char* line = o;
    o = put(o, "UID:");
    o = endLine(line, writeText(o, uid));
    o = put(o, stampLine);
    if (allDay) {
        line = o;
        o = put(o, "DTSTART;VALUE=DATE:");
        o = endLine(line, putDate(o, from.year, from.month, from.day));
        agdStartParts after = to;
        nextDay(&after.year, &after.month, &after.day);
        line = o;
        o = put(o, "DTEND;VALUE=DATE:");
        o = endLine(line, putDate(o, after.year, after.month, after.day));
    } else {
        line = o;
        o = put(o, stStartInZone);
        o = endLine(line, putTime(o, from));
        if (hasEnd) {
            line = o;
            o = put(o, stEndInZone);
            o = endLine(line, putTime(o, to));
        }
    }
    if (!f[2].empty()) {
        line = o;
        o = put(o, "SUMMARY:");
        o = endLine(line, writeText(o, f[2]));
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
        line = o;
        o = put(o, "LOCATION:");
        o = endLine(line, writeText(o, where));
    }
    if (!f[10].empty()) {
        line = o;
        o = put(o, "DESCRIPTION:");
        o = endLine(line, writeText(o, f[10]));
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
        line = o;
        o = put(o, x.name[i]);
        o = endLine(line, writeX(o, f[i]));
    }
    o = put(o, "END:VEVENT\r\n");
    used += (size_t)(o - begin);
    return true;
}

std::string agdICalWriter::finish()
{
    static const char tail[] = "END:VCALENDAR\r\n";
    char* o = room(sizeof tail);
    used += (size_t)(put(o, tail) - o);
    std::string done(buf.get(), used);
    used = 0;
    return done;
}

void agdICalWriter::passTo(std::unique_ptr<char[]>& text, size_t& size, size_t& capacity)
{
    buf.swap(text);
    std::swap(cap, capacity);
    size = used;
    used = 0;
}

void agdICalWriter::passTo(std::string& piece)
{
    piece.append(buf.get(), used);
    used = 0;
}

agdResult agdExportICal(agdTFile* file, const wxString& fromKey, const wxString& toKey,
                        const wxString& target, const std::string& stamp)
{
    wxString path;
    if (!file || !file->strPfad(path))
        return agdResult::refusedQuietly();
    // The UID file is read while the appointment file is checked.
    agdUidMap uids(agdUidMap::fileBeside(path));
    std::future<agdResult> uidsRead = std::async(std::launch::async, [&uids] { return uids.load(); });
    // Read once from front to end: the pages behind the reading go back as it goes on.
    agdTDecodedFile buf;
    const int state = buf.mapPassing(path);
    const agdResult loaded = uidsRead.get();
    if (state == agdTDecodedFile::Unreadable)
        return agdResult::unreadable(path);
    if (loaded.failed())
        return loaded;

    const std::string from = agdUtf8::of(fromKey), to = agdUtf8::of(toKey);
    // Every event has the same DTSTAMP, whichever thread makes it.
    const std::string dtstamp = stamp.empty() ? agdICalWriter::now() : stamp;
    agdICalWriter head(dtstamp);
    int written = 0;
    const agdResult saved = agdSafeWrite(
        target,
        [&](agdSafeStream& out) {
            Pipeline pipeline(buf, state == agdTDecodedFile::Loaded, from, to, uids);
            std::vector<std::future<void>> making;
            // Should this side leave early, the threads making events must not wait for it.
            struct Stopper
            {
                Pipeline& p;
                ~Stopper() { p.stop(); }
            } stopper{pipeline};
            // The head, and then each piece as it is, not copied into the stream's buffer.
            std::string start;
            head.passTo(start);
            out.append(start.data(), start.size());
            out.flush();
            Piece piece;
            const int threads = 2;
            pipeline.starting(threads);
            for (int t = 0; t < threads; ++t)
                making.push_back(std::async(std::launch::async, [&pipeline, &dtstamp] {
                    agdICalWriter writer(dtstamp);
                    std::string ownHead;
                    writer.passTo(ownHead);
                    pipeline.make(writer);
                }));
            while (pipeline.next(piece)) {
                out.append(piece.text.get(), piece.size);
                if (out.failed())
                    pipeline.stop();
            }
            for (std::future<void>& f : making)
                f.get();
            written = pipeline.events();
            const std::string tail = head.finish();
            out.append(tail.data(), tail.size());
        },
        false, true);
    if (saved.failed())
        return saved;
    // The file went out with these UIDs: they must be the same at the next export.
    const agdResult kept = uids.save();
    if (kept.failed())
        return agdResult::failure(
            kept.reason() + L"\nDie Termine wurden exportiert, ihre UIDs aber nicht gespeichert.");
    return agdResult::success(written);
}
