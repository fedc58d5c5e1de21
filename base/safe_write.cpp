#include "base/safe_write.h"

#include "base/safe_write_platform.h"

#include "base/data_dir_lock.h"

agdSafeFile::agdSafeFile(const wxString& path)
    : target(path)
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
    for (const wxString* path : {&target, &real}) {
        const agdResult allowed = agdDataDirLock::program().mayWrite(*path);
        if (allowed.failed())
            return allowed;
    }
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

bool agdRemoveLeftoverOf(const wxString& target)
{
    wxString real;
    if (target.empty() || agdSafeFileSys::resolve(target, real).failed())
        return false;
    return agdSafeFileSys::removeLeftover(real + ".neu");
}
