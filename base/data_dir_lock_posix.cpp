#include "base/data_dir_lock.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// The lock is flock(): it belongs to the open file, not to the process, so reading the lock
// file through another descriptor (a backup, an import) and closing that again leaves it in
// place, which a POSIX record lock would not; and it can be taken through a descriptor that
// is open for reading only. That matters for a data directory that a group shares: the lock
// file is made group-writable there, but one that another user made without (an older
// version, a directory that became group-writable later) is still opened for reading, and
// its lock holds off everyone like any other.

namespace {

// "machine process", as the holder wrote it; empty when it cannot be read.
wxString holderOf(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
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

wxString whyNoLock(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return L"keine Berechtigung, dort die Sperrdatei \u201eZeitkontor.lock\u201c anzulegen oder zu \u00f6ffnen";
    case EROFS:
        return L"das Dateisystem ist schreibgesch\u00fctzt";
    case ENOLCK:
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
    case EBADF:
        return L"das Dateisystem kennt keine Sperren";
    default:
        return wxString::Format(L"Fehler %d (%s)", err, wxString(std::strerror(err), wxConvLibc));
    }
}

wxString cannotLock(const wxString& dir, int err)
{
    return L"Das Datenverzeichnis \u201e" + dir + L"\u201c kann nicht gesperrt werden: " + whyNoLock(err) +
           L".";
}

} // namespace

agdResult agdDataDirLock::take(const wxString& dir)
{
    const wxString full = wxFileName::DirName(dir).GetPath();
    if (fd >= 0 && held == full)
        return agdResult::success();
    release();
    busy = false;
    if (full.empty() || !wxFileName::DirExists(full))
        return agdResult::refusedQuietly();
    const std::string file(wxFileName(full, fileName).GetFullPath().fn_str());
    // Created as the user's umask allows, like every other file: where a group shares the
    // directory (umask 002) the group may write it too.
    bool writable = true;
    int f = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (f < 0) {
        const int err = errno;
        // Another user's lock file, or a directory in which this user may not create it.
        writable = false;
        f = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (f < 0)
            return agdResult::failure(cannotLock(full, err));
    }
    // In a directory that its group may write in, the group may write the lock file too, so
    // that the next user of the group can put their name in it: the group could replace
    // the file anyway.
    struct stat dirStat {}, fileStat {};
    if (writable && ::fstat(f, &fileStat) == 0 && fileStat.st_uid == ::geteuid() &&
        ::stat(std::string(full.fn_str()).c_str(), &dirStat) == 0 && (dirStat.st_mode & S_IWGRP) &&
        !(fileStat.st_mode & S_IWGRP))
        (void)::fchmod(f, (fileStat.st_mode & 07777) | S_IRGRP | S_IWGRP);
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(f);
        if (err != EWOULDBLOCK)
            return agdResult::failure(cannotLock(full, err));
        busy = true;
        const wxString who = holderOf(file);
        return agdResult::failure(
            L"Das Datenverzeichnis \u201e" + full + L"\u201c wird schon von einem anderen "
            L"laufenden Zeitkontor benutzt" + (who.empty() ? wxString() : L" (" + who.Left(200) + L")") +
            L". Bitte dort zuerst beenden.");
    }
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    stampSec = now.tv_sec;
    stampNsec = now.tv_nsec;
    if (writable) {
        // Who holds it, for the message of a second program.
        const std::string who = "Rechner " + std::string(wxGetFullHostName().utf8_str()) + "\nProzess " +
                                std::to_string((long)::getpid()) + "\n";
        if (::ftruncate(f, 0) == 0 && ::write(f, who.data(), who.size()) == (ssize_t)who.size()) {
            // The file's own time is on the clock of the directory's file system, the
            // clock that the leftovers of earlier saves carry too.
            struct stat st {};
            if (::fstat(f, &st) == 0) {
                stampSec = st.st_mtim.tv_sec;
                stampNsec = st.st_mtim.tv_nsec;
            }
        }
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
    readOnlyDir.clear();
    unlockedDir.clear();
}

wxString agdDataDirLock::canonical(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // The file itself may not exist yet (a first save): resolve what holds it.
    const std::string whole(name.GetFullPath().fn_str());
    char buf[PATH_MAX];
    if (::realpath(whole.c_str(), buf))
        return wxString(buf, *wxConvFileName);
    const std::string parent(name.GetPath().fn_str());
    if (!name.GetFullName().empty() && ::realpath(parent.c_str(), buf))
        return wxString(buf, *wxConvFileName) + "/" + name.GetFullName();
    return name.GetFullPath();
}
