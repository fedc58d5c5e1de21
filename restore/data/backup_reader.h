// agdBackupReader: the backups in the backup directory, and the two data files read straight
// out of one archive (never unpacked to disk).
#ifndef ZK_RESTORE_DATA_BACKUP_READER_H
#define ZK_RESTORE_DATA_BACKUP_READER_H

#include "base/result.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

// The two data files of one archive, as bytes.
struct agdBackupContent
{
    bool hasAddresses = false;       // "Adressen/Adressen.csv" was in it
    bool hasAppointments = false;    // "Termine/Meine/Termine.csv" was in it
    std::string addresses;
    std::string appointments;
    wxDateTime made;                 // the time the entries carry (invalid when none)
};

// One archive as the list of backups shows it.
struct agdBackupFile
{
    wxString path;
    wxDateTime day;        // from the name "T_dd.mm.yyyy[_n].zip"; invalid for another name
    int suffix = 0;        // the n of "_n"
    wxDateTime made;       // time of the entries, else of the file
    uint64_t size = 0;
    long addresses = -1;   // -1: not in the archive, or the archive cannot be read
    long appointments = -1;
    wxString fault;        // why it cannot be read; empty when it can
};

// Reads the central directory of an archive and then only the entries of the two data
// files, whatever folders stand in front of them: the program's own archives start every
// name with the data directory's name, a directory zipped by hand may have none. An
// archive is refused as a whole, with a German reason, when it is empty, no zip, cut off,
// protected by a password, holds a name that climbs out of its folder ("..") or starts at
// the root, or when a data file would inflate beyond agdBackupReader::ratioLimit times its
// packed size (and beyond floorBytes) or beyond maxBytes: its reading stops there.
class agdBackupReader
{
public:
    static constexpr uint64_t maxBytes = 2ull << 30;
    static constexpr uint64_t ratioLimit = 50;
    // Small files of near-empty rows pack far better than 50 to 1; below this, size alone counts.
    static constexpr uint64_t floorBytes = 1u << 20;

    // "T_14.12.2026.zip" → 14.12.2026, suffix 0; "T_14.12.2026_3.zip" → suffix 3; false for
    // other names.
    static bool nameOf(const wxString& fileName, wxDateTime* day, int* suffix);

    // The two data files of `archive`. Done when at least one is in it; a failure with the
    // reason otherwise (an archive without them says so).
    static agdResult read(const wxString& archive, agdBackupContent& out);

    // An archive with its counts of addresses and appointments, or its fault.
    static agdBackupFile describe(const wxString& archive);

    // The archives named "T_dd.mm.yyyy[_n].zip" in `backupDir`, newest first (by the date
    // of the name, then the number after it).
    static std::vector<agdBackupFile> list(const wxString& backupDir);
};

#endif
