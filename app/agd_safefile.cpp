/*
 * Replaces a file through a sibling ".neu" copy that is filled, flushed and then renamed over the
 * target, with an optional ".bak" of the old file made just before the rename. On POSIX the
 * helpers do the raw work: writeAll keeps writing after partial writes, copyFile makes the backup
 * where a hard link fails, syncDir flushes the directory so the rename itself is on disk, and
 * reason turns an errno into the message text. On Windows the same order runs through CreateFileW,
 * WriteFile, FlushFileBuffers, CopyFileW and MoveFileExW. A failure that returns false removes any
 * ".neu" it made and leaves the target as it was.
 */
#include "app/agd_safefile.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace {

wxString reason(const wxString& what, int err)
{
    return what + ": " + wxString::FromUTF8(std::strerror(err));
}

#ifndef _WIN32
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write of zero bytes is reported as a full disk, so the loop cannot spin and the caller
        // still finds an errno.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        // Short writes move the pointer on: 100 bytes with a first write of 60 leave 40 for the
        // next call.
        size -= (size_t)n;
    }
    return true;
}

void syncDir(const wxString& target)
{
    wxString dir = wxFileName(target).GetPath();
    if (dir.empty())
        dir = ".";
    // The directory sync is best effort: if the directory cannot be opened, the result stays true.
    int fd = ::open(dir.fn_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Copies src to dst (used for the ".bak" copy where a hard link is impossible).
bool copyFile(const wxString& src, const wxString& dst, mode_t mode)
{
    int in = ::open(src.fn_str(), O_RDONLY);
    if (in < 0)
        return false;
    int out = ::open(dst.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(out, buf, (size_t)n)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // The backup copy is flushed like the new file, so it is on disk before the target is
    // replaced.
    if (::fsync(out) != 0)
        ok = false;
    if (::close(out) != 0)
        ok = false;
    return ok;
}
#endif

} // namespace

bool agdSafeWrite(const wxString& target, const std::string& content, bool backup, wxString* error)
{
    wxString dummy;
    wxString& err = error ? *error : dummy;
    err.clear();
    if (target.empty()) {
        err = L"Kein Dateiname";
        return false;
    }
    const wxString neu = target + ".neu";
    const wxString bak = target + ".bak";

#ifndef _WIN32
    // st is zeroed, so a missing target starts with mode 0, which the umask branch then replaces.
    struct stat st {};
    const bool exists = ::stat(target.fn_str(), &st) == 0;
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        // A new file gets what the user's umask allows, as with any other program.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a umask of 022, the new file gets 0666 & ~022 = 0644.
        mode = 0666 & ~mask;
    }
    // A rename would silently replace a file that the user made read-only.
    if (exists && ::access(target.fn_str(), W_OK) != 0) {
        err = reason(target, errno);
        return false;
    }

    // The file is private while it is written; fchmod gives it the final mode only once all the
    // content is in.
    int fd = ::open(neu.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        err = reason(neu, errno);
        return false;
    }
    bool ok = writeAll(fd, content.data(), content.size());
    // errno is saved at once, because the later fchmod could overwrite it.
    int savedErr = errno;
    if (ok)
        (void)::fchmod(fd, mode); // the new file keeps the old one's mode where it can
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        savedErr = errno;
    }
    // close always runs; its error counts only when nothing failed before.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErr = errno;
    }
    if (!ok) {
        ::unlink(neu.fn_str());
        err = reason(target, savedErr);
        return false;
    }

    if (backup && exists) {
        ::unlink(bak.fn_str());
        // The old ".bak" is unlinked first because link fails on an existing name; a hard link
        // costs no copy, and copying is the fallback.
        if (::link(target.fn_str(), bak.fn_str()) != 0 && !copyFile(target, bak, mode)) {
            // The target is still intact; a missing ".bak" is no reason to lose the new content.
            ::unlink(bak.fn_str());
        }
    }

    // ".neu" lies in the target's own directory, so rename replaces the target in one step.
    if (::rename(neu.fn_str(), target.fn_str()) != 0) {
        savedErr = errno;
        ::unlink(neu.fn_str());
        err = reason(target, savedErr);
        return false;
    }
    syncDir(target);
    return true;
#else
    const bool exists = wxFileName::FileExists(target);
    if (exists && !wxFileName::IsFileWritable(target)) {
        err = target;
        return false;
    }
    HANDLE h = ::CreateFileW(neu.wc_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        err = neu;
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < content.size()) {
        // WriteFile takes a DWORD count, so each call writes at most 1 GiB: 3 GiB of content takes
        // three calls.
        DWORD chunk = (DWORD)std::min<size_t>(content.size() - done, 1u << 30);
        DWORD written = 0;
        // A call that writes nothing ends the loop as a failure instead of repeating forever.
        ok = ::WriteFile(h, content.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && ::FlushFileBuffers(h);
    // CloseHandle is the left operand, so the handle is closed even after an earlier failure.
    ok = ::CloseHandle(h) && ok;
    if (!ok) {
        ::DeleteFileW(neu.wc_str());
        err = target;
        return false;
    }
    if (backup && exists)
        ::CopyFileW(target.wc_str(), bak.wc_str(), FALSE);
    if (!::MoveFileExW(neu.wc_str(), target.wc_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(neu.wc_str());
        err = target;
        return false;
    }
    return true;
#endif
}
