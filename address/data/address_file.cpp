#include "address/data/address_file.h"
#include "base/data_dir.h"
#include "base/data_dir_lock.h"

#include "address/data/address_fields.h"
#include "address/data/line_reader.h"
#include "address/data/new_file.h"
#include "address/data/rows_utf8.h"
#include "base/rows.h"
#include "base/settings.h"
#include "base/app_context.h"
#include "base/safe_write.h"
#include "base/text_decoder.h"
#include "base/field_escape.h"
#include "base/field_scan.h"
#include "base/utf8.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <wx/log.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

const wchar_t* const agdDataSubdirs[] = {
    L"Adressen", L"Termine", L"Benutzer", L"Inventar", L"Vorlagen",
    L"Steuer",   L"Belege",  L"Archiv",   L"Sicherungen",
};

agdFile::agdFile(agdConf* c)
    : conf(c)
{
    agdDir.enter(&db);
}

agdFile::~agdFile()
{
    agdDir.leave(&db);
    closeFile();
    delete conf;
}

void agdFile::setDB(const wxString& dir)
{
    db = dir;
    if (dir.empty())
        return;
    wxFileName adrDir(dir, "Adressen");
    wxFileName file(adrDir.GetFullPath(), "Adressen.csv");
    setFile(file.GetFullPath());
}

wxString agdFile::setFile(const wxString& file)
{
    if (!file.empty()) {
        wxFileName fn(file);
        path = fn.GetFullPath();
        name = fn.GetName();
    } else {
        path.clear();
        name.clear();
    }
    return name;
}

agdResult agdFile::newDB(const wxString& dir)
{
    db = dir;
    wxLogNull quiet; // failures are reported through the result, not a log window
    const wxString full = wxFileName(dir).GetFullPath();
    if (!wxFileName::DirExists(full) && !wxFileName::Mkdir(full, 0777))
        return agdResult::refusedQuietly();
    for (const wchar_t* sub : agdDataSubdirs) {
        const wxString subDir = wxFileName(dir, sub).GetFullPath();
        // Below a directory used read-only nothing is made, not even these.
        if (!wxFileName::DirExists(subDir) && agdDataDirLock::program().mayWrite(subDir).done())
            wxFileName::Mkdir(subDir, 0777);
    }
    const agdResult stored = conf->agdWriteTPath(dir);
    setDB(dir);
    maxrow = 1;
    return stored;
}

agdResult agdFile::delDB()
{
    const agdResult stored = conf->agdWriteTPath(wxEmptyString);
    maxrow = 0;
    setFile(wxEmptyString);
    return stored;
}

