#include "address/data/address_import.h"

#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/csv_records.h"
#include "address/data/rows_utf8.h"
#include "base/rows.h"
#include "base/utf8.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A C1 control (U+0080 .. U+009F) in UTF-8: the decoder keeps five bytes of old
// Windows-1252 text that way.
inline bool c1At(const char* s, size_t i, size_t n)
{
    return (unsigned char)s[i] == 0xC2 && i + 1 < n && (unsigned char)s[i + 1] >= 0x80
           && (unsigned char)s[i + 1] <= 0x9F;
}

// A field as it may enter the address book: control characters dropped (NUL bytes and
// the like in a foreign file), except the tab and, where the field holds several lines,
// the line break; a line break in a field of one line becomes a blank.
void cleanInto(const agdUtf8Cell& field, bool severalLines, std::string& out)
{
    out.clear();
    const char* s = field.p;
    const size_t n = field.n;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)s[i];
        if (c == '\n')
            out += severalLines ? '\n' : ' ';
        else if (c == '\t' || (c >= 0x20 && c != 0x7F && !c1At(s, i, n)))
            out += (char)c;
        else if (c >= 0x80)
            ++i;   // the C1 control's second byte
    }
}

// A field with something to see: not only blanks and control characters.
bool visible(const agdUtf8Cell& field)
{
    for (size_t i = 0; i < field.n; ++i) {
        const unsigned char c = (unsigned char)field.p[i];
        if (c > 0x20 && c != 0x7F && !c1At(field.p, i, field.n))
            return true;
    }
    return false;
}

// Whether `s` holds a byte that cleanInto would change or drop: below 0x20 (the tab and
// the line break too: a field of one line turns it into a blank), 0x7F, or the lead byte
// 0xC2 of a C1 control. Eight bytes at a time: most records have none.
bool needsCleaning(const char* s, size_t n)
{
    const uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    auto hasZero = [&](uint64_t x) { return ((x - ones) & ~x & highs) != 0; };
    auto hasBelow = [&](uint64_t x, unsigned b) { return ((x - ones * b) & ~x & highs) != 0; };
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        std::memcpy(&x, s + i, 8);
        if (hasBelow(x, 0x20) || hasZero(x ^ (ones * 0x7F)) || hasZero(x ^ (ones * 0xC2)))
            return true;
    }
    for (; i < n; ++i) {
        const unsigned char c = (unsigned char)s[i];
        if (c < 0x20 || c == 0x7F || c == 0xC2)
            return true;
    }
    return false;
}

// agdRefText in UTF-8, without a wxString per row: the prefix, then the number padded
// with zeros to `digits`.
void refText(long number, const std::string& prefix, int digits, std::string& out)
{
    char buf[32];
    char* at = buf + sizeof buf;
    unsigned long v = number < 0 ? 0 : (unsigned long)number;   // numbers handed out are 1 or more
    do {
        *--at = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    while (buf + sizeof buf - at < digits && at > buf)
        *--at = '0';
    out.assign(prefix);
    out.append(at, (size_t)(buf + sizeof buf - at));
}

// Why numbers maxrow .. maxrow + count - 1 cannot all be handed out; empty when they can.
wxString numbersRefused(const agdFile& adr, size_t count)
{
    if (count == 0)
        return wxString();
    const long long last = (long long)adr.maxrow + (long long)count - 1;
    // The counter is an int: a number beyond it could not be counted on from.
    if (last > INT_MAX)
        return wxString::Format(L"Die Referenznummer %lld kann nicht vergeben werden.", last);
    return agdRefRefusal(adr.maxrow < 1 ? 0 : (long)last, adr.prefix);
}

} // namespace

agdResult agdImportRecords(agdCsvRecords& in, const short* map, agdRows& rows, agdFile& adr)
{
    // The highest source field that the map names: the fields after it are only looked at.
    int wanted = 0;
    for (int k = 0; map[k] != 0; ++k)
        wanted = std::max(wanted, agdMapSource(map[k]));
    std::string record;   // the record being split: the fields point into it
    std::vector<agdUtf8Cell> fields;
    bool attention = false;   // the record holds bytes that cleanInto changes
    // Calls `take` with the fields of every record after the header that is not blank.
    auto eachRecord = [&](auto take) {
        in.rewind();
        agdUtf8Cell r;
        if (!in.next(r))
            return;
        while (in.next(r)) {
            record.assign(r.p, r.n);
            attention = needsCleaning(record.data(), record.size());
            fields.clear();
            bool seen = false;
            agdCsvRecords::splitEach(&record[0], record.size(), in.separator(), [&](const agdUtf8Cell& f) {
                if (fields.size() < (size_t)wanted)
                    fields.push_back(f);
                if (!seen)
                    seen = visible(f);
            });
            if (seen)
                take();
        }
    };

    // Every number is known to fit before the first row is added: an import is taken
    // whole or not at all. A record has at least one line, so the lines bound the
    // numbers needed; only near the end of the numbers are the records counted.
    const size_t lineCount = in.countLines();
    wxString refused = numbersRefused(adr, lineCount > 0 ? lineCount - 1 : 0);
    if (!refused.empty()) {
        size_t records = 0;
        eachRecord([&] { ++records; });
        refused = numbersRefused(adr, records);
    }
    if (!refused.empty())
        return agdResult::failure(refused + L"\nEs wurde keine Adresse importiert.");

    const int columns = rows.columnCount();
    if (columns <= 0)
        return agdResult::success(0);
    // Which field fills each column; whether that column holds several lines.
    std::vector<int> source((size_t)columns, 0);
    std::vector<bool> severalLines((size_t)columns, false);
    for (int k = 0; map[k] != 0 && k + 1 < columns; ++k) {
        source[(size_t)k + 1] = agdMapSource(map[k]);
        severalLines[(size_t)k + 1] = k >= 1 && k - 1 < agdFieldCount && stLiob[k - 1].kind > 9;
    }
    agdUtf8Rows* fast = dynamic_cast<agdUtf8Rows*>(&rows);
    const std::string prefix = agdUtf8::kept(adr.prefix);
    const int digits = std::max(1, (int)agdRefLen - (int)adr.prefix.length());
    std::vector<agdUtf8Cell> cells((size_t)columns);
    std::vector<std::string> cleaned((size_t)columns);
    int added = 0;
    eachRecord([&] {
        const long number = adr.maxrow++;
        refText(number, prefix, digits, cleaned[0]);
        cells[0].p = cleaned[0].data();
        cells[0].n = cleaned[0].size();
        for (int col = 1; col < columns; ++col) {
            const int s = source[(size_t)col];
            agdUtf8Cell& cell = cells[(size_t)col];
            if (s <= 0 || (size_t)s > fields.size()) {
                cell = agdUtf8Cell();
            } else if (!attention) {
                cell = fields[(size_t)s - 1];
            } else {
                cleanInto(fields[(size_t)s - 1], severalLines[(size_t)col], cleaned[(size_t)col]);
                cell.p = cleaned[(size_t)col].data();
                cell.n = cleaned[(size_t)col].size();
            }
        }
        if (fast) {
            fast->appendUtf8Row(cells.data(), columns, number);
        } else {
            const long row = rows.appendRow();
            rows.setRowData(row, number);
            for (int col = 0; col < columns; ++col)
                if (cells[(size_t)col].n)
                    rows.setCell(row, col, agdUtf8::fromKept(cells[(size_t)col].p, cells[(size_t)col].n));
        }
        ++added;
    });
    if (fast && added > 0)
        fast->rowsAppended();
    return agdResult::success(added);
}
