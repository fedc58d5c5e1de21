#include "appointments/data/appointment_file.h"

#include "address/data/address_file.h"
#include "base/settings.h"
#include "base/app_context.h"
#include "base/safe_write.h"
#include "base/data_dir_lock.h"
#include "appointments/data/appointment_text.h"
#include "appointments/data/date_text.h"
#include "base/report_rows.h"
#include "base/row_table.h"
#include "appointments/data/appointment_columns.h"
#include "appointments/data/appointment_lines.h"
#include "appointments/data/appointment_file_copy.h"
#include "appointments/data/appointment_order.h"
#include "base/field_escape.h"
#include "base/utf8.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

typedef agdTBuf::Line Line;

// Sets the fields of `l` from byte `pos` on into the cells of `row`, one per column.
void fillCells(agdRows* list, long row, int columns, const Line& l, size_t pos, char sep)
{
    for (int c = 0; c < columns && pos < l.n; ++c) {
        const size_t end = agdTBuf::scanField(l.p, pos, l.n, sep);
        if (end > pos)
            list->setCell(row, c, agdTBuf::fieldText(l.p, pos, end, sep));
        pos = end + 1;
    }
}

const int maxIntervalsPerGap = 20;
const size_t maxFieldsPerRecord = 100;

// Positions `buf` at the first data line: line one is passed over only when it is a
// header, so a file whose header was deleted by hand keeps its first appointment.
void passHeader(agdTBuf& buf, char sep)
{
    Line first;
    if (buf.next(first) && !agdTBuf::isHeader(first, sep))
        buf.rewind();
}

// Copies a line of the old file: trailing white space goes, an empty line is dropped.
void copyLine(std::string& out, Line l)
{
    l = agdTBuf::trimRight(l);
    if (l.empty())
        return;
    out.append(l.p, l.n);
    out += "\r\n";
}

// A field as written, followed by the separator: as it is, in quotes when it holds the
// separator; the escape form where that would not read back as the value (a quote
// together with the separator, a leading quote, a line break, the mark in front of a value
// that the escape form would give).
void putField(std::string& out, const wxString& field, char sep)
{
    if (agdTBuf::needsEscape(field, sep)) {
        out += agdUtf8::of(agdFieldEscape::escape(field, wxUniChar(sep)));
    } else {
        const std::string f = agdUtf8::of(field);
        if (f.find(sep) != std::string::npos)
            out += '"' + f + '"';
        else
            out += f;
    }
    out += sep;
}

// The header of the new content: the old file's header line; a new header when the file
// has none (missing, empty, or its first line is an appointment, which then stays in
// `buf` to be copied like the others).
void putHeader(std::string& out, agdTBuf* buf, bool exists, char sep)
{
    Line first;
    if (exists && buf->next(first)) {
        if (!agdTBuf::isHeader(first, sep))
            buf->rewind();
        else if (!first.empty()) {
            out.append(first.p, first.n);
            out += "\r\n";
            return;
        }
    }
    agdTFile::writeHd(&out, sep);
}

// Sort keys hold two digits of the year, and only from 2010 on nine digits that compare
// as text in time order.
wxString yearsText()
{
    return L"Termine k\u00f6nnen nur von 2010 bis 2099 gespeichert werden.";
}