// Cells that the plain format cannot carry are written in the escape form of
// agdFieldEscape; everything else exactly as the plain format has it.
namespace {

inline bool isTrailSpace(wchar_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void trimRight(wxString& s)
{
    const wchar_t* p = s.wc_str();
    size_t n = s.length();
    while (n > 0 && isTrailSpace(p[n - 1]))
        --n;
    if (n < s.length())
        s.erase(n);
}

// The field that begins at `start` of `line`, as the loader below reads it from the
// line's bytes: up to the end found by scanString, enclosing quotes removed, trailing
// white space trimmed, escapes resolved. Returns the index of the field's end.
int takeField(const wxString& line, int start, int len, int sep, wxString& cell)
{
    int end = agdF->scanString(line, (char)sep, start, len);
    if (end > start)
        cell.assign(line.wc_str() + start, (size_t)(end - start));
    else
        cell.clear();
    if (agdF->quoted && cell.length() > 2 && cell.Last() == '"') {
        cell.erase(cell.length() - 1);
        cell.erase(0, 1);
    }
    trimRight(cell);
    if (agdFieldEscape::marked(cell)) {
        cell = agdFieldEscape::unescape(cell, wxUniChar(sep));
        trimRight(cell);
    }
    return end;
}

// Whether `text` written as a cell reads back as `value`, whatever the cells after it hold.
// A quote is put behind it: a quoted section left open would swallow it and show.
bool readsBackAs(const wxString& text, const wxString& value, int sep)
{
    wxString line = text;
    line += wxUniChar(sep);
    line += '"';
    line += wxUniChar(sep);
    wxString cell;
    int end = takeField(line, 0, (int)line.length(), sep, cell);
    if (end != (int)text.length())
        return false;
    wxString expect = value;
    trimRight(expect);
    return cell == expect;
}

// The text written for a cell that the plain format alone may not carry.
wxString awkwardCellText(const wxString& value, int sep, bool hasSep, bool hasBreak)
{
    if (!hasBreak && !agdFieldEscape::marked(value)) {
        const wxString plain = hasSep ? '"' + value + '"' : value;
        if (readsBackAs(plain, value, sep))
            return plain;
        if (!hasSep) {
            const wxString wrapped = '"' + value + '"';
            if (readsBackAs(wrapped, value, sep))
                return wrapped;
        }
    }
    return agdFieldEscape::escape(value, wxUniChar(sep));
}

// Appends the text written for one cell.
void appendCell(std::string& out, const wxString& value, int sep)
{
    const wchar_t* p = value.wc_str();
    const size_t n = value.length();
    bool hasSep = false, hasQuote = false, hasBreak = false;
    for (size_t i = 0; i < n; ++i) {
        const wchar_t c = p[i];
        if (c == (wchar_t)sep)
            hasSep = true;
        else if (c == L'"')
            hasQuote = true;
        else if (c == L'\n' || c == L'\r')
            hasBreak = true;
    }
    if (!hasSep && !hasQuote && !hasBreak && !agdFieldEscape::marked(value))
        agdUtf8::append(out, value);
    else
        agdUtf8::append(out, awkwardCellText(value, sep, hasSep, hasBreak));
}

} // namespace

// The loader works on each line's UTF-8 bytes: the separator, the quote, the escape mark and
// trailing white space are ASCII, so they are found in the bytes exactly where the
// characters are, and a cell goes into the rows without a wxString on the way.
namespace {

size_t charCount(const char* s, size_t n)
{
    size_t chars = 0;
    for (size_t i = 0; i < n; ++i)
        chars += ((unsigned char)s[i] & 0xC0) != 0x80;
    return chars;
}

// takeField on bytes: the field at `start` with enclosing quotes removed, trailing white
// space trimmed and escapes resolved (into `scratch`, which then holds the cell).
// Returns the index of the field's end.
size_t takeBytes(const char* s, size_t start, size_t len, char sep, agdUtf8Cell& cell, std::string& scratch)
{
    bool quoted;
    const size_t end = agdScanField(s, start, len, sep, &quoted);
    const char* p = s + start;
    size_t n = end > start ? end - start : 0;
    if (quoted && n > 2 && p[n - 1] == '"') {
        ++p;
        n -= 2;
    }
    while (n > 0 && isTrailSpace((unsigned char)p[n - 1]))
        --n;
    if (agdFieldEscape::marked(p, n)) {
        // Rare: the escape rules have one home, on wxString.
        wxString value = agdFieldEscape::unescape(agdUtf8::fromKept(p, n), wxUniChar((unsigned char)sep));
        trimRight(value);
        scratch = agdUtf8::kept(value);
        p = scratch.data();
        n = scratch.size();
    }
    cell.p = p;
    cell.n = n;
    return end;
}

// Rows that lack agdUtf8Rows get each non-empty cell as a wxString.
void appendThroughSetCell(agdRows& rows, const agdUtf8Cell* cells, int count, long data)
{
    const long row = rows.appendRow();
    rows.setRowData(row, data);
    for (int col = 0; col < count; ++col)
        if (cells[col].n)
            rows.setCell(row, col, agdUtf8::fromKept(cells[col].p, cells[col].n));
}

} // namespace

int agdFile::loadRows(agdLineReader& text, agdRows& rows)
{
    rows.deleteAllRows();
    agdUtf8Rows* fast = dynamic_cast<agdUtf8Rows*>(&rows);
    const int cols = rows.columnCount();
    const char sepc = (char)sep;   // ';' or ','
    std::vector<agdUtf8Cell> cells((size_t)(cols > 0 ? cols : 0));
    std::vector<std::string> scratch(cells.size());
    const std::string prefixBytes = agdUtf8::kept(prefix);
    int lines = 0;
    long highest = 0;
    agdTextDecoder::Line line;
    while (text.next(line)) {
        ++lines;
        const char* s = line.p;
        size_t len = line.n;
        // A line of 9 characters or fewer is no address. The decoder hands out valid
        // UTF-8 (it converts every line that is not), so characters are counted in bytes.
        if (len <= 9 || (len <= 9 * 4 && charCount(s, len) <= 9))
            continue;
        int count = 0;
        size_t start = 0;
        for (; count < cols && start <= len; ++count) {
            const size_t end = takeBytes(s, start, len, sepc, cells[(size_t)count], scratch[(size_t)count]);
            start = end + 1;
        }
        if (lines == 1) {
            // Line one is the header unless it is an address: its first cell a reference
            // number (13 characters ending in a digit; numbers made with an earlier prefix
            // count too). So a file whose header was deleted by hand keeps its first address.
            const agdUtf8Cell& ref = cells[0];
            const bool isAddress = count > 0 && ref.n >= agdRefLen && charCount(ref.p, ref.n) == agdRefLen
                                   && ref.p[ref.n - 1] >= '0' && ref.p[ref.n - 1] <= '9';
            if (!isAddress)
                continue;
        }
        long number = 0;
        if (count > 0 && cells[0].n >= agdRefLen && charCount(cells[0].p, cells[0].n) == agdRefLen)
            number = agdRefNumberWith(cells[0].p, cells[0].n, prefixBytes.data(), prefixBytes.size(), maxrow);
        if (number > highest)
            highest = number;
        if (fast)
            fast->appendUtf8Row(cells.data(), count, number);
        else
            appendThroughSetCell(rows, cells.data(), count, number);
    }
    if (fast)
        fast->rowsAppended();
    maxrow = highest >= INT_MAX ? INT_MAX : (int)highest + 1;
    return lines;
}

void agdFile::remember(const wxString& full)
{
    stampedPath = full;
    stamp = stampOf(full);
}

agdFile::Ahead::~Ahead()
{
    delete text;
}

void agdFile::readAhead()
{
    if (path.empty() || ahead.valid())
        return;
    const wxString full = wxFileName(path).GetFullPath();
    // Only the text is made on the other thread; the rows are filled where the list lives.
    ahead = std::async(std::launch::async, [full]() {
        std::unique_ptr<Ahead> a(new Ahead);
        a->full = full;
        a->stamp = stampOf(full);   // before reading: a change while it is read shows later
        agdLineReader* text = new agdLineReader;
        if (text->open(full))
            a->text = text;
        else
            delete text;
        return a;
    });
}

std::unique_ptr<agdFile::Ahead> agdFile::takeAhead(const wxString& full)
{
    if (!ahead.valid())
        return nullptr;
    std::unique_ptr<Ahead> a = ahead.get();
    if (a->full != full)
        return nullptr;
    return a;
}

int agdFile::readCSVFile(const wxString* file)
{
    const wxString target = file ? *file : path;
    if (target.empty() || !list)
        return 0;
    const wxString full = wxFileName(target).GetFullPath();
    std::unique_ptr<Ahead> early = takeAhead(full);
    if (!wxFileName::FileExists(target)) {
        remember(full);   // not there: a file made by someone else later is theirs
        return 0;
    }
    agdLineReader own;
    agdLineReader* text = &own;
    Stamp before;
    if (early && early->stamp.exists) {
        before = early->stamp;
        text = early->text;
    } else {
        before = stampOf(full);
        if (!own.open(target))
            text = nullptr;
    }
    if (!text) {
        // The file is there but could not be read: whatever the list holds now must not
        // take its place.
        unreadable = full;
        return 0;
    }
    if (unreadable == full)
        unreadable.clear();
    // The stamp from before the file was read: a change made while it was read is one the
    // rows do not hold, and a save must not write over it.
    stampedPath = full;
    stamp = before;
    return loadRows(*text, *list);
}

agdResult agdFile::mayReplace(const wxString& target) const
{
    const wxString full = wxFileName(target).GetFullPath();
    if (!unreadable.empty() && unreadable == full && wxFileName::Exists(full))
        return agdResult::unreadable(full);
    if (!stampedPath.empty() && stampedPath == full && stampOf(full) != stamp)
        return agdResult::failure(
            L"\u201e" + full + L"\u201c ist seit dem Laden von au\u00dferhalb ge\u00e4ndert "
            L"worden, vielleicht von einem zweiten laufenden Zeitkontor. Damit diese "
            L"\u00c4nderung nicht verloren geht, wird die Datei nicht \u00fcberschrieben; die "
            L"Liste l\u00e4sst sich mit \u201eAdressen speichern als..\u201c sichern.");
    return agdResult::success();
}

namespace {

// How the writer writes a cell from its kept bytes.
enum class CellBytes
{
    plain,    // as they are
    quoted,   // between quotes: they hold the separator, and nothing else of the format
    text,     // only through the cell's text (a quote, a line break, the escape mark, a
              // value that UTF-8 cannot carry)
};

// A cell between quotes reads back as it was, trailing blanks and all, since reading
// drops those anyway.
CellBytes cellBytes(const agdUtf8Cell& c, char sep)
{
    if (agdFieldEscape::marked(c.p, c.n))
        return CellBytes::text;
    bool high = false, hasSep = false;
    for (size_t i = 0; i < c.n; ++i) {
        const unsigned char b = (unsigned char)c.p[i];
        if (b == '"' || b == '\n' || b == '\r')
            return CellBytes::text;
        hasSep = hasSep || b == (unsigned char)sep;
        high = high || b >= 0x80;
    }
    if (high && !agdTextDecoder::validUtf8(c.p, c.n))
        return CellBytes::text;
    return hasSep ? CellBytes::quoted : CellBytes::plain;
}

// A row's bytes as the writer needs to know them: how many are the separator, how many
// a quote, CR, LF or a backslash (the bytes that make a cell need quotes or the escape
// form, or may begin the escape mark), and whether they are plainly UTF-8: ASCII and
// well-formed two-byte sequences only, as text in German is. Bytes that are not plainly
// UTF-8 may still be (three- and four-byte sequences) and are checked in full.
struct RowBytes
{
    size_t seps = 0;
    size_t others = 0;
    bool plainUtf8 = true;
};

RowBytes scanRow(const char* p, size_t n, char sep)
{
    RowBytes count;
    size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    if (n >= 16) {
        const __m128i s = _mm_set1_epi8(sep), q = _mm_set1_epi8('"'), bs = _mm_set1_epi8('\\');
        const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
        const __m128i top2 = _mm_set1_epi8((char)0xC0), top3 = _mm_set1_epi8((char)0xE0);
        const __m128i contBits = _mm_set1_epi8((char)0x80), overlong = _mm_set1_epi8(0x1E);
        const __m128i zero = _mm_setzero_si128();
        // The last bytes are taken as the last 16 of the row, the lanes seen before masked.
        static const unsigned char lastLanes[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const __m128i all = _mm_set1_epi8((char)0xFF);
        unsigned carry = 0;   // the step before ended with a lead byte
        unsigned bad = 0;
        __m128i seps = zero, others = zero;
        int steps = 0;
        for (;;) {
            __m128i v, lanes = all;
            unsigned laneBits = 0xFFFF, carryBit = 1;
            if (i + 16 <= n) {
                v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                i += 16;
            } else if (i < n) {
                const size_t rest = n - i;
                v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
                lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lastLanes + rest));
                laneBits = (0xFFFFu << (16 - rest)) & 0xFFFF;
                carryBit = 1u << (16 - rest);
                i = n;
            } else {
                break;
            }
            const __m128i other = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, q), _mm_cmpeq_epi8(v, bs)),
                                               _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
            seps = _mm_sub_epi8(seps, _mm_and_si128(_mm_cmpeq_epi8(v, s), lanes));
            others = _mm_sub_epi8(others, _mm_and_si128(other, lanes));
            const unsigned high = (unsigned)_mm_movemask_epi8(v) & laneBits;
            if (high | carry) {
                // A lead of two bytes is 0xC2..0xDF (0xC0 and 0xC1 would be overlong), each
                // followed by exactly one continuation byte 0x80..0xBF.
                const unsigned lead = laneBits & (unsigned)_mm_movemask_epi8(
                    _mm_andnot_si128(_mm_cmpeq_epi8(_mm_and_si128(v, overlong), zero),
                                     _mm_cmpeq_epi8(_mm_and_si128(v, top3), top2)));
                const unsigned cont =
                    laneBits & (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top2), contBits));
                bad |= (high ^ (lead | cont)) | (cont ^ (((lead << 1) | (carry ? carryBit : 0)) & 0xFFFF));
                carry = lead >> 15;
            }
            // Each lane counts up to 255 hits before the lanes are added up.
            if (++steps == 255) {
                const __m128i a = _mm_sad_epu8(seps, zero), b = _mm_sad_epu8(others, zero);
                count.seps += (size_t)_mm_cvtsi128_si32(a) + (size_t)_mm_cvtsi128_si32(_mm_srli_si128(a, 8));
                count.others += (size_t)_mm_cvtsi128_si32(b) + (size_t)_mm_cvtsi128_si32(_mm_srli_si128(b, 8));
                seps = others = zero;
                steps = 0;
            }
        }
        const __m128i a = _mm_sad_epu8(seps, zero), b = _mm_sad_epu8(others, zero);
        count.seps += (size_t)_mm_cvtsi128_si32(a) + (size_t)_mm_cvtsi128_si32(_mm_srli_si128(a, 8));
        count.others += (size_t)_mm_cvtsi128_si32(b) + (size_t)_mm_cvtsi128_si32(_mm_srli_si128(b, 8));
        count.plainUtf8 = !bad && !carry;
        return count;
    }
