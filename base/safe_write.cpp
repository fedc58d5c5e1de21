/*
 * Writes a file by producing its bytes into a sibling "<real>.neu" and then putting that in place
 * of the resolved target, optionally after keeping a ".bak" copy. agdSafeFile resolves the path
 * once in its constructor. write() checks the data-directory lock, streams the bytes through a
 * buffered agdSafeStream and records whether the new file was written. commit() and
 * commitTogether() then rename each file and make each directory's change lasting once. The
 * destructor removes a ".neu" that was written but never put in place.
 */
#include "base/safe_write.h"

#include "base/safe_write_platform.h"

#include "base/data_dir_lock.h"

#include <cstring>

agdSafeFile::agdSafeFile(const wxString& path)
    : target(path)
{
    if (target.empty()) {
        refusal = L"Kein Dateiname";
        return;
    }
    // If resolving fails, real stays empty and refusal holds the reason, which every later write()
    // and commit() reports.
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

agdSafeStream::agdSafeStream(const Put& to)
    : put(to), buf(new char[kBufferSize])
{
}

void agdSafeStream::append(const char* p, size_t n)
{
    if (n == 0)
        return;  // an empty piece may come without bytes (p null)
    // A large piece that finds the buffer empty goes on as it is, without a copy.
    if (used == 0 && n >= kBufferSize / 8) {
        // broken is sticky: once a put has failed, the short-circuit skips every later put.
        broken = broken || !put(p, n);
        return;
    }
    if (n > kBufferSize - used) {
        flush();
        // Even after a flush, a piece at least as large as the whole buffer goes straight to put.
        if (n >= kBufferSize) {
            broken = broken || !put(p, n);
            return;
        }
    }
    std::memcpy(buf.get() + used, p, n);
    used += n;
}

bool agdSafeStream::flush()
{
    if (used > 0 && !broken)
        broken = !put(buf.get(), used);
    // used is reset even when the stream is broken, so the buffer never overflows after a failure.
    used = 0;
    return !broken;
}

agdResult agdSafeFile::write(const std::string& content)
{
    return write([&content](agdSafeStream& out) { out += content; });
}

agdResult agdSafeFile::write(const std::function<void(agdSafeStream& out)>& produce, bool pastCache)
{
    if (real.empty())
        return agdResult::failure(refusal);
    // Both the given path and the resolved one must be allowed by the data-directory lock.
    for (const wxString* path : {&target, &real}) {
        const agdResult allowed = agdDataDirLock::program().mayWrite(*path);
        if (allowed.failed())
            return allowed;
    }
    // A second write first removes the ".neu" left by the one before.
    if (written) {
        agdSafeFileSys::remove(neu);
        written = false;
    }
    const agdResult r = agdSafeFileSys::writeNew(real, neu, [&produce](const agdSafeStream::Put& put) {
        agdSafeStream out(put);
        produce(out);
        // The producer's bytes are reported as written only if every put, including this final
        // flush, succeeded.
        return out.flush();
    }, pastCache);
    written = r.done();
    return r;
}

agdResult agdSafeFile::commit(bool backup)
{
    return commitTogether({{this, backup}});
}

agdResult agdSafeFile::putInPlace(bool backup)
{
    placed = false;
    if (!written) {
        why = real.empty() ? refusal : real + L": nichts geschrieben";
        return agdResult::failure(why);
    }
    // The file is still intact here, so the copy is of the last good version.
    if (backup)
        agdSafeFileSys::keepCopy(real, bak);
    written = false; // from here on ".neu" is either in place or removed by putInPlace
    const agdResult r = agdSafeFileSys::putInPlace(neu, real);
    placed = r.done();
    why = r.reason();
    return r;
}

agdResult agdSafeFile::commitTogether(const std::vector<agdSafeCommit>& files)
{
    agdResult r = agdResult::success();
    std::vector<const wxString*> renamed;
    // Committing stops at the first failure and returns it. Files already put in place stay there.
    for (const agdSafeCommit& c : files) {
        r = c.file->putInPlace(c.backup);
        if (r.failed())
            break;
        renamed.push_back(&c.file->real);
    }
    // One flush for each directory that holds a renamed file.
    for (size_t i = 0; i < renamed.size(); ++i) {
        bool flushed = false;
        for (size_t j = 0; j < i && !flushed; ++j)
            flushed = agdSafeFileSys::sameDirectory(*renamed[i], *renamed[j]);
        if (!flushed)
            agdSafeFileSys::makeLasting(*renamed[i]);
    }
    return r;
}

agdResult agdSafeWrite(const wxString& target, const std::string& content, bool backup)
{
    agdSafeFile out(target);
    const agdResult r = out.write(content);
    // The file is committed only after a complete write; otherwise the write's own result is
    // returned.
    return r.done() ? out.commit(backup) : r;
}

agdResult agdSafeWrite(const wxString& target,
                       const std::function<void(agdSafeStream& out)>& produce, bool backup,
                       bool pastCache)
{
    agdSafeFile out(target);
    const agdResult r = out.write(produce, pastCache);
    return r.done() ? out.commit(backup) : r;
}

bool agdRemoveLeftoverOf(const wxString& target)
{
    wxString real;
    if (target.empty() || agdSafeFileSys::resolve(target, real).failed())
        return false;
    // This removes the ".neu" an interrupted write may have left beside the resolved target.
    return agdSafeFileSys::removeLeftover(real + ".neu");
}