bool nineDigits(const wxString& key)
{
    if (key.length() != 9)
        return false;
    for (wxUniChar c : key)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Bytes of field `index` (0-based) among the fields that begin at byte `from`; an empty
// range at the end of the line when it has fewer fields.
void fieldBounds(Line t, size_t from, int index, char sep, size_t* b, size_t* e)
{
    size_t pos = from < t.n ? from : t.n;
    for (int i = 0;; ++i) {
        const size_t end = agdTBuf::scanField(t.p, pos, t.n, sep);
        if (i == index) {
            *b = pos;
            *e = end;
            return;
        }
        pos = end + 1 < t.n ? end + 1 : t.n;
    }
}

// A date and time on the wall clock; the free-interval arithmetic needs no time zone.
// Its stamp orders date-times as time does (yyyymmddhhmm as a number).
struct Civil
{
    int y, m, d, h, mi;
    long long stamp() const { return (((y * 100LL + m) * 100 + d) * 100 + h) * 100 + mi; }
    Civil at(int minuteOfDay) const { return Civil{y, m, d, minuteOfDay / 60, minuteOfDay % 60}; }
    static Civil of(long long s)
    {
        Civil c;
        c.mi = (int)(s % 100);
        c.h = (int)(s / 100 % 100);
        c.d = (int)(s / 10000 % 100);
        c.m = (int)(s / 1000000 % 100);
        c.y = (int)(s / 100000000);
        return c;
    }
};

Civil nextDay(Civil c)
{
    if (++c.d > agdDaysInMonth(c.m, c.y)) {
        c.d = 1;
        if (++c.m > 12) {
            c.m = 1;
            ++c.y;
        }
    }
    return c;
}

// The stamp of a start or end text in the strict form (its first 16 bytes).
bool stampOf(const char* t, size_t n, long long* stamp)
{
    agdStartParts p;
    if (!agdStrictParts(t, n, &p))
        return false;
    *stamp = Civil{p.year, p.month, p.day, p.hour, p.minute}.stamp();
    return true;
}

// The stamp that the digits at the fixed places of "dd.mm.yyyy hh:mm" spell, unchecked:
// equal to stampOf's for every text that stampOf accepts, so it may pass a line over
// that cannot matter before the line is looked at closely.
long long rawStamp(const char* t)
{
    auto two = [t](int i) { return (t[i] - '0') * 10LL + (t[i + 1] - '0'); };
    return (((two(6) * 100 + two(8)) * 100 + two(3)) * 100 + two(0)) * 10000 + two(11) * 100
           + two(14);
}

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
    const long k = agdTBuf::findSep(l, sep);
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

// A start text read as stGetDate reads it; false where that leaves no valid date-time.
bool civilOf(const wxString& text, Civil* c)
{
    char head[16];
    agdStartParts p;
    if (agdStartHead(text, head) && agdStrictParts(head, 16, &p)) {
        *c = Civil{p.year, p.month, p.day, p.hour, p.minute};
        return true;
    }
    wxDateTime dt;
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

} // namespace

agdTFile::agdTFile(const wxString& dir)
    : dtanf(1, wxDateTime::Jan, 2012, 7, 0)
    , dtende(1, wxDateTime::Jan, 2012, 20, 0)
    , db(dir)
{
}

void agdTFile::setDB(const wxString& dir)
{
    db = dir;
}

const wxString& agdTFile::getDB()
{
    if (agdF && agdF->file)
        db = agdF->file->getDB();
    return db;
}

bool agdTFile::strPfad(wxString& path)
{
    path = getDB();
    if (path.empty())
        return false;
    wxFileName dir = wxFileName::DirName(path);
    dir.AppendDir("Termine");
    dir.AppendDir("Meine");
    if (!dir.DirExists() && agdDataDirLock::program().mayWrite(dir.GetPath()).done()) {
        wxLogNull quiet; // a directory that cannot be made shows up as a failed save
        wxFileName::Mkdir(dir.GetPath(), 0777, 0);
    }
    wxFileName file(dir.GetPath(), "Termine.csv");
    path = file.GetFullPath();
    return true;
}

std::shared_ptr<agdTBuf> agdTFile::loadOwn()
{
    wxString path;
    if (!strPfad(path))
        return nullptr;
    std::shared_ptr<const agdTBuf> whole = agdTFileCopy::whole(path);
    if (!whole)
        return nullptr;
    std::shared_ptr<agdTBuf> buf = std::make_shared<agdTBuf>();
    buf->view(whole, 0, whole->size());
    return buf;
}

std::shared_ptr<agdTBuf> agdTFile::loadFree()
{
    wxString path;
    if (!strPfad(path))
        return nullptr;
    if (std::shared_ptr<agdTBuf> buf = loadOwn())
        return buf;
    // Something there that cannot be read: nothing is known to be free.
    return wxFileName::Exists(path) ? nullptr : std::make_shared<agdTBuf>();
}

void agdTFile::writeHd(std::string* out, char sep)
{
    *out += "TNB";
    *out += sep;
    for (const agdTLiob* c = stTLiob; !c->name.empty(); ++c) {
        *out += agdUtf8::of(c->name);
        *out += sep;
    }
    *out += "\r\n";
}

namespace {

// The number of line feeds of a text: room for the rows of a whole file at once.
size_t lineCount(const agdTBuf& text)
{
    size_t n = 0;
    const char* p = text.text();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', (size_t)(end - p)))) != nullptr) {
        ++n;
        ++p;
    }
    return n;
}

// The lines of a whole file as readCSVFile takes them: for each line, empty ones included,
// `put(fields, hasKey, key)`: with more than ten characters the number of the first nine
// is the row's item data and the fields start after the first ten; trailing white space
// goes. Returns the number of lines.
template <class Put>
int eachCSVLine(agdTBuf& buf, bool skipHeader, char sep, Put put)
{
    Line l;
    if (skipHeader)
        passHeader(buf, sep);
    int rows = 0;
    while (buf.next(l)) {
        ++rows;
        long key = 0;
        bool hasKey = false;
        const size_t ten = agdTBuf::charOffset(l, 10);
        if (ten < l.n) { // more than ten characters: key, separator, fields
            const size_t nine = agdTBuf::charOffset(l, 9);
            key = agdTBuf::leadingNumber(l.p, nine);
            hasKey = true;
            l.p += ten;
            l.n -= ten;
        }
        put(agdTBuf::trimRight(l), hasKey, key);
    }
    return rows;
}

} // namespace