#endif
    for (; i < n; ++i) {
        const char c = p[i];
        count.seps += c == sep;
        count.others += c == '"' || c == '\\' || c == '\r' || c == '\n';
        if ((unsigned char)c >= 0x80)
            count.plainUtf8 = false;
    }
    return count;
}

// One row cell by cell: a cell the rows keep as bytes goes out from its bytes where
// cellBytes allows; any other cell through its text.
void putCells(const agdRows& rows, long row, const agdUtf8Cell* cells, bool kept, int sep, std::string& out)
{
    const int cols = rows.columnCount();
    for (int col = 0; col < cols; ++col) {
        const agdUtf8Cell& c = cells[col];
        switch (kept ? cellBytes(c, (char)sep) : CellBytes::text) {
        case CellBytes::plain:
            out.append(c.p, c.n);
            break;
        case CellBytes::quoted:
            out += '"';
            out.append(c.p, c.n);
            out += '"';
            break;
        case CellBytes::text:
            appendCell(out, rows.getCell(row, col), sep);
            break;
        }
        out += (char)sep;
    }
    out.append("\r\n", 2);
}

// The rows' text before it goes out: a block that grows as a row needs, never shrinks.
class Block
{
public:
    explicit Block(size_t capacity)
        : buf(new char[capacity]), cap(capacity)
    {
    }
    const char* data() const { return buf.get(); }
    size_t size() const { return used; }
    char* end() { return buf.get() + used; }
    size_t room() const { return cap - used; }
    // Room for `n` more bytes.
    void need(size_t n)
    {
        if (n <= cap - used)
            return;
        const size_t bigger = std::max(cap * 2, used + n);
        std::unique_ptr<char[]> more(new char[bigger]);
        std::memcpy(more.get(), buf.get(), used);
        buf = std::move(more);
        cap = bigger;
    }
    void grown(size_t n) { used += n; }
    void append(const char* p, size_t n)
    {
        need(n);
        std::memcpy(end(), p, n);
        used += n;
    }
    void cut(size_t at) { used = at; }

private:
    std::unique_ptr<char[]> buf;
    size_t cap;
    size_t used = 0;
};

