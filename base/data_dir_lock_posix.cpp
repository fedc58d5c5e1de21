#include "base/data_dir_lock.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

const wchar_t* const agdDataDirLock::fileName = L"Zeitkontor.lock";

namespace {

// "machine process", as the holder wrote it; empty when it cannot be read.
wxString holderOf(const wxString& file)
{
    // Read through a second descriptor only when this program holds no lock on the file:
    // closing any descriptor of a file ends the process's locks on it.
    const int fd = ::open(file.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return wxString();
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0)
        return wxString();
    wxString text = wxString::FromUTF8(buf, (size_t)n);
    text.Trim();
    text.Replace("\n", ", ");
    return text;
}

} // namespace

agdResult agdDataDirLock::take(const wxString& dir)
{
    const wxString full = wxFileName::DirName(dir).GetPath();
    if (fd >= 0 && held == full)
        return agdResult::success();
    release();
    if (full.empty() || !wxFileName::DirExists(full))
        return agdResult::refusedQuietly();
    const wxString file = wxFileName(full, fileName).GetFullPath();
    const int f = ::open(file.fn_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (f < 0)
        return agdResult::refusedQuietly();
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(f, F_SETLK, &lock) != 0) {
        const int err = errno;
        ::close(f);
        if (err != EACCES && err != EAGAIN)
            return agdResult::refusedQuietly();   // a file system without locks
        const wxString who = holderOf(file);
        return agdResult::failure(
            L"Das Datenverzeichnis \u201e" + full + L"\u201c wird schon von einem anderen "
            L"laufenden Zeitkontor benutzt" + (who.empty() ? wxString() : L" (" + who.Left(200) + L")") +
            L". Bitte dort zuerst beenden.");
    }
    // Who holds it, for the message of a second program.
    const std::string who = "Rechner " + std::string(wxGetFullHostName().utf8_str()) + "\nProzess " +
                            std::to_string((long)::getpid()) + "\n";
    if (::ftruncate(f, 0) == 0 && ::write(f, who.data(), who.size()) < 0) {
        // The lock holds all the same; only the name in the message is missing.
    }
    fd = f;
    held = full;
    return agdResult::success();
}

void agdDataDirLock::release()
{
    if (fd >= 0)
        ::close(fd);   // ends the lock; the file stays for the next program
    fd = -1;
    held.clear();
}