int agdTFile::readCSVFile(const wxString& path, agdRows* list, bool skipHeader, char sep)
{
    if (!list)
        return 0;
    wxString file = path;
    if (file.empty() && !strPfad(file))
        return 0;
    agdTBuf buf;
    if (buf.load(file) != agdTBuf::Loaded)
        return 0;
    list->deleteAllRows();
    const int columns = list->columnCount();
    const int rows = eachCSVLine(buf, skipHeader, sep, [&](Line l, bool hasKey, long key) {
        const long row = list->appendRow();
        if (hasKey)
            list->setRowData(row, key);
        fillCells(list, row, columns, l, 0, sep);
    });
    list->refresh();
    return rows;
}

int agdTFile::readCSVFile(const wxString& path, agdTLines* lines, bool skipHeader, char sep)
{
    if (!lines)
        return 0;
    // The program's own file comes from the copy the whole-file queries share.
    std::shared_ptr<agdTBuf> buf;
    if (path.empty()) {
        buf = loadOwn();
    } else {
        buf = std::make_shared<agdTBuf>();
        if (buf->load(path) != agdTBuf::Loaded)
            buf.reset();
    }
    if (!buf)
        return 0;
    agdTBuf& text = *buf;
    lines->adopt(buf, sep);
    lines->reserve(lineCount(text) + 1);
    return eachCSVLine(text, skipHeader, sep, [&](Line l, bool, long key) {
        lines->add((size_t)(l.p - text.text()), l.n, key);
    });
}

// The appointment with the smallest key not before `key` (of several, the first in the
// file), wherever its line stands.
bool agdTFile::treadOneT(const wxString& key, wxArrayString* out, char sep)
{
    if (!out)
        return false;
    const std::string k = agdUtf8::of(key);
    const std::shared_ptr<agdTBuf> range = loadRange(k, k, true, sep);
    if (!range)
        return false;
    agdTBuf& buf = *range;
    out->Clear();
    Line l, best;
    size_t bestKey = 0;
    bool found = false;
    while (buf.next(l)) {
        size_t kl;
        if (!agdTOrder::keyOf(l.p, l.n, sep, &kl)
            || agdTBuf::compare(l.p, kl, k.data(), k.size()) < 0
            || (found && agdTBuf::compare(l.p, kl, best.p, bestKey) >= 0))
            continue;
        best = l;
        bestKey = kl;
        found = true;
    }
    if (!found)
        return false;
    size_t pos = bestKey + 1;
    // A damaged line may hold millions of fields; a record has eleven.
    while (pos < best.n && out->GetCount() < maxFieldsPerRecord) {
        const size_t end = agdTBuf::scanField(best.p, pos, best.n, sep);
        out->Add(agdTBuf::fieldText(best.p, pos, end, sep));
        pos = end + 1;
    }
    return true;
}

bool agdTFile::readShown(const wxArrayString& shown, wxArrayString* out, char sep)
{
    if (!out || shown.IsEmpty())
        return false;
    const unsigned key = agdSortNumber(shown[0]);
    if (key == 0)
        return false;
    const wxString k = wxString::Format("%u", key);
    agdRowTable rows(agdTFieldCount);
    readTeLi(k, k, &rows, sep);
    for (long r = 0; r < rows.rowCount(); ++r) {
        bool same = true;
        for (size_t c = 0; c < shown.GetCount() && same; ++c)
            same = rows.getCell(r, (int)c) == shown[c];
        if (same) {
            out->Clear();
            for (int c = 0; c < agdTFieldCount; ++c)
                out->Add(rows.getCell(r, c));
            return true;
        }
    }
    return false;
}

int agdTFile::readTeLi(const wxString& from, const wxString& to, agdRows* list, char sep)
{
    if (!list)
        return 0;
    const std::shared_ptr<agdTBuf> buf = loadRange(agdUtf8::of(from), agdUtf8::of(to), false, sep);
    if (!buf)
        return 0;
    return teLiOf(buf, from, to, 0, list, sep);
}

