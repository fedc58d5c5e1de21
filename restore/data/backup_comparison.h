// agdBackupComparison: what differs between the records of a backup and today's, address by
// reference number and appointment by start minute.
#ifndef ZK_RESTORE_DATA_BACKUP_COMPARISON_H
#define ZK_RESTORE_DATA_BACKUP_COMPARISON_H

#include "restore/data/backup_records.h"

#include <wx/string.h>

#include <vector>

// One record of either side, as the comparison lists it.
struct agdDifference
{
    enum Kind { Deleted, Changed, Added, Same };
    Kind kind = Same;
    long backup = -1;            // index of the record in the backup; -1 for Added
    long current = -1;           // index of today's record; -1 for Deleted
    std::vector<int> changed;    // the cells (addresses) or fields (appointments) that differ
};

class agdBackupComparison
{
public:
    // "gelöscht", "geändert", "neu seitdem", "unverändert".
    static wxString kindText(agdDifference::Kind kind);

    // Addresses of the same reference text are one address; of several with the same
    // text the first meets the first. Rows without a reference text match only a row of
    // the same content. In backup order, then the addresses new since.
    static std::vector<agdDifference> addresses(const std::vector<agdAddressRecord>& backup,
                                                const std::vector<agdAddressRecord>& current);

    // Appointments of the same start minute: those alike on both sides are the same; the
    // others pair up in file order as changed; what is left was deleted or is new. In
    // order of the minute.
    static std::vector<agdDifference> appointments(const std::vector<agdAppointmentRecord>& backup,
                                                   const std::vector<agdAppointmentRecord>& current);

    // Whether a record shows under the filter `pattern`, matched as "finde" matches (with
    // "*" and "?"), here against every field of either side and regardless of case; a
    // pattern without wildcards matches anywhere in a field. An empty pattern shows all.
    static bool shows(const wxString& pattern, const std::vector<wxString>& fields);
};

#endif
