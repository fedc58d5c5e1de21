#include "base/safe_write.h"

#include "base/safe_write_platform.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>

agdSafeFile::agdSafeFile(const wxString& target)
{
    if (target.empty()) {
        refusal = L"Kein Dateiname";
        return;
    }
    const agdResult found = agdSafeFileSys::resolve(target, real);
    if (found.failed()) {
        real.clear();
        refusal = found.reason();
        return;
    }
    neu = real + ".neu";
    bak = real + ".bak";
}

agdSafeFile::~agdSafeFile()
{
    if (written)
        agdSafeFileSys::remove(neu);
}

agdResult agdSafeFile::write(const std::string& content)
{
    if (real.empty())
        return agdResult::failure(refusal);
    if (written) {
        agdSafeFileSys::remove(neu);
        written = false;
    }
    const agdResult r = agdSafeFileSys::writeNew(real, neu, content);
    written = r.done();
    return r;
}

agdResult agdSafeFile::commit(bool backup)
{
    if (!written)
        return agdResult::failure(real.empty() ? refusal : real + L": nichts geschrieben");
    // The file is still intact here, so the copy is of the last good version.
    if (backup)
        agdSafeFileSys::keepCopy(real, bak);
    written = false; // from here on ".neu" is either in place or removed by replace
    return agdSafeFileSys::replace(neu, real);
}

agdResult agdSafeWrite(const wxString& target, const std::string& content, bool backup)
{
    agdSafeFile out(target);
    const agdResult r = out.write(content);
    return r.done() ? out.commit(backup) : r;
}

int agdRemoveLeftovers(const wxString& dir, bool recursive)
{
    if (dir.empty() || !wxDir::Exists(dir))
        return 0;
    wxLogNull quiet;
    wxArrayString found;
    wxDir::GetAllFiles(dir, &found, "*.neu",
                       wxDIR_FILES | wxDIR_HIDDEN | (recursive ? wxDIR_DIRS : 0));
    int removed = 0;
    for (const wxString& f : found)
        if (wxRemoveFile(f))
            ++removed;
    return removed;
}