// The free time counts every appointment that takes time in the range, also one that
// began before it; the list beside it shows those too, ahead of the appointments that
// start in the range.
int agdTFile::readFTAndTeLi(const wxString& from, const wxString& to, agdRows* freeList,
                            agdRows* apptList, char sep)
{
    if (!freeList || !apptList)
        return 0;
    const std::shared_ptr<agdTBuf> buf = loadFree();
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
        if (agdTBuf::compare(l.p, k, f.data(), f.size()) >= 0
            && agdTBuf::compare(l.p, k, t.data(), t.size()) <= 0)
            continue; // listed with the range
        bytes.append(l.p, l.n);
        bytes += "\n";
        ++leading;
    }
    std::shared_ptr<agdTBuf> range = loadRange(f, t, false, sep);
    if (leading > 0 || !range) {
        if (range)
            bytes.append(range->text(), range->size());
        range = std::make_shared<agdTBuf>();
        range->setBytes(bytes);
    }
    teLiOf(range, first, last, leading, apptList, sep);
    return n;
}

int agdTFile::teLiOf(const std::shared_ptr<agdTBuf>& text, const wxString& from,
                     const wxString& to, size_t leading, agdRows* list, char sep)
{
    list->deleteAllRows();
    agdTBuf& buf = *text;
    // A list that keeps lines gets the text and one place per row, no string per cell.
    agdTLines* lines = nullptr;
    if (agdTLineRows* lineList = dynamic_cast<agdTLineRows*>(list)) {
        lines = &lineList->lineRows();
        lines->adopt(text, sep);
        lines->reserve(lineCount(buf) + 1);
    }
    const int columns = list->columnCount();
    const std::string f = agdUtf8::of(from);
    const std::string t = agdUtf8::of(to);
    int rows = 0;
    Line l;
    // An empty `from` lists nothing.
    for (size_t index = 0; !f.empty() && buf.next(l); ++index) {
        size_t p;
        if (!agdTOrder::keyOf(l.p, l.n, sep, &p))
            continue;
        if (index >= leading
            && (agdTBuf::compare(l.p, p, f.data(), f.size()) < 0
                || (!t.empty() && agdTBuf::compare(l.p, p, t.data(), t.size()) > 0)))
            continue;
        ++rows;
        const long key = agdTBuf::leadingNumber(l.p, p);
        const size_t pos = p + 1;
        if (lines) {
            lines->add((size_t)(l.p - buf.text()) + pos, l.n - pos, key);
            continue;
        }
        const long row = list->appendRow();
        list->setRowData(row, key);
        fillCells(list, row, columns, l, pos, sep);
    }
    list->refresh();
    return rows;
}

namespace {

// A file read in pieces where they are wanted; a failed read counts as the end of the file.
// The pieces come from whole pages of the file, each read once per search: the probes of
// a search fall on few pages again and again (the line after a probe, its first bytes).
class agdPieces
{
public:
    bool open(const wxString& path)
    {
        if (!wxFileName::FileExists(path))
            return false;
        wxLogNull quiet;
        if (!file.Open(path, wxFile::read))
            return false;
        const wxFileOffset size = file.Length();
        n = size < 0 ? 0 : (size_t)size;
        return size >= 0;
    }
    size_t size() const { return n; }
    // Up to `len` bytes from `off` (fewer at the end of the file).
    std::string at(size_t off, size_t len)
    {
        std::string out;
        if (len > 4 * pageSize) {   // a big range is read in one call
            if (off >= n || file.Seek((wxFileOffset)off) == wxInvalidOffset)
                return out;
            out.resize(std::min(len, n - off));
            out.resize(readAt(&out[0], out.size()));
            return out;
        }
        while (len > 0 && off < n) {
            const std::string& p = page(off / pageSize);
            const size_t in = off % pageSize;
            if (in >= p.size())
                break;   // a short page: the file ends (or failed) here
            const size_t take = std::min(len, p.size() - in);
            out.append(p, in, take);
            off += take;
            len -= take;
        }
        return out;
    }
    // The start of the first line that begins at or after `p` (`from` is a line start).
    size_t lineAt(size_t p, size_t from)
    {
        if (p <= from)
            return from;
        for (size_t q = p - 1; q < n;) {
            const std::string& b = page(q / pageSize);
            const size_t in = q % pageSize;
            if (in >= b.size())
                break;
            const void* lf = std::memchr(b.data() + in, '\n', b.size() - in);
            if (lf)
                return q + (size_t)(static_cast<const char*>(lf) - (b.data() + in)) + 1;
            q += b.size() - in;
        }
        return n;
    }

private:
    static constexpr size_t pageSize = 4096;
    static constexpr size_t pagesKept = 256;

