// agdBackupRecords: the addresses and appointments of a data file as records that can be
// compared, whether the file came out of a backup or is today's.
#ifndef ZK_RESTORE_DATA_BACKUP_RECORDS_H
#define ZK_RESTORE_DATA_BACKUP_RECORDS_H

#include "address/data/address_book.h"
#include "base/result.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

class agdFile;
class agdRows;

// One appointment: its key (the digits before the first separator), its line as the file
// holds it (decoded, without line end and trailing blanks) and its eleven fields as the
// readers hand them on. The fields are cut out of the line when first asked for: most
// lines of a backup are those of today, and equal lines need no fields.
struct agdAppointmentRecord
{
    std::string key;
    std::string line;
    char sep = ';';
    const wxArrayString& fields() const;
    // Alike: the same line, or lines whose fields read the same.
    bool alike(const agdAppointmentRecord& other) const
    {
        return line == other.line || fields() == other.fields();
    }

private:
    mutable wxArrayString cut;
    mutable bool isCut = false;
};

class agdBackupRecords
{
public:
    // The addresses of an address file's bytes, read as the address list reads its file
    // (`file` gives separator and reference prefix; its next number stays as it was).
    static std::vector<agdAddressRecord> addresses(const std::string& bytes, agdFile& file);
    // The addresses of the book.
    static std::vector<agdAddressRecord> addresses(const agdAddressBook& book);

    // The appointments of an appointment file's bytes; lines without a key are none.
    static std::vector<agdAppointmentRecord> appointments(const std::string& bytes, char sep);
    // The appointments of the file at `path`: a missing file has none; one that is there
    // but cannot be read is a failure.
    static agdResult appointments(const wxString& path, char sep, std::vector<agdAppointmentRecord>& out);
    // How many addresses and appointments the list of backups shows: what the readers above
    // would give, counted without making the records.
    static long countAddresses(const std::string& bytes);
    static long countAppointments(const std::string& bytes, char sep);

    // One line of an appointment file as a record; false for a line without a key.
    static bool appointment(const char* p, size_t n, char sep, agdAppointmentRecord& out);
};

#endif
