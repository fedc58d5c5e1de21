/*
 * Turns the bytes of an address or appointment file, whether from a backup archive or from today's
 * data, into records the restore comparison can pair up, and counts such records for the list of
 * backups without building them. Address bytes run through the address file's own row loader into
 * an in-memory table, and the rows are then copied out cell by cell. Appointment bytes run through
 * the decoded-file line reader. Each line that yields a key becomes a record holding that key and
 * the whole trimmed line. A record's fields are cut out of its line only on first request and are
 * then cached inside the record.
 */
#include "restore/data/backup_records.h"

#include "base/rows.h"
#include "base/rows_in_memory.h"
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/line_reader.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/decoded_file.h"

namespace {

// Fields of an appointment record: "von" … "Bemerkung".
constexpr int appointmentFields = 11;

// Sizes the result once and fills it in row order, so record r is table row r. Each record takes
// the row's data value as its number and at most agdAddressColumns cells. Cells past the table's
// column count keep their default value.
std::vector<agdAddressRecord> fromRows(const agdRows& rows)
{
    std::vector<agdAddressRecord> out;
    const long count = rows.rowCount();
    const int cols = rows.columnCount();
    out.resize((size_t)count);
    for (long r = 0; r < count; ++r) {
        agdAddressRecord& rec = out[(size_t)r];
        rec.number = rows.getRowData(r);
        // Bounded by both counts, so a table with fewer or more columns than agdAddressColumns
        // never indexes past either side.
        for (int c = 0; c < agdAddressColumns && c < cols; ++c)
            rec.cells[(size_t)c] = rows.getCell(r, c);
    }
    return out;
}

} // namespace

std::vector<agdAddressRecord> agdBackupRecords::addresses(const std::string& bytes, agdFile& file)
{
    agdLineReader text(bytes);
    agdRowsInMemory rows(agdAddressColumns);
    // Reading rows moves the file object's next number on; a backup must not.
    const int next = file.maxrow;
    file.loadRows(text, rows);
    file.maxrow = next;
    return fromRows(rows);
}

// Copies the book's records in the book's row order, so the index of a record equals its row in
// the book.
std::vector<agdAddressRecord> agdBackupRecords::addresses(const agdAddressBook& book)
{
    std::vector<agdAddressRecord> out;
    out.reserve((size_t)book.count());
    for (long r = 0; r < book.count(); ++r)
        out.push_back(book.recordAt(r));
    return out;
}

bool agdBackupRecords::appointment(const char* p, size_t n, char sep, agdAppointmentRecord& out)
{
    // Trailing blanks are trimmed before the key test, so a blank or whitespace-only line is
    // refused like any line without a key.
    agdTDecodedFile::Line l{p, n};
    l = agdTDecodedFile::trimRight(l);
    size_t keyLen;
    if (l.empty() || !agdTOrder::keyOf(l.p, l.n, sep, &keyLen))
        return false;
    // Resets the record before filling it, so cut fields cached from an earlier use of `out`
    // cannot outlive the new line.
    out = agdAppointmentRecord();
    out.key.assign(l.p, keyLen);
    out.line.assign(l.p, l.n);
    out.sep = sep;
    return true;
}

// Cutting starts one past the key, skipping the separator after it, and always yields exactly
// appointmentFields entries. Once the line runs out, every remaining field is an empty string. For
// a line with a key and two fields, the other nine fields are empty. isCut is set before the loop,
// and the result is cached in the mutable members, so later calls return the same array.
const wxArrayString& agdAppointmentRecord::fields() const
{
    if (isCut)
        return cut;
    isCut = true;
    const char* p = line.data();
    const size_t n = line.size();
    size_t pos = key.size() + 1;
    for (int i = 0; i < appointmentFields; ++i) {
        if (pos >= n) {
            cut.Add(wxString());
            continue;
        }
        const size_t end = agdTDecodedFile::scanField(p, pos, n, sep);
        // When a field's end equals its start the field is empty, and fieldText is not called for
        // it.
        cut.Add(end > pos ? agdTDecodedFile::fieldText(p, pos, end, sep) : wxString());
        pos = end + 1;
    }
    return cut;
}

namespace {

// Only the very first line may be skipped, and only when it reads as a header. Any later line, or
// a first line that is not a header, is kept if it yields a key.
std::vector<agdAppointmentRecord> fromText(agdTDecodedFile& text, char sep)
{
    std::vector<agdAppointmentRecord> out;
    agdTDecodedFile::Line l;
    bool first = true;
    while (text.next(l)) {
        if (first && agdTDecodedFile::isHeader(l, sep)) {
            first = false;
            continue;
        }
        first = false;
        agdAppointmentRecord rec;
        if (agdBackupRecords::appointment(l.p, l.n, sep, rec))
            out.push_back(std::move(rec));
    }
    return out;
}

} // namespace

std::vector<agdAppointmentRecord> agdBackupRecords::appointments(const std::string& bytes, char sep)
{
    agdTDecodedFile text;
    text.setBytes(bytes);
    return fromText(text, sep);
}

// Three outcomes. Unreadable is a failure. Loaded fills `out`. Any other state of load leaves
// `out` empty and still reports success with a count of 0.
agdResult agdBackupRecords::appointments(const wxString& path, char sep, std::vector<agdAppointmentRecord>& out)
{
    out.clear();
    agdTDecodedFile text;
    const int state = text.load(path);
    if (state == agdTDecodedFile::Unreadable)
        return agdResult::unreadable(path);
    if (state == agdTDecodedFile::Loaded)
        out = fromText(text, sep);
    return agdResult::success((int)out.size());
}

namespace {

// Characters of valid UTF-8 (the decoder hands out nothing else).
size_t codePoints(const char* s, size_t n)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "Müller" is
    // 7 bytes, because ü takes two, and counts as 6 characters.
    size_t c = 0;
    for (size_t i = 0; i < n; ++i)
        c += ((unsigned char)s[i] & 0xC0) != 0x80;
    return c;
}

} // namespace

long agdBackupRecords::countAddresses(const std::string& bytes)
{
    // As the address list loads: a line of 9 characters or fewer is none, and the first
    // line is the header unless its first cell is a reference number (13 characters
    // ending in a digit).
    agdLineReader text(bytes);
    agdTextDecoder::Line l;
    long n = 0;
    bool first = true;
    while (text.next(l)) {
        const size_t chars = codePoints(l.p, l.n);
        const bool isFirst = first;
        first = false;
        if (chars <= 9)
            continue;
        if (isFirst) {
            // The first cell ends at the first ';' or ',' of the line. This cell is the
            // reference-number candidate tested below.
            size_t cell = 0;
            while (cell < l.n && l.p[cell] != ';' && l.p[cell] != ',')
                ++cell;
            if (cell == 0 || codePoints(l.p, cell) != agdRefLen || l.p[cell - 1] < '0' || l.p[cell - 1] > '9')
                continue;
        }
        ++n;
    }
    return n;
}

long agdBackupRecords::countAppointments(const std::string& bytes, char sep)
{
    agdTDecodedFile text;
    text.setBytes(bytes);
    agdTDecodedFile::Line l;
    long n = 0;
    size_t keyLen;
    // Counts every line for which keyOf finds a key. No record is made and no fields are cut.
    while (text.next(l))
        if (agdTOrder::keyOf(l.p, l.n, sep, &keyLen))
            ++n;
    return n;
}