    // Reads from where the file was positioned (Seek before).
    size_t readAt(char* to, size_t len)
    {
        size_t got = 0;
        while (got < len) {
            const ssize_t r = file.Read(to + got, len - got);
            if (r == wxInvalidOffset || r == 0)
                break;
            got += (size_t)r;
        }
        return got;
    }
    const std::string& page(size_t index)
    {
        auto it = pages.find(index);
        if (it != pages.end())
            return it->second;
        if (pages.size() >= pagesKept)
            pages.clear();
        std::string& p = pages[index];
        const size_t off = index * pageSize;
        if (off < n && file.Seek((wxFileOffset)off) != wxInvalidOffset) {
            p.resize(std::min(pageSize, n - off));
            p.resize(readAt(&p[0], p.size()));
        }
        return p;
    }

    wxFile file;
    size_t n = 0;
    std::map<size_t, std::string> pages;
};

// The same for a text already in memory (the shared copy of the file).
class agdTextPieces
{
public:
    agdTextPieces(const char* text, size_t len) : p(text), n(len) {}
    size_t size() const { return n; }
    std::string at(size_t off, size_t len) const
    {
        return off >= n ? std::string() : std::string(p + off, std::min(len, n - off));
    }
    size_t lineAt(size_t q, size_t from) const
    {
        if (q <= from)
            return from;
        const void* lf = std::memchr(p + q - 1, '\n', n - (q - 1));
        return lf ? (size_t)(static_cast<const char*>(lf) - p) + 1 : n;
    }

private:
    const char* p;
    size_t n;
};

// Where the lines that a query of the keys `from` ... `to` needs lie in `f` (lines from
// `base` on), found by halving over the lines in order (agdTOrder): from the first line in
// order whose key is not before `from`, up to the first line in order whose key is after
// `to` (with `oneMore` including that line; an empty `to` reaches to the end). The search
// passes lines without a key and odd lines over: such a line is never a boundary, and it
// costs a look at its neighbours, not at the file.
template <class Pieces>
void rangeOf(Pieces& f, size_t base, const agdTOrder& order, const std::string& from,
             const std::string& to, bool oneMore, char sep, size_t* rangeBegin, size_t* rangeEnd)
{
    const size_t n = f.size();
    const size_t want = std::max(from.size(), to.size()) + 2;
    // The key of the line that starts at p, when it is a line in order.
    auto keyAt = [&](size_t p, std::string* key) {
        if (order.isOdd(p))
            return false;
        for (size_t len = want;; len *= 2) {
            const std::string t = f.at(p, len);
            size_t k;
            if (agdTOrder::keyOf(t.data(), t.size(), sep, &k)) {
                key->assign(t, 0, k);
                return true;
            }
            size_t i = 0;
            while (i < t.size() && t[i] >= '0' && t[i] <= '9')
                ++i;
            if (i < t.size() || t.size() < len)
                return false; // no key; or digits up to the end of the file
        }
    };
    // The first line in order that starts at or after p (n for none), and its key.
    auto sortedAt = [&](size_t p, std::string* key) {
        for (p = f.lineAt(p, base); p < n; p = f.lineAt(p + 1, base))
            if (keyAt(p, key))
                return p;
        return n;
    };
    // The first line in order, from `lo` on, whose key is not `before` the wanted ones.
    // `near`: it is expected close after `lo` (the end of a day or a week after its
    // start); steps that double from there bound the halving.
    auto firstNot = [&](size_t lo, const std::function<bool(const std::string&)>& before,
                        bool near) {
        size_t hi = n;
        std::string key;
        for (size_t step = 4096; near && lo < n && step < n - lo; step *= 2) {
            const size_t q = sortedAt(lo + step, &key);
            if (q == n || !before(key)) {
                hi = lo + step;
                break;
            }
            lo = q + 1;
        }
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            const size_t q = sortedAt(mid, &key);
            if (q == n || !before(key))
                hi = mid;
            else
                lo = q + 1;
        }
        return sortedAt(lo, &key);
    };
    const size_t begin = firstNot(base, [&](const std::string& k) { return k < from; }, false);
    size_t end = n;
    if (!to.empty()) {
        end = firstNot(begin, [&](const std::string& k) { return k <= to; }, true);
        if (oneMore && end < n)
            end = f.lineAt(end + 1, base);
    }
    *rangeBegin = begin;
    *rangeEnd = end;
}

// A range of more bytes than this is taken from the shared copy of the whole file (read
// once while the file stays unchanged) rather than read on its own again for each query.
const size_t ownRangeMax = 8u << 20;

