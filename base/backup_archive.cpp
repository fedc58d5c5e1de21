#include "base/backup_archive.h"

#include "base/data_dir_lock.h"

#include "base/safe_write_platform.h"

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <regex>
#include <vector>

namespace {

// One buffer for the whole copy, read in chunks of half its size: large files are
// streamed, never held whole.
constexpr size_t bufferSize = 256 * 1024;
constexpr size_t chunkSize = 128 * 1024;

wxString withoutTrailingSeparators(const wxString& dir)
{
    wxString d = dir;
    while (d.length() > 1 && wxFileName::IsPathSeparator(d.Last()))
        d.RemoveLast();
    return d;
}

// The last component of a directory path, whole: a name with a dot in it is a directory
// name like any other, not a name with an extension.
wxString lastComponent(const wxString& dir)
{
    const wxString d = withoutTrailingSeparators(dir);
    const size_t sep = d.find_last_of(wxFileName::GetPathSeparators());
    return sep == wxString::npos ? d : d.Mid(sep + 1);
}

bool copyThrough(wxInputStream& in, wxOutputStream& out, unsigned long size,
                 std::vector<char>& buffer)
{
    unsigned long copied = 0;
    while (copied < size) {
        const size_t want = std::min<unsigned long>(chunkSize, size - copied);
        in.Read(buffer.data(), want);
        const size_t got = in.LastRead();
        // A file that ends early (it shrank while it was packed) or cannot be read on:
        // the entry would not hold what the file held.
        if (got == 0)
            return false;
        out.Write(buffer.data(), got);
        if (out.LastWrite() != got)
            return false;
        copied += got;
    }
    return true;
}

// Removes the temporary archive unless it took the archive's name.
class TempArchive
{
public:
    explicit TempArchive(const wxString& path) : name(path) {}
    ~TempArchive()
    {
        if (!kept)
            agdSafeFileSys::remove(name);
    }
    void keep() { kept = true; }
    const wxString& path() const { return name; }

private:
    wxString name;
    bool kept = false;
};

// An entry marked as made on Unix, with the file's type and permission bits: Info-ZIP's
// unzip takes the names' UTF-8 flag only from such entries, and every unpacker gives the
// files their modes back.
wxZipEntry* unixEntry(const wxString& name, const wxDateTime& time, wxFileOffset size, int mode)
{
    wxZipEntry* entry = new wxZipEntry(name, time, size);
    entry->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
    entry->SetMode(mode);
    return entry;
}

int modeOf(const wxString& path, int otherwise)
{
    wxStructStat st;
    return wxStat(path, &st) == 0 ? (int)(st.st_mode & 07777) : otherwise;
}

wxString notWritten(const wxString& archive)
{
    return wxString(L"Die Sicherung konnte nicht geschrieben werden:\n") + archive;
}

} // namespace

wxString agdMz::archivePath(const wxString& backupDir, const wxDateTime& day)
{
    const wxString base = wxFileName(backupDir, day.Format("T_%d.%m.%Y")).GetFullPath();
    for (int n = 0; n <= maxSuffix; ++n) {
        const wxString path = base + (n == 0 ? wxString() : wxString::Format("_%d", n)) + ".zip";
        if (!wxFileName::Exists(path))
            return path;
    }
    return wxString();
}

