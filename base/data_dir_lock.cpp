/*
 * Holds the parts of the data-directory lock that both platforms share: using a directory without
 * a lock, refusing writes below a read-only directory, and comparing file times with the moment
 * the lock was taken.
 */
#include "base/data_dir_lock.h"

#include <wx/filename.h>

const wchar_t* const agdDataDirLock::fileName = L"Zeitkontor.lock";

namespace {

// True when `path` is `dir` or lies below it; both are compared as the system resolves them.
bool isBelow(const wxString& path, const wxString& dir)
{
    const wxString sep = wxFileName::GetPathSeparator();
    wxString d = agdDataDirLock::canonical(dir);
    if (!d.EndsWith(sep))
        d += sep;
    const wxString p = agdDataDirLock::canonical(path);
    // The directory itself matches once the separator is added, and the separator at the end of d
    // keeps "/data2" from counting as below "/data".
    return p + sep == d || p.StartsWith(d);
}

} // namespace

void agdDataDirLock::goOnWithout(const wxString& dir, bool readOnly)
{
    release();
    const wxString full = wxFileName::DirName(dir).GetPath();
    (readOnly ? readOnlyDir : unlockedDir) = full;
}

agdResult agdDataDirLock::mayWrite(const wxString& path) const
{
    if (readOnlyDir.empty() || !isBelow(path, readOnlyDir))
        return agdResult::success();
    return agdResult::failure(L"Das Datenverzeichnis \u201e" + readOnlyDir +
                              L"\u201c ist nur zum Lesen ge\u00f6ffnet (schreibgesch\u00fctzt): \u201e" +
                              path + L"\u201c wird nicht gespeichert.");
}

bool agdDataDirLock::olderThanLock(std::time_t sec, long nsec) const
{
    if (held.empty())
        return false;
    // Equal seconds are decided by nanoseconds, and an exactly equal time counts as older.
    return sec < stampSec || (sec == stampSec && nsec <= stampNsec);
}