// The parts of a text that a query of `from` ... `to` reads, in file order: the range
// that halving found, and the odd lines outside it that may hold its keys (with `oneMore`
// every odd line not before `from`: one of them may be the first after it).
std::vector<std::pair<size_t, size_t>> spansOf(const agdTOrder& order, size_t begin, size_t end,
                                               const std::string& from, const std::string& to,
                                               bool oneMore)
{
    std::vector<std::pair<size_t, size_t>> spans;
    bool rangeIn = false;
    for (const agdTOrder::Odd& o : order.odd()) {
        if (o.offset >= begin && o.offset < end)
            continue;
        if (o.keyed && (o.key < from || (!oneMore && !to.empty() && o.key > to)))
            continue;
        if (!rangeIn && o.offset > begin) {
            if (end > begin)
                spans.emplace_back(begin, end);
            rangeIn = true;
        }
        spans.emplace_back(o.offset, o.offset + o.length);
    }
    if (!rangeIn && end > begin)
        spans.emplace_back(begin, end);
    return spans;
}

// The lines of `from` ... `to` out of the whole text.
std::shared_ptr<agdTBuf> viewOf(const std::shared_ptr<const agdTBuf>& whole, const std::string& from,
                                const std::string& to, bool oneMore, char sep)
{
    std::shared_ptr<agdTBuf> buf = std::make_shared<agdTBuf>();
    const std::shared_ptr<const agdTOrder> order = agdTFileCopy::orderOf(whole, sep);
    if (!order || order->unsorted()) {
        buf->view(whole, 0, whole->size());
        return buf;
    }
    agdTextPieces t(whole->text(), whole->size());
    size_t begin, end;
    rangeOf(t, 0, *order, from, to, oneMore, sep, &begin, &end);
    const auto spans = spansOf(*order, begin, end, from, to, oneMore);
    if (spans.size() == 1) {
        buf->view(whole, spans[0].first, spans[0].second);
        return buf;
    }
    std::string bytes = "\n"; // see loadRange
    for (const auto& s : spans)
        bytes.append(whole->text() + s.first, s.second - s.first);
    buf->setBytes(bytes);
    return buf;
}

} // namespace

std::shared_ptr<agdTBuf> agdTFile::loadRange(const std::string& from, const std::string& to,
                                             bool oneMore, char sep)
{
    wxString path;
    if (!strPfad(path))
        return nullptr;
    if (std::shared_ptr<const agdTBuf> whole = agdTFileCopy::current(path))
        return viewOf(whole, from, to, oneMore, sep);
    agdPieces f;
    if (!f.open(path))
        return nullptr;
    const std::string head = f.at(0, 4);
    const auto* u = reinterpret_cast<const unsigned char*>(head.data());
    const size_t h = head.size();
    // UTF-16 and UTF-32 bytes do not compare as the text: such a file is read whole.
    const bool wide = h >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF)
                                 || (h >= 4 && u[0] == 0 && u[1] == 0 && u[2] == 0xFE && u[3] == 0xFF));
    const size_t bom = h >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF ? 3 : 0;
    std::shared_ptr<const agdTOrder> order;
    if (!wide)
        order = agdTFileCopy::order(path, bom, sep);
    size_t begin = 0, end = 0;
    if (order && !order->unsorted())
        rangeOf(f, bom, *order, from, to, oneMore, sep, &begin, &end);
    std::vector<std::pair<size_t, size_t>> spans;
    size_t total = 0;
    if (order && !order->unsorted()) {
        spans = spansOf(*order, begin, end, from, to, oneMore);
        for (const auto& s : spans)
            total += s.second - s.first;
    }
    if (!order || order->unsorted() || total > ownRangeMax) {
        const std::shared_ptr<const agdTBuf> whole = agdTFileCopy::whole(path);
        return whole ? viewOf(whole, from, to, oneMore, sep) : nullptr;
    }
    // The lines are decoded on their own: an empty line first, so that bytes at their
    // beginning are never taken for a byte-order mark (a line that begins with FF FE
    // would turn them into UTF-16). No query lists an empty line.
    std::string bytes = "\n";
    bytes.reserve(total + 1);
    for (const auto& s : spans)
        bytes += f.at(s.first, s.second - s.first);
    std::shared_ptr<agdTBuf> buf = std::make_shared<agdTBuf>();
    buf->setBytes(bytes);
    return buf;
}