wxArrayString agdMz::dataFiles(const wxString& dataDir)
{
    wxArrayString files;
    if (wxDir::Exists(dataDir))
        wxDir::GetAllFiles(dataDir, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    // The running program's lock is no data; and opening it here would end the lock.
    const wxString lock = wxFileName(wxFileName::DirName(dataDir).GetPath(),
                                     agdDataDirLock::fileName).GetFullPath();
    for (size_t i = files.size(); i-- > 0;)
        if (wxFileName(files[i]).GetFullPath() == lock)
            files.RemoveAt(i);
    return files;
}

agdResult agdMz::DoCreate(wxArrayString* files, wxString& archive, wxString& baseDir,
                          const Progress& progress)
{
    caption = "Fehler";
    if (!files || files->empty())
        return agdResult::failure("Need at least one file to add to archive");

    // A failure is told to the user once, with its reason, not also by the library's log.
    wxLogNull quiet;
    // An archive of the same name that the user made read-only stays as it is, as every
    // other file the program writes.
    if (wxFileName::FileExists(archive) && !wxFileName::IsFileWritable(archive))
        return agdResult::failure(notWritten(archive));
    const agdResult allowed = agdDataDirLock::program().mayWrite(archive);
    if (allowed.failed())
        return allowed;
    TempArchive temp(archive + ".neu");
    wxFile file;
    if (!file.Create(temp.path(), true))
        return agdResult::failure(notWritten(archive));
    // Marked as being written: a program that starts meanwhile does not take it for the
    // leftover of a backup cut off.
    agdSafeFileSys::markInUse(file.fd());
    wxFileOutputStream fileOut(file);
    const wxString dir = withoutTrailingSeparators(baseDir);
    const wxString name = lastComponent(dir);
    const size_t prefixLen = dir.length() - name.length();
    const wxDateTime now = wxDateTime::Now();
    std::vector<char> buffer(bufferSize);
    {
        wxZipOutputStream zip(fileOut, -1, wxConvUTF8);
        wxZipEntry* top = unixEntry(name, now, 0, modeOf(dir, 0755) | 040000);
        top->SetIsDir();
        if (!zip.PutNextEntry(top))
            return agdResult::failure("Could not open folder");
        for (size_t i = 0; i < files->size(); ++i) {
            const wxString& path = (*files)[i];
            if (progress)
                progress(i);
            wxFileInputStream in(path);
            if (!in.IsOk())
                return agdResult::failure("Could not open file\n" + path);
            const wxFileOffset length = in.GetLength();
            if (length < 0)
                return agdResult::failure("Could not open file\n" + path);
            if (!zip.PutNextEntry(unixEntry(path.Mid(prefixLen), now, length, modeOf(path, 0644) | 0100000))) {
                caption = "Path";
                return agdResult::failure(name);
            }
            if (!copyThrough(in, zip, (unsigned long)length, buffer)) {
                // Either the archive could not take the bytes (a full disk) or the file
                // gave fewer than it had (it shrank, or a read failed).
                if (!fileOut.IsOk() || !zip.IsOk())
                    return agdResult::failure(notWritten(archive));
                caption = "Copy";
                return agdResult::failure("Failed to output data\n" + path);
            }
        }
        // Closing writes the archive's directory; an archive without it cannot be opened.
        if (!zip.Close() || !fileOut.IsOk())
            return agdResult::failure(notWritten(archive));
    }
    if (!file.Flush() || !file.Close())
        return agdResult::failure(notWritten(archive));
    const agdResult placed = agdSafeFileSys::replace(temp.path(), archive);
    if (placed.failed())
        return agdResult::failure(notWritten(archive));
    temp.keep();
    return agdResult::success((int)files->size());
}

int agdMz::removeLeftovers(const wxString& backupDir)
{
    if (backupDir.empty() || !wxDir::Exists(backupDir))
        return 0;
    wxLogNull quiet;
    // Exactly the names that a backup writes before the archive takes its name.
    static const std::wregex ours(L"T_[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}(_[1-9][0-9]{0,2})?\\.zip\\.neu");
    wxArrayString found;
    wxDir::GetAllFiles(backupDir, &found, "T_*.zip.neu", wxDIR_FILES | wxDIR_HIDDEN);
    int removed = 0;
    for (const wxString& f : found) {
        const std::wstring name = wxFileName(f).GetFullName().ToStdWstring();
        if (std::regex_match(name, ours) && agdSafeFileSys::removeLeftover(f))
            ++removed;
    }
    return removed;
}

bool agdMz::CopyStreamData(wxInputStream& in, wxOutputStream& out, unsigned long size)
{
    std::vector<char> buffer(bufferSize);
    return copyThrough(in, out, size, buffer);
}
