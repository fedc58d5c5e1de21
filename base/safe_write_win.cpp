/*
 * Windows part of agdSafeFileSys: the same calls as the POSIX part, built on Win32 file calls.
 * resolve follows a reparse point by opening it and asking for the final path. writeNew fills
 * ".neu" through a handle that no one else may open, then flushes it. replace moves ".neu" over
 * the file with write-through, so putInPlace is replace and makeLasting has nothing left to do.
 * removeLeftover converts the file's last-write time to the form the data-directory lock compares.
 */
#include "base/safe_write_platform.h"
#include "base/safe_write.h"

#include "base/data_dir_lock.h"

#include <wx/filename.h>

#include <algorithm>
#include <vector>
#include <windows.h>

namespace {

// FormatMessageW allocates the text itself, and LocalFree gives it back. An error with no system
// text becomes "Fehler <number>". Trim drops the trailing whitespace, such as a line break, from
// the end of the text.
wxString reason(const wxString& path, DWORD err)
{
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                         | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    wxString what = text ? wxString(text) : wxString::Format("Fehler %lu", (unsigned long)err);
    if (text)
        ::LocalFree(text);
    return path + ": " + what.Trim();
}

// One GetFileAttributesW call answers both questions. A path whose attributes cannot be read at
// all counts as missing, whatever the cause.
bool exists(const wxString& path, DWORD* attributes = nullptr)
{
    const DWORD a = ::GetFileAttributesW(path.wc_str());
    if (attributes)
        *attributes = a;
    return a != INVALID_FILE_ATTRIBUTES;
}

} // namespace