// Each appointment goes to the slot of its key, wherever its line stands in the file.
int agdTFile::readTeWDay(wxArrayString* keys, char sep)
{
    if (!keys || keys->GetCount() < 2)
        return 0;
    const size_t slots = keys->GetCount() - 1;
    std::vector<std::string> bounds(keys->GetCount());
    for (size_t i = 0; i < bounds.size(); ++i)
        bounds[i] = agdUtf8::of((*keys)[i]);
    const std::shared_ptr<agdTBuf> range = loadRange(bounds.front(), bounds.back(), false, sep);
    if (!range)
        return 0;
    agdTBuf& buf = *range;

    std::vector<wxString> texts(slots);
    int count = 0;
    Line l;
    while (buf.next(l)) {
        const Line t = agdTBuf::trimRight(l);
        size_t k;
        if (!agdTOrder::keyOf(t.p, t.n, sep, &k))
            continue;
        const std::string key(t.p, k);
        // The slot s with bounds[s] <= key < bounds[s + 1].
        size_t s = 0;
        while (s < slots && !(bounds[s] <= key && key < bounds[s + 1]))
            ++s;
        if (s == slots)
            continue;
        ++count;
        // The start text (its last five characters are the time) and "Termin".
        size_t b0, e0, b2, e2;
        fieldBounds(t, k + 1, 0, sep, &b0, &e0);
        fieldBounds(t, k + 1, 2, sep, &b2, &e2);
        const wxString start = agdTBuf::fieldText(t.p, b0, e0, sep);
        wxString& text = texts[s];
        if (!text.empty())
            text += "\n";
        text += start.length() > 5 ? start.Right(5) : start;
        text += " ";
        text += agdTBuf::fieldText(t.p, b2, e2, sep);
    }
    for (size_t s = 0; s < slots; ++s)
        (*keys)[s] = texts[s];
    return count;
}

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

namespace {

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
    const std::shared_ptr<agdTBuf> buf = loadFree();
    if (!buf)
        return 0;
    return tfLiOf(*buf, from, to, list, sep, nullptr);
}