// The file text of `rows` (header, then every row, CR LF) into `out` (a string or the
// stream of the safe write), in one pass. The rows go out in blocks as large as the
// stream's buffer, which the stream hands to the file without copying them. Rows that keep
// their cells as bytes put each row's cells joined by the separator straight into the
// block, and one look at the row's bytes tells the rest: the row stays as it is when it
// holds no byte of the format but those separators and the line end (so no cell needs
// quotes or begins with the escape mark) and is UTF-8; where the only other bytes of the
// format are separators, the cells that hold them are put between quotes, again from their
// bytes. Separators, quotes and line ends are ASCII, so the row is UTF-8 exactly when
// every cell is. Any other row goes cell by cell.
template <class Out>
void putCsv(const agdRows& rows, int sep, Out& out)
{
    const int cols = rows.columnCount();
    const long count = rows.rowCount();
    const char sepc = (char)sep;
    const agdUtf8Rows* bytes =
        sep > 0 && sep < 0x80 && cols > 0 ? dynamic_cast<const agdUtf8Rows*>(&rows) : nullptr;
    const size_t full = agdSafeStream::kBufferSize;
    Block block(full + 64 * 1024);
    std::string text = "Ref.Nr.";
    text += sepc;
    text += "M.";
    text += sepc;
    for (const agdLiob* f = stLiob; f->label[0]; ++f) {
        agdUtf8::append(text, f->label);
        text += sepc;
    }
    text += "\r\n";
    block.append(text.data(), text.size());
    std::vector<agdUtf8Cell> cells((size_t)(cols > 0 ? cols : 0));
    // A row of its cells joined, at the block's end; false when it must go cell by cell.
    auto joined = [&](long row) {
        block.need(4096);   // room for the line end at least
        size_t n = bytes->joinCells(row, cols, sepc, block.end(), block.room() - 2);
        if (n == agdUtf8Rows::cannot)
            return false;
        if (n > block.room() - 2) {
            block.need(n + 2);
            n = bytes->joinCells(row, cols, sepc, block.end(), block.room() - 2);
        }
        char* p = block.end();
        p[n++] = '\r';
        p[n++] = '\n';
        const RowBytes f = scanRow(p, n, sepc);
        if (f.others != 2 || (!f.plainUtf8 && !agdTextDecoder::validUtf8(p, n)))
            return false;
        if (f.seps == (size_t)cols) {
            block.grown(n);
            return true;
        }
        // Some cells hold the separator and nothing else of the format.
        if (!bytes->utf8Cells(row, cells.data(), cols))
            return false;
        block.need(n + 2 * (size_t)cols);
        p = block.end();
        for (const agdUtf8Cell& c : cells) {
            const bool quote = c.n && std::memchr(c.p, sepc, c.n);
            if (quote)
                *p++ = '"';
            if (c.n)
                std::memcpy(p, c.p, c.n);
            p += c.n;
            if (quote)
                *p++ = '"';
            *p++ = sepc;
        }
        *p++ = '\r';
        *p++ = '\n';
        block.grown((size_t)(p - block.end()));
        return true;
    };
    for (long row = 0; row < count; ++row) {
        if (!bytes || !joined(row)) {
            const bool kept = bytes && bytes->utf8Cells(row, cells.data(), cols);
            text.clear();
            putCells(rows, row, cells.data(), kept, sep, text);
            block.append(text.data(), text.size());
        }
        if (block.size() >= full) {
            out.append(block.data(), block.size());
            block.cut(0);
        }
    }
    if (block.size() > 0)
        out.append(block.data(), block.size());
}

} // namespace

