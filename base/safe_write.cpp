#include "base/safe_write.h"

#include "base/safe_write_platform.h"

agdSafeFile::agdSafeFile(const wxString& target)
{
    if (target.empty()) {
        reason = L"Kein Dateiname";
        return;
    }
    if (!agdSafeFileSys::resolve(target, real, reason)) {
        real.clear();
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

bool agdSafeFile::write(const std::string& content)
{
    if (real.empty())
        return false;
    if (written) {
        agdSafeFileSys::remove(neu);
        written = false;
    }
    reason.clear();
    if (!agdSafeFileSys::writeNew(real, neu, content, reason))
        return false;
    written = true;
    return true;
}

bool agdSafeFile::commit(bool backup)
{
    if (!written) {
        if (reason.empty())
            reason = real + L": nichts geschrieben";
        return false;
    }
    // The file is still intact here, so the copy is of the last good version.
    if (backup)
        agdSafeFileSys::keepCopy(real, bak);
    written = false; // from here on ".neu" is either in place or removed by replace
    return agdSafeFileSys::replace(neu, real, reason);
}

bool agdSafeWrite(const wxString& target, const std::string& content, bool backup, wxString* error)
{
    agdSafeFile out(target);
    const bool ok = out.write(content) && out.commit(backup);
    if (error)
        *error = ok ? wxString() : out.error();
    return ok;
}
