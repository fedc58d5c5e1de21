#include "address/data/csv_records.h"

#include "base/utf8.h"

#include <cstring>

namespace {

// Where a reader stands after some text of a record.
enum State
{
    FieldStart,   // at the start of a field
    Plain,        // inside a field that did not begin with a quote
    Quoted,       // inside a quoted field
    QuoteSeen,    // just after a quote inside a quoted field: closed, or the first of two
    AfterClose,   // after the closing quote, before the separator
};

// The separator and the quote are ASCII: in UTF-8 they are found byte by byte.
State scan(State state, const char* s, size_t n, char sep)
{
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        switch (state) {
        case FieldStart:
            state = c == '"' ? Quoted : (c == sep ? FieldStart : Plain);
            break;
        case Plain:
        case AfterClose:
            if (c == sep)
                state = FieldStart;
            break;
        case Quoted:
            if (c == '"')
                state = QuoteSeen;
            break;
        case QuoteSeen:
            state = c == '"' ? Quoted : (c == sep ? FieldStart : AfterClose);
            break;
        }
    }
    return state;
}

// A quoted field longer than this many lines is taken for an unclosed quote: a damaged
// file must not make every later line be looked at again for each line before it.
const size_t maxRecordLines = 1000;

} // namespace

bool agdCsvRecords::open(const wxString& file)
{
    ahead.clear();
    return lines.open(file);
}

void agdCsvRecords::setBytes(const std::string& bytes)
{
    ahead.clear();
    lines.setBytes(bytes);
}

void agdCsvRecords::rewind()
{
    ahead.clear();
    lines.rewind();
}

size_t agdCsvRecords::countLines()
{
    rewind();
    size_t count = 0;
    agdTextDecoder::Line line;
    while (lines.next(line))
        ++count;
    rewind();
    return count;
}

bool agdCsvRecords::nextLine(agdTextDecoder::Line& line)
{
    if (ahead.empty())
        return lines.next(line);
    line = ahead.front();
    ahead.pop_front();
    return true;
}

bool agdCsvRecords::next(agdUtf8Cell& record)
{
    agdTextDecoder::Line first;
    if (!nextLine(first))
        return false;
    State state = std::memchr(first.p, '"', first.n) ? scan(FieldStart, first.p, first.n, sep) : Plain;
    if (state != Quoted) {
        record.p = first.p;
        record.n = first.n;
        return true;
    }
    // The lines of the text stay where they are: only their places are kept.
    std::vector<agdTextDecoder::Line> taken;
    joined.assign(first.p, first.n);
    while (taken.size() < maxRecordLines) {
        agdTextDecoder::Line more;
        if (!nextLine(more))
            break;
        taken.push_back(more);
        joined += '\n';
        joined.append(more.p, more.n);
        state = scan(state, more.p, more.n, sep);   // the line break itself leaves a quoted field open
        if (state != Quoted) {
            record.p = joined.data();
            record.n = joined.size();
            return true;
        }
    }
    // Never closed: the record is its first line alone, the others are read again.
    ahead.insert(ahead.begin(), taken.begin(), taken.end());
    joined.clear();
    record.p = first.p;
    record.n = first.n;
    return true;
}

bool agdCsvRecords::next(wxString& record)
{
    agdUtf8Cell r;
    if (!next(r))
        return false;
    record = agdUtf8::fromKept(r.p, r.n);
    return true;
}

bool agdCsvRecords::next(std::vector<wxString>& fields)
{
    agdUtf8Cell r;
    if (!next(r))
        return false;
    scratch.assign(r.p, r.n);
    std::vector<agdUtf8Cell> cells;
    split(&scratch[0], scratch.size(), sep, cells);
    fields.clear();
    for (const agdUtf8Cell& c : cells)
        fields.push_back(agdUtf8::fromKept(c.p, c.n));
    return true;
}

size_t agdCsvField(char* s, size_t n, size_t i, char sep, agdUtf8Cell& field)
{
    const size_t start = i;
    size_t w = i;
    if (i < n && s[i] == '"') {
        // Where it closes, if it does: a quote that opens nothing is an ordinary
        // character, and the field is read as a plain one.
        size_t close = i + 1;
        bool closed = false;
        while (close < n) {
            const char* q = static_cast<const char*>(std::memchr(s + close, '"', n - close));
            if (!q)
                break;
            close = (size_t)(q - s);
            if (close + 1 < n && s[close + 1] == '"') {
                close += 2;
            } else {
                closed = true;
                break;
            }
        }
        if (closed) {
            for (size_t r = i + 1; r < close; ++r) {
                s[w++] = s[r];
                if (s[r] == '"')
                    ++r;   // a doubled quote stands for one
            }
            i = close + 1;
        }
    }
    const char* end = i < n ? static_cast<const char*>(std::memchr(s + i, sep, n - i)) : nullptr;
    const size_t stop = end ? (size_t)(end - s) : n;
    if (stop > i) {
        if (w != i)
            std::memmove(s + w, s + i, stop - i);
        w += stop - i;
    }
    field.p = s + start;
    field.n = w - start;
    return stop;
}

void agdCsvRecords::split(char* s, size_t n, char sep, std::vector<agdUtf8Cell>& fields, size_t limit)
{
    fields.clear();
    splitEach(s, n, sep, [&](const agdUtf8Cell& f) { fields.push_back(f); }, limit);
}

void agdCsvRecords::split(const wxString& record, wxUniChar sep, std::vector<wxString>& fields,
                          size_t limit)
{
    std::string bytes = agdUtf8::kept(record);
    std::vector<agdUtf8Cell> cells;
    split(&bytes[0], bytes.size(), (char)sep.GetValue(), cells, limit);
    fields.clear();
    for (const agdUtf8Cell& c : cells)
        fields.push_back(agdUtf8::fromKept(c.p, c.n));
}
