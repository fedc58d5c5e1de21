// agdDataDirLock: one running program per data directory, also across machines that share
// the directory in a network folder; and the one place every write asks whether the data
// directory may be written at all.
#ifndef ZK_BASE_DATA_DIR_LOCK_H
#define ZK_BASE_DATA_DIR_LOCK_H

#include "base/result.h"

#include <ctime>
#include <wx/string.h>

// Holds the lock file "Zeitkontor.lock" of the data directory in use. The lock is the
// operating system's own lock on that file, so it goes with the program: a program that
// crashed or was killed leaves nothing that blocks the next start. The file itself names
// the machine and process that hold it, for the message a second program shows.
//
// When the lock cannot be taken at all (a directory the user may not write in, a file
// system without locks), the user decides: the directory is then used read-only, or
// without a lock at the user's own risk. Read-only is kept here, and every write of the
// program's own files asks mayWrite() first.
class agdDataDirLock
{
public:
    agdDataDirLock() = default;
    ~agdDataDirLock() { release(); }
    agdDataDirLock(const agdDataDirLock&) = delete;
    agdDataDirLock& operator=(const agdDataDirLock&) = delete;

    // Takes the lock of `dir`, giving up what was held for another directory first. Done
    // when this program holds it now (also when it did already); a quiet refusal when the
    // directory does not exist; a failure otherwise. heldByOther() then tells the two
    // failures apart: another running program holds the lock (its reason names the
    // machine and process), or the lock cannot be had here (its reason says why).
    agdResult take(const wxString& dir);
    bool heldByOther() const { return busy; }

    // After a failed take that heldByOther() does not explain: uses `dir` without a lock,
    // read-only or, at the user's own risk, for writing.
    void goOnWithout(const wxString& dir, bool readOnly);

    // Gives up the lock held and any read-only state.
    void release();

    const wxString& heldDir() const { return held; }
    // The data directory is in use read-only: nothing below it is written.
    bool readOnly() const { return !readOnlyDir.empty(); }
    // The data directory is written without a lock (the user chose it).
    bool unlocked() const { return !unlockedDir.empty(); }

    // Refuses, with the German reason, a write of `path` while it lies below the data
    // directory that is used read-only.
    agdResult mayWrite(const wxString& path) const;

    // Whether a file's modification time (seconds, nanoseconds) lies no later than the
    // moment the lock was taken, on the clock of the lock file's own file system; false
    // while no lock is held. A file this old cannot come from a save of this program.
    bool olderThanLock(std::time_t sec, long nsec) const;

    static const wchar_t* const fileName;

    // `path` as the system resolves it (absolute, links followed where they exist).
    static wxString canonical(const wxString& path);

    // The lock of the data directory this program uses, from start-up to its last write.
    static agdDataDirLock& program()
    {
        static agdDataDirLock lock;
        return lock;
    }

private:
    wxString held;
    wxString readOnlyDir;
    wxString unlockedDir;
    bool busy = false;
    std::time_t stampSec = 0;
    long stampNsec = 0;
#ifdef __WINDOWS__
    void* handle = nullptr;
#else
    int fd = -1;
#endif
};

#endif
