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

std::vector<agdAddressRecord> fromRows(const agdRows& rows)
{
    std::vector<agdAddressRecord> out;
    const long count = rows.rowCount();
    const int cols = rows.columnCount();
    out.reserve((size_t)count);
    for (long r = 0; r < count; ++r) {
        agdAddressRecord rec;
        rec.cells.reserve((size_t)agdAddressColumns);
        for (int c = 0; c < agdAddressColumns; ++c)
            rec.cells.push_back(c < cols ? rows.getCell(r, c) : wxString());
        out.push_back(std::move(rec));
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

std::vector<agdAddressRecord> agdBackupRecords::addresses(const agdRows& rows)
{
    return fromRows(rows);
}

bool agdBackupRecords::appointment(const char* p, size_t n, char sep, agdAppointmentRecord& out)
{
    agdTDecodedFile::Line l{p, n};
    l = agdTDecodedFile::trimRight(l);
    size_t keyLen;
    if (l.empty() || !agdTOrder::keyOf(l.p, l.n, sep, &keyLen))
        return false;
    out.key.assign(l.p, keyLen);
    out.line.assign(l.p, l.n);
    out.fields.clear();
    size_t pos = keyLen + 1;
    for (int i = 0; i < appointmentFields; ++i) {
        if (pos >= l.n) {
            out.fields.Add(wxString());
            continue;
        }
        const size_t end = agdTDecodedFile::scanField(l.p, pos, l.n, sep);
        out.fields.Add(end > pos ? agdTDecodedFile::fieldText(l.p, pos, end, sep) : wxString());
        pos = end + 1;
    }
    return true;
}

namespace {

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