int agdTFile::tfLiOf(agdTBuf& buf, const wxString& from, const wxString& to, agdRows* list,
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

agdResult agdTFile::saveTeLi(const wxString& key, const wxArrayString* fields, bool backup,
                             char sep)
{
    return putRecord(key, fields, backup, sep, false);
}

agdResult agdTFile::replaceMinute(const wxString& key, const wxArrayString* fields, char sep)
{
    return putRecord(key, fields, true, sep, true);
}

agdResult agdTFile::putRecord(const wxString& key, const wxArrayString* fields, bool backup,
                              char sep, bool wholeMinute)
{
    wxString path;
    // An empty key would match the first appointment of the file and replace it.
    if (!fields || fields->GetCount() < 2 || key.empty() || !strPfad(path))
        return agdResult::refusedQuietly();
    const agdResult start = checkStart((*fields)[0]);
    if (start.failed())
        return start;
    agdTBuf buf;
    bool exists;
    const agdResult loaded = loadForUpdate(buf, path, &exists);
    if (loaded.failed())
        return loaded;
    const std::string k = agdUtf8::of(key);

    std::string line = k;
    line += sep;
    for (const wxString& f : *fields)
        putField(line, f, sep);
    line += "\r\n";

    // The line replaced is the first of the key wherever it stands (with `wholeMinute`
    // every line of the key goes); without one the new line goes before the first line
    // of a later key. A line without a key is never taken for either.
    auto keyIs = [&](const Line& l, int* order) {
        size_t kl;
        if (!agdTOrder::keyOf(l.p, l.n, sep, &kl))
            return false;
        *order = agdTBuf::compare(l.p, kl, k.data(), k.size());
        return true;
    };
    std::string out;
    long sameAt = -1, laterAt = -1;
    Line l;
    int c;
    if (exists) {
        putHeader(out, &buf, exists, sep);
        for (long i = 0; buf.next(l) && sameAt < 0; ++i) {
            if (!keyIs(l, &c))
                continue;
            if (c == 0)
                sameAt = i;
            else if (c > 0 && laterAt < 0)
                laterAt = i;
        }
        buf.rewind();
        out.clear();
    }
    out.reserve(buf.size() + line.size() + 128);
    putHeader(out, &buf, exists, sep);
    const long placeAt = sameAt >= 0 ? sameAt : laterAt;
    bool placed = false;
    for (long i = 0; exists && buf.next(l); ++i) {
        if (i == placeAt) {
            out += line;
            placed = true;
            if (sameAt >= 0)
                continue;
        } else if (sameAt >= 0 && wholeMinute && keyIs(l, &c) && c == 0) {
            continue;
        }
        copyLine(out, l);
    }
    if (!placed)
        out += line;

    const agdResult written = agdSafeWrite(path, out, backup);
    agdTFileCopy::drop();
    return written.done() ? agdResult::success((int)fields->GetCount()) : written;
}

agdResult agdTFile::saveCopyLi(const wxArrayString* lines, char sep)
{
    wxString path;
    if (!lines || lines->IsEmpty() || !strPfad(path))
        return agdResult::refusedQuietly();
    for (const wxString& entry : *lines) {
        if (entry.empty())
            continue;
        const int p = entry.Find(wxUniChar(sep));
        const agdResult start = checkStart(p == wxNOT_FOUND ? entry : entry.Left(p));
        if (start.failed())
            return start;
    }
    agdTBuf buf;
    bool exists;
    const agdResult loaded = loadForUpdate(buf, path, &exists);
    if (loaded.failed())
        return loaded;

    std::string out;
    out.reserve(buf.size() + lines->GetCount() * 128 + 128);
    putHeader(out, &buf, exists, sep);
    Line l;
    bool pending = exists && buf.next(l); // the line of the old file not yet placed
    int written = 0;
    for (const wxString& entry : *lines) {
        std::string e = agdUtf8::of(entry);
        // The entry comes with its CR LF; it must stay one line whatever it holds.
        while (!e.empty() && (e.back() == '\r' || e.back() == '\n'))
            e.pop_back();
        for (char& c : e)
            if (c == '\r' || c == '\n')
                c = ' ';
        if (e.empty())
            continue;
        wxString kw;
        getSorStrOfLine(kw, entry, sep);
        const std::string k = agdUtf8::of(kw);
        // Behind the appointments up to its minute; a line without a key is no boundary.
        while (pending) {
            size_t kl;
            if (agdTOrder::keyOf(l.p, l.n, sep, &kl)
                && agdTBuf::compare(l.p, kl, k.data(), k.size()) > 0)
                break;
            copyLine(out, l);
            pending = buf.next(l);
        }
        out += k;
        out += sep;
        out += e;
        out += "\r\n";
        ++written;
    }
    while (pending) {
        copyLine(out, l);
        pending = buf.next(l);
    }
    if (written == 0)
        return agdResult::refusedQuietly();
    const agdResult saved = agdSafeWrite(path, out, true);
    agdTFileCopy::drop();
    return saved.done() ? agdResult::success(written) : saved;
}

agdResult agdTFile::delTeM(const wxString& key, bool all, char sep)
{
    wxString path;
    // An empty key is the beginning of every line: it would delete them all.
    if (key.empty() || !strPfad(path))
        return agdResult::refusedQuietly();
    // Only a nine-digit key (a start from 2010 to 2099) compares with the file's keys as
    // numbers do; a shorter one would delete appointments of other years.
    if (!nineDigits(key))
        return agdResult::failure(yearsText());
    agdTBuf buf;
    bool exists;
    const agdResult loaded = loadForUpdate(buf, path, &exists);
    if (loaded.failed())
        return loaded;
    if (!exists)
        return agdResult::refusedQuietly();
    const std::string k = agdUtf8::of(key);
    std::string out;
    out.reserve(buf.size());
    putHeader(out, &buf, true, sep);
    int earlier = 0;
    Line l;
    while (buf.next(l)) {
        l = agdTBuf::trimRight(l);
        if (l.empty())
            continue;
        // Only appointments go: a line without a key stays, whatever its first characters.
        size_t kl;
        const int c = agdTOrder::keyOf(l.p, l.n, sep, &kl)
                          ? agdTBuf::compare(l.p, kl, k.data(), k.size())
                          : 1;
        if (c == 0)
            continue;
        if (c < 0 && all) {
            ++earlier;
            continue;
        }
        copyLine(out, l);
    }
    const agdResult saved = agdSafeWrite(path, out, true);
    agdTFileCopy::drop();
    return saved.done() ? agdResult::success(earlier) : saved;
}

wxString agdTFile::recordText(const wxArrayString& fields, char sep)
{
    std::string line;
    for (const wxString& f : fields)
        putField(line, f, sep);
    line += "\r\n";
    return agdTBuf::toWx(line.data(), line.size());
}

agdResult agdTFile::loadForUpdate(agdTBuf& buf, const wxString& path, bool* exists)
{
    // An update reads the file as it is now, never the copy the queries share; the copy
    // goes first, so its memory is free for the new content.
    agdTFileCopy::drop();
    const int state = buf.load(path);
    *exists = state == agdTBuf::Loaded;
    // Taken for missing, it would be replaced by a file of the one new appointment.
    return state == agdTBuf::Unreadable ? agdResult::unreadable(path) : agdResult::success();
}

agdResult agdTFile::checkStart(const wxString& start)
{
    const int year = agdStartYear(start);
    if (year >= 2010 && year <= 2099)
        return agdResult::success();
    if (year == 0)
        return agdResult::failure(
            wxString::Format(L"Der Beginn \u201e%s\u201c ist kein Datum mit Uhrzeit.", start));
    return agdResult::failure(yearsText() + wxString::Format(L" (Beginn: %s)", start));
}

void agdTFile::getSorStrOfLine(wxString& out, const wxString& line, char sep)
{
    const int p = line.Find(wxUniChar(sep));
    out.Printf("%lu", (unsigned long)agdSortNumber(p == wxNOT_FOUND ? line : line.Left(p)));
}
