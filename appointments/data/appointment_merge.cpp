#include "appointments/data/appointment_merge.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/file_cache.h"
#include "base/safe_write.h"
#include "base/utf8.h"

#include <algorithm>

agdResult agdTMerge(agdTFile* file, std::vector<agdTMergeRecord> add,
                    const std::set<std::string>& dropKeys)
{
    wxString path;
    if (!file || (add.empty() && dropKeys.empty()) || !file->strPfad(path))
        return agdResult::refusedQuietly();
    for (const agdTMergeRecord& r : add) {
        if (r.fields.GetCount() < 2)
            return agdResult::failure(L"Ein Termin ohne Ende kann nicht gespeichert werden.");
        const agdResult start = file->checkStart(r.fields[0]);
        if (start.failed())
            return start;
    }
    std::stable_sort(add.begin(), add.end(),
                     [](const agdTMergeRecord& a, const agdTMergeRecord& b) { return a.key < b.key; });

    // An update reads the file as it is now, never the copy the queries share.
    agdTFileCache::drop();
    agdTDecodedFile buf;
    const int state = buf.load(path);
    if (state == agdTDecodedFile::Unreadable)
        return agdResult::unreadable(path);
    const char sep = ';';
    std::string out;
    out.reserve(buf.size() + add.size() * 128 + 128);
    agdTDecodedFile::Line l;
    bool pending = state == agdTDecodedFile::Loaded && buf.next(l);
    if (pending && agdTDecodedFile::isHeader(l, sep) && !agdTDecodedFile::trimRight(l).empty()) {
        out.append(l.p, l.n);
        out += "\r\n";
        pending = buf.next(l);
    } else {
        agdTFile::writeHd(&out, sep);
    }
    size_t next = 0;
    auto putAdd = [&](const agdTMergeRecord& r) {
        out += r.key;
        out += sep;
        out += agdUtf8::of(agdTFile::recordText(r.fields, sep));
    };
    for (; pending; pending = buf.next(l)) {
        l = agdTDecodedFile::trimRight(l);
        if (l.empty())
            continue;
        size_t kl;
        if (agdTOrder::keyOf(l.p, l.n, sep, &kl)) {
            const std::string key(l.p, kl);
            // Behind the appointments of the minute that stay; a line without a key is no
            // boundary.
            while (next < add.size() && add[next].key < key)
                putAdd(add[next++]);
            if (dropKeys.count(key))
                continue;
        }
        out.append(l.p, l.n);
        out += "\r\n";
    }
    while (next < add.size())
        putAdd(add[next++]);
    const agdResult saved = agdSafeWrite(path, out, true);
    agdTFileCache::drop();
    return saved.done() ? agdResult::success((int)add.size()) : saved;
}
