/*
 * Writes many appointments into the appointment file in one rewrite and leaves out the lines whose
 * keys are to be dropped. The record overload wraps each record as a reference whose text callback
 * appends its fields, then hands them to the reference overload. That overload checks every start
 * first, sorts indexes of the records by key, and streams the old file through agdTFile::rewrite.
 * Each new record goes before the first keyed line with a greater key, so it lands behind the
 * appointments of its own key.
 */
#include "appointments/data/appointment_merge.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/decoded_file.h"
#include "base/safe_write.h"

#include <algorithm>
#include <cstdint>

agdResult agdTMerge(agdTFile* file, const std::vector<agdTMergeRecord>& add,
                    const std::set<std::string>& dropKeys)
{
    std::vector<agdTMergeRef> refs;
    refs.reserve(add.size());
    for (const agdTMergeRecord& r : add) {
        // A record without an end fails the whole merge before anything is checked or written.
        if (r.fields.GetCount() < 2)
            return agdResult::failure(L"Ein Termin ohne Ende kann nicht gespeichert werden.");
        // The reference holds a pointer to r.key and a callback that captures r, so `add` must
        // outlive the merge below.
        refs.push_back({&r.key, r.fields[0], [&r](std::string& out) { agdTFile::appendRecord(&out, r.fields, ';'); }});
    }
    return agdTMerge(file, refs, dropKeys);
}

agdResult agdTMerge(agdTFile* file, const std::vector<agdTMergeRef>& add, const std::set<std::string>& dropKeys,
                    const agdSafeCompanions& beside)
{
    wxString path;
    if (!file || (add.empty() && dropKeys.empty()) || !file->strPfad(path))
        return agdResult::refusedQuietly();
    for (const agdTMergeRef& r : add) {
        const agdResult start = file->checkStart(r.start);
        if (start.failed())
            return start;
    }
    // The records stay where the caller put them: only their places in the file's order are sorted.
    std::vector<uint32_t> order(add.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (uint32_t)i;
    std::stable_sort(order.begin(), order.end(), [&add](uint32_t a, uint32_t b) { return *add[a].key < *add[b].key; });

    const char sep = ';';
    const agdResult saved = agdTFile::rewrite(path, true, false,
                                              [&](agdSafeStream& out, agdTDecodedFile& buf, bool exists) {
        agdTDecodedFile::Line l;
        std::string header;
        agdTFile::writeHd(&header, sep);
        bool pending = buf.copyHeader(out, exists, header, sep, l);
        size_t next = 0;
        std::string record;
        auto putAdd = [&](const agdTMergeRef& r) {
            record = *r.key;
            record += sep;
            r.text(record);
            out += record;
        };
        for (; pending; pending = buf.next(l)) {
            l = agdTDecodedFile::trimRight(l);
            // Lines that are empty after trimming are not written back.
            if (l.empty())
                continue;
            size_t kl;
            if (agdTOrder::keyOf(l.p, l.n, sep, &kl)) {
                const std::string key(l.p, kl);
                // Behind the appointments of the minute that stay; a line without a key is
                // no boundary.
                while (next < order.size() && *add[order[next]].key < key)
                    putAdd(add[order[next++]]);
                // A dropped line still acts as a boundary, so new records with smaller keys are
                // put before its place.
                if (dropKeys.count(key))
                    continue;
            }
            out.append(l.p, l.n);
            out.append("\r\n", 2);
        }
        // Records whose keys come after every line in the file are appended at the end.
        while (next < order.size())
            putAdd(add[order[next++]]);
    }, beside);
    // On success the count is the number of records given; dropped lines are not counted.
    return saved.done() ? agdResult::success((int)add.size()) : saved;
}
