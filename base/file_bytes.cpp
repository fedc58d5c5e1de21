#include "base/file_bytes.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstring>

int agdFileBytes::load(const wxString& path)
{
    clear();
    if (path.empty() || !wxFileName::Exists(path))
        return Missing;
    // A directory or a device in the file's place is no file to read; a pipe might never end.
    if (!wxFileName::FileExists(path))
        return Unreadable;
    wxLogNull quiet; // a failure is the caller's to report
    wxFile file;
    if (!file.Open(path, wxFile::read))
        return Unreadable;
    const wxFileOffset size = file.Length();
    if (size < 0)
        return Unreadable;
    if (!buf.allocate((size_t)size + 1))
        return Unreadable;
    size_t got = 0;
    while (got < (size_t)size) {
        const ssize_t n = file.Read(buf.data() + got, (size_t)size - got);
        if (n == wxInvalidOffset) {
            clear();
            return Unreadable;
        }
        if (n == 0)
            break;
        got += (size_t)n;
    }
    len = got;
    return Loaded;
}

void agdFileBytes::assign(const char* p, size_t n)
{
    if (!buf.allocate(n + 1)) {
        len = 0;
        return;
    }
    if (n)
        std::memcpy(buf.data(), p, n);
    len = n;
}

void agdFileBytes::clear()
{
    buf.release();
    len = 0;
}

int agdFileBytes::read(const wxString& path, std::string& out)
{
    agdFileBytes bytes;
    const int status = bytes.load(path);
    out.assign(bytes.data(), bytes.size());
    return status;
}
