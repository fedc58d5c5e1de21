// agdRestore: what a restore from a backup writes: appointments in one rewrite of the
// appointment file, or both data files replaced by the backup's after a backup of today's.
#ifndef ZK_RESTORE_DATA_RESTORE_WRITES_H
#define ZK_RESTORE_DATA_RESTORE_WRITES_H

#include "restore/data/backup_records.h"
#include "base/result.h"

#include <wx/string.h>

#include <vector>

class agdTFile;
struct agdBackupContent;

class agdRestore
{
public:
    // One rewrite of the program's appointment file (safe write, old file kept as ".bak"):
    // each of `gone` (today's records) leaves it — the first line alike in key and fields —
    // every line of the minutes in `clearMinutes` leaves it, and each of `put` (the
    // backup's lines as they were) goes in behind the appointments of its minute. Done
    // with the number put in; a quiet refusal when there is nothing to put; a failure
    // for a start outside the years the file can hold or a file that cannot be read.
    static agdResult appointments(agdTFile& file, const std::vector<agdAppointmentRecord>& put,
                                  const std::vector<agdAppointmentRecord>& gone,
                                  const std::vector<std::string>& clearMinutes, char sep);

    // Replaces the data files of `dataDir` by those of `content` (only those the backup
    // holds), each through the safe write (".bak" kept). Before anything is replaced the
    // whole data directory is backed up into `backupDir` as a new dated archive, named in
    // `made`; when that fails nothing is replaced. Done with the number of files replaced.
    static agdResult everything(const agdBackupContent& content, const wxString& dataDir,
                                const wxString& backupDir, wxString* made = nullptr);

    // The paths of the two data files below `dataDir`.
    static wxString addressFile(const wxString& dataDir);
    static wxString appointmentFile(const wxString& dataDir);
};

#endif
