// agdDataDirLock: one running program per data directory, also across machines that share
// the directory in a network folder.
#ifndef ZK_BASE_DATA_DIR_LOCK_H
#define ZK_BASE_DATA_DIR_LOCK_H

#include "base/result.h"

#include <wx/string.h>

// Holds the lock file "Zeitkontor.lock" of the data directory in use. The lock is the
// operating system's own lock on that file, so it goes with the program: a program that
// crashed or was killed leaves nothing that blocks the next start. The file itself names
// the machine and process that hold it, for the message a second program shows.
class agdDataDirLock
{
public:
    agdDataDirLock() = default;
    ~agdDataDirLock() { release(); }
    agdDataDirLock(const agdDataDirLock&) = delete;
    agdDataDirLock& operator=(const agdDataDirLock&) = delete;

    // Takes the lock of `dir`, giving up one held on another directory first. Done when
    // this program holds it now (also when it did already); a quiet refusal when the
    // directory has no place for the file (it does not exist, or may not be written: then
    // nobody can change its data either); a failure, whose reason says which machine and
    // process hold it, when another running program does.
    agdResult take(const wxString& dir);
    // Gives up the lock held, if any.
    void release();
    const wxString& heldDir() const { return held; }

    static const wchar_t* const fileName;

    // The lock of the data directory this program uses, from start-up to its last write.
    static agdDataDirLock& program()
    {
        static agdDataDirLock lock;
        return lock;
    }

private:
    wxString held;
#ifdef __WINDOWS__
    void* handle = nullptr;
#else
    int fd = -1;
#endif
};

#endif