std::string agdFile::csvText(const agdRows& rows) const
{
    std::string out;
    out.reserve((size_t)rows.rowCount() * (size_t)rows.columnCount() * 12 + 256);
    putCsv(rows, sep, out);
    return out;
}

agdResult agdFile::saveCSVFile(const wxString* file, bool evenEmpty)
{
    if (!list)
        return agdResult::refusedQuietly();
    const int count = list->rowCount();
    if (count <= 0 && !evenEmpty)
        return agdResult::refusedQuietly();
    const wxString chosen = file ? *file : path;
    if (chosen.empty())
        return agdResult::refusedQuietly();
    const wxString target = wxFileName(chosen).GetFullPath();
    agdResult r = mayReplace(target);
    if (r.done())
        r = agdSafeWrite(target, [this](agdSafeStream& out) { putCsv(*list, sep, out); }, true);
    if (!r.done())
        return r;
    if (target == stampedPath)
        remember(target);   // what is there now is this program's own
    return agdResult::success(count);
}

agdResult agdFile::saveBeside(wxString& where)
{
    if (!list)
        return agdResult::refusedQuietly();
    const wxString dir = path.empty() ? wxGetHomeDir() : wxFileName(path).GetPath();
    const wxString base = (path.empty() ? wxString("Adressen.csv") : wxFileName(path).GetFullName())
                          + ".nicht-gespeichert-" + wxDateTime::Now().FormatISODate();
    const std::string content = csvText(*list);
    for (int n = 1; n < 1000; ++n) {
        const wxString name = wxFileName(dir, n == 1 ? base : base + wxString::Format("-%d", n)).GetFullPath();
        if (wxFileName::Exists(name))
            continue;
        // Written and flushed under the safe write's temporary name, then given its own
        // name only if that is still free: the file is there whole or not at all. What is
        // left under the temporary name goes with `out`.
        agdSafeFile out(name);
        const agdResult written = out.write(content);
        if (written.failed())
            return written;
        const agdPlaced placed = agdPlaceNewFile(name + ".neu", name);
        if (placed == agdPlaceTaken)
            continue;
        if (placed == agdPlaceFailed)
            return agdResult::failure(L"\u201e" + name + L"\u201c kann nicht angelegt werden.");
        where = name;
        return agdResult::success(list->rowCount());
    }
    return agdResult::failure(L"In \u201e" + dir + L"\u201c ist kein freier Name f\u00fcr die Adressen.");
}

wxString agdFile::saveFailText(const wxString& reason)
{
    wxString text = L"Die Adressen wurden nicht gespeichert.";
    if (!reason.empty())
        text += "\n" + reason;
    text += L"\nDie Datei ist unver\u00e4ndert.";
    return text;
}

bool agdFile::openFile(const wxString& file)
{
    closeFile();
    agdLineReader* text = new agdLineReader;
    if (!text->open(file)) {
        delete text;
        return false;
    }
    wxString header;
    readerAtEnd = !text->next(header); // a file without lines has nothing to deliver
    reader = text;
    return true;
}

bool agdFile::readNextLine(wxString& out)
{
    out.clear();
    if (!reader)
        return false;
    if (reader->next(out))
        return true;
    if (!readerAtEnd) {
        readerAtEnd = true;
        return true;
    }
    closeFile();
    return false;
}

void agdFile::closeFile()
{
    delete reader;
    reader = nullptr;
    readerAtEnd = false;
}

int agdFile::readCSVLine(wxString& out, const wxString& file)
{
    agdLineReader text;
    if (!text.open(file))
        return 0;
    wxString first;
    text.next(first);
    out = first;
    return (int)out.length();
}
