/*
 * Takes the data directory's lock on Windows by keeping its lock file open without write sharing,
 * so a second program's open fails with a sharing violation until the handle is closed by release
 * or by the end of the process. The file is rewritten with host and process number, and the moment
 * of taking is kept for olderThanLock.
 */
#include "base/data_dir_lock.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <string>
#include <windows.h>

agdResult agdDataDirLock::take(const wxString& dir)
{
    const wxString full = wxFileName::DirName(dir).GetPath();
    // Taking the same directory again keeps the open handle instead of closing and reopening it.
    if (handle && held == full)
        return agdResult::success();
    release();
    busy = false;
    if (full.empty() || !wxFileName::DirExists(full))
        return agdResult::refusedQuietly();
    const wxString file = wxFileName(full, fileName).GetFullPath();
    // Opened without sharing: a second program cannot open it while this one runs, and the
    // system closes it when the program ends in any way.
    HANDLE h = ::CreateFileW(file.wc_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        // Only a sharing violation means another program holds the file; any other error is
        // reported with its number and leaves busy false.
        if (err != ERROR_SHARING_VIOLATION)
            return agdResult::failure(L"Das Datenverzeichnis \u201e" + full +
                                      wxString::Format(L"\u201c kann nicht gesperrt werden: Fehler %lu.",
                                                       (unsigned long)err));
        busy = true;
        return agdResult::failure(L"Das Datenverzeichnis \u201e" + full + L"\u201c wird schon "
                                  L"von einem anderen laufenden Zeitkontor benutzt. "
                                  L"Bitte dort zuerst beenden.");
    }
    const std::string who = "Rechner " + std::string(wxGetFullHostName().utf8_str()) + "\r\nProzess " +
                            std::to_string((unsigned long)::GetCurrentProcessId()) + "\r\n";
    // The new handle stands at offset 0, so SetEndOfFile empties the file before the holder's
    // lines are written.
    DWORD written = 0;
    ::SetEndOfFile(h);
    ::WriteFile(h, who.data(), (DWORD)who.size(), &written, nullptr);
    FILETIME now {};
    ::GetSystemTimeAsFileTime(&now);
    // 100-ns steps since 1601 to seconds since 1970.
    const unsigned long long t = ((unsigned long long)now.dwHighDateTime << 32) | now.dwLowDateTime;
    // The moment comes from the system clock, not from the file's own time. Example: t =
    // 116444736015000000 gives 11644473601 − 11644473600 = 1 s, and the remainder 5000000 steps of
    // 100 ns gives 500000000 ns.
    stampSec = (std::time_t)(t / 10000000ULL - 11644473600ULL);
    stampNsec = (long)(t % 10000000ULL) * 100;
    handle = h;
    held = full;
    return agdResult::success();
}

void agdDataDirLock::release()
{
    if (handle)
        ::CloseHandle(static_cast<HANDLE>(handle));
    handle = nullptr;
    held.clear();
    readOnlyDir.clear();
    unlockedDir.clear();
}

wxString agdDataDirLock::canonical(const wxString& path)
{
    wxFileName name(path);
    // Long names and one case make short aliases and paths that differ only in case compare equal
    // in isBelow.
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_CASE);
    return name.GetFullPath();
}
