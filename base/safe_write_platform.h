// agdSafeFileSys: the platform's part of agdSafeFile, one implementation per platform
// (safe_write_posix.cpp, safe_write_win.cpp). Every failure's reason is a short German
// text naming the file.
#ifndef ZK_BASE_SAFE_WRITE_PLATFORM_H
#define ZK_BASE_SAFE_WRITE_PLATFORM_H

#include "base/result.h"

#include <cstddef>
#include <functional>
#include <string>
#include <wx/string.h>

namespace agdSafeFileSys {

// Puts bytes at the end of the ".neu" file; false when the write failed.
typedef std::function<bool(const char* data, size_t size)> Put;
// Produces the new content through `put`, piece by piece; false when a put failed.
typedef std::function<bool(const Put& put)> Content;

// The file that a write to `path` reaches: symbolic links at its end followed (a link to
// a file that does not exist yet gives that file). Fails for a loop of links.
agdResult resolve(const wxString& path, wxString& file);

// Writes what `content` produces to `neu` and flushes it to disk; `neu` gets the mode of
// `file` where that exists. Refuses when `file` exists and is no plain file or may not be
// written. On failure nothing of `neu` is left. With `pastCache` the bytes go to the disk
// directly, not through the system's cache, where the file system allows it (a large
// file written once, which nobody reads soon: the writing costs less, and the cache keeps
// what it held).
agdResult writeNew(const wxString& file, const wxString& neu, const Content& content,
                   bool pastCache = false);

// Replaces `bak` by the present content of `file` (a hard link where the file system has
// them, else a copy). Does nothing when `file` does not exist; a failure only costs the
// copy, `file` is untouched either way.
void keepCopy(const wxString& file, const wxString& bak);

// Puts `neu` in the place of `file` in one step and makes that last. On failure `file` is
// as it was and `neu` is gone.
agdResult replace(const wxString& neu, const wxString& file);
// The same without making it last: a power cut before makeLasting may bring back the old
// file.
agdResult putInPlace(const wxString& neu, const wxString& file);
// Makes every rename into the directory that holds `file` last.
void makeLasting(const wxString& file);
// Whether the two files lie in one directory (as their names tell).
bool sameDirectory(const wxString& a, const wxString& b);

// Removes a file; a missing one is no error.
void remove(const wxString& path);

// Removes `path` when it is a plain file that no program has open for writing under the
// mark of markInUse, and that is older than the lock of the data directory in use
// (agdDataDirLock::olderThanLock). True when it went.
bool removeLeftover(const wxString& path);

// Marks the file open on `fd` as being written, until it is closed: removeLeftover, also
// in another program, leaves it alone.
void markInUse(int fd);

} // namespace agdSafeFileSys

#endif
