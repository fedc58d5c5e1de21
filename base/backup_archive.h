// agdMz: packs the data directory into one zip archive named after the day, in the backup
// directory; the archive name, the list of files and the copy of each file's bytes.
#ifndef ZK_BASE_BACKUP_ARCHIVE_H
#define ZK_BASE_BACKUP_ARCHIVE_H

#include "base/result.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>

class wxInputStream;
class wxOutputStream;

// The archive is written under a temporary name beside it and takes its name only once it
// is complete: after any failure there is no archive, not even a partial one.
class agdMz
{
public:
    // Called before each file is packed, with its position in the list (from 0).
    using Progress = std::function<void(size_t index)>;

    // The archives that may be made on one day: the date name alone, then "_1" … "_109".
    static constexpr int maxSuffix = 109;

    // The first free archive path in `backupDir` for `day`: "T_%d.%m.%Y.zip", else
    // "T_%d.%m.%Y_1.zip" and so on; empty when "_109" is taken too.
    static wxString archivePath(const wxString& backupDir, const wxDateTime& day);

    // Every file below `dataDir`, in every subdirectory, hidden ones included.
    static wxArrayString dataFiles(const wxString& dataDir);

    // Packs `files` (all below `baseDir`) into `archive`: first a directory entry named
    // after `baseDir`'s last component, then one entry per file named by its path from
    // there on. Fails with the reason for the user when the archive was not made.
    agdResult DoCreate(wxArrayString* files, wxString& archive, wxString& baseDir,
                       const Progress& progress = Progress());

    // Removes from `backupDir` the temporary archives ("T_<date>[_n].zip.neu") of backups
    // that a crash or a kill cut off, under the rule of agdRemoveLeftoverOf: only when
    // older than the data directory's lock and no program writes them now. Returns how
    // many went.
    static int removeLeftovers(const wxString& backupDir);

    // Copies `size` bytes from `in` to `out` through one fixed buffer. False when a write
    // falls short, or when `in` ends or fails before `size` bytes came.
    bool CopyStreamData(wxInputStream& in, wxOutputStream& out, unsigned long size);

    // The caption of the message that tells the last failure of DoCreate: "Path" for an
    // entry the archive refused, "Copy" for a file whose bytes did not all arrive, else
    // "Fehler".
    const wxString& failureCaption() const { return caption; }

private:
    wxString caption = "Fehler";
};

#endif