namespace agdSafeFileSys {

agdResult resolve(const wxString& path, wxString& file)
{
    // A missing path, or one that is no reparse point, resolves to itself.
    file = path;
    DWORD a = 0;
    if (!exists(path, &a) || !(a & FILE_ATTRIBUTE_REPARSE_POINT))
        return agdResult::success();
    // No access rights are asked for, and FILE_FLAG_BACKUP_SEMANTICS lets a directory open too.
    // The handle reaches what the reparse point leads to.
    HANDLE h = ::CreateFileW(path.wc_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return agdResult::failure(reason(path, ::GetLastError()));
    }
    std::vector<wchar_t> buf(MAX_PATH + 1);
    DWORD n = ::GetFinalPathNameByHandleW(h, buf.data(), (DWORD)buf.size(), FILE_NAME_NORMALIZED);
    // A buffer that is too small gets back the size needed, terminator included, so the second
    // call uses exactly that size.
    if (n >= buf.size()) {
        buf.resize(n + 1);
        n = ::GetFinalPathNameByHandleW(h, buf.data(), (DWORD)buf.size(), FILE_NAME_NORMALIZED);
    }
    // Taken before CloseHandle, which may set the last error anew.
    const DWORD err = ::GetLastError();
    ::CloseHandle(h);
    if (n == 0 || n >= buf.size()) {
        return agdResult::failure(reason(path, err));
    }
    // Example: "\\?\UNC\srv\share\a.dat" loses its first 8 characters and gets "\\" in front,
    // giving "\\srv\share\a.dat". A local "\\?\C:\a.dat" loses 4 and becomes "C:\a.dat".
    wxString real(buf.data(), n);
    // The call answers in the long form; the short one is what every other call takes.
    if (real.StartsWith(L"\\\\?\\UNC\\"))
        real = L"\\\\" + real.Mid(8);
    else if (real.StartsWith(L"\\\\?\\"))
        real = real.Mid(4);
    file = real;
    return agdResult::success();
}

// pastCache is ignored here; every write goes through the system's cache.
agdResult writeNew(const wxString& file, const wxString& neu, const Content& content, bool)
{
    DWORD a = 0;
    const bool there = exists(file, &a);
    // Only a directory is refused here; no other kind of non-plain file is checked.
    if (there && (a & FILE_ATTRIBUTE_DIRECTORY)) {
        return agdResult::failure(file + L": keine Datei");
    }
    // A replace would silently overwrite a file that the user made read-only.
    if (there && (a & FILE_ATTRIBUTE_READONLY)) {
        return agdResult::failure(reason(file, ERROR_ACCESS_DENIED));
    }
    // Share mode 0 keeps every other open, and so any delete, away while the file is written.
    // CREATE_ALWAYS empties a leftover ".neu".
    HANDLE h = ::CreateFileW(neu.wc_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return agdResult::failure(reason(neu, ::GetLastError()));
    }
    bool ok = content([h](const char* data, size_t size) {
        size_t done = 0;
        while (done < size) {
            // WriteFile takes a DWORD size, so pieces go in at most 1 GiB each; a 3 GiB piece
            // takes three calls. A write of 0 bytes ends the loop as a failure instead of
            // spinning.
            const DWORD chunk = (DWORD)std::min<size_t>(size - done, 1u << 30);
            DWORD written = 0;
            if (!::WriteFile(h, data + done, chunk, &written, nullptr) || written == 0)
                return false;
            done += written;
        }
        return true;
    });
    ok = ok && ::FlushFileBuffers(h);
    DWORD err = ok ? 0 : ::GetLastError();
    if (!::CloseHandle(h) && ok) {
        ok = false;
        err = ::GetLastError();
    }
    if (!ok) {
        ::DeleteFileW(neu.wc_str());
        // A failed put may leave the last error at 0; ERROR_WRITE_FAULT then stands in as the
        // reason.
        return agdResult::failure(reason(file, err ? err : ERROR_WRITE_FAULT));
    }
    return agdResult::success();
}

// The old ".bak" goes first, since CreateHardLinkW fails on an existing name. A hard link keeps
// the old content because the file is later replaced by a move, not written over. A half-made copy
// is deleted.
void keepCopy(const wxString& file, const wxString& bak)
{
    if (!exists(file))
        return;
    ::DeleteFileW(bak.wc_str());
    if (!::CreateHardLinkW(bak.wc_str(), file.wc_str(), nullptr)
        && !::CopyFileW(file.wc_str(), bak.wc_str(), FALSE))
        ::DeleteFileW(bak.wc_str());
}

agdResult replace(const wxString& neu, const wxString& file)
{
    // MOVEFILE_WRITE_THROUGH returns only once the move is on disk. On failure ".neu" is deleted
    // and the file stays as it was.
    if (!::MoveFileExW(neu.wc_str(), file.wc_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD err = ::GetLastError();
        ::DeleteFileW(neu.wc_str());
        return agdResult::failure(reason(file, err));
    }
    return agdResult::success();
}

// A rename is written through at once (MOVEFILE_WRITE_THROUGH): nothing is left to flush.
agdResult putInPlace(const wxString& neu, const wxString& file)
{
    return replace(neu, file);
}

void makeLasting(const wxString&)
{
}

bool sameDirectory(const wxString& a, const wxString& b)
{
    // The directory parts are compared without regard to case, as Windows names go; only the names
    // are compared, and links are not followed.
    return wxFileName(a).GetPath().IsSameAs(wxFileName(b).GetPath(), false);
}

void remove(const wxString& path)
{
    ::DeleteFileW(path.wc_str());
}

bool removeLeftover(const wxString& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    // Directories and reparse points are never removed.
    if (!::GetFileAttributesExW(path.wc_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return false;
    // FILETIME counts 100 ns ticks since 1601. Dividing by 10^7 and subtracting 11644473600 gives
    // seconds since 1970, and the remainder times 100 gives nanoseconds. Example: t =
    // 116444736015000000 gives 1 s and 500000000 ns.
    const unsigned long long t = ((unsigned long long)data.ftLastWriteTime.dwHighDateTime << 32) |
                                 data.ftLastWriteTime.dwLowDateTime;
    if (!agdDataDirLock::program().olderThanLock((std::time_t)(t / 10000000ULL - 11644473600ULL),
                                                 (long)(t % 10000000ULL) * 100))
        return false;
    // A file that another program has open cannot be deleted here, so it stays.
    return ::DeleteFileW(path.wc_str()) != 0;
}

void markInUse(int)
{
    // The file is opened without delete sharing: nobody removes it while it is written.
}

} // namespace agdSafeFileSys

void agdFailWritesBeyondSizeLimit()
{
    // Windows ends no program for the size of a file.
}
