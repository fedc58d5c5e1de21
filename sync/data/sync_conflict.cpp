/*
 * Finds and settles the conflicts a sync left as two records: the server's version under the
 * original UID and the local one under a copy UID. copyIn locates the copy among the current
 * records. find pairs the fields of both versions by position through side.fields. resolve writes
 * one merged record per conflict through side.withFields and removes all copies in a single
 * side.apply call. Both find and resolve reread the records from side, so a conflict whose record
 * or copy is gone is skipped rather than failing.
 */
#include "sync/data/sync_conflict.h"

#include "sync/data/sync_side.h"

std::map<std::string, std::string>::const_iterator
agdSyncConflict::copyIn(const std::map<std::string, std::string>& records, const std::pair<std::string, std::string>& p)
{
    if (!records.count(p.first))
        return records.end();
    const auto local = records.find(p.second);
    // The copy UID the sync noted is tried first; only when it is missing are keys starting with
    // "<UID>-" scanned, and the first in sort order is taken.
    if (local != records.end())
        return local;
    // A file that keeps one UID per place (the appointments: per start minute) names the
    // copy after the record: "<UID>-2".
    for (auto at = records.upper_bound(p.first + "-");
         at != records.end() && at->first.compare(0, p.first.size() + 1, p.first + "-") == 0; ++at)
        if (at->first != p.first)
            return at;
    return records.end();
}

agdResult agdSyncConflict::find(agdSyncSide& side, const std::vector<std::pair<std::string, std::string>>& pairs,
                                std::vector<agdSyncConflict>& out)
{
    out.clear();
    if (pairs.empty())
        return agdResult::success(0);
    std::map<std::string, std::string> records;
    agdResult r = side.records(records);
    if (r.failed())
        return r;
    for (const auto& p : pairs) {
        const auto server = records.find(p.first);
        const auto local = copyIn(records, p);
        if (local == records.end())
            continue;
        const auto a = side.fields(server->second);
        const auto b = side.fields(local->second);
        // Fields are matched by index, so versions with different field counts, or with no fields,
        // are skipped rather than misaligned.
        if (a.empty() || a.size() != b.size())
            continue;
        agdSyncConflict c;
        c.uid = p.first;
        c.copyUid = local->first;
        for (size_t i = 0; i < a.size(); ++i)
            c.fields.push_back({a[i].first, a[i].second, b[i].second});
        out.push_back(std::move(c));
    }
    return agdResult::success((int)out.size());
}

agdResult agdSyncConflict::resolve(agdSyncSide& side, const std::vector<agdSyncConflict>& conflicts,
                                   const std::vector<std::vector<bool>>& takeLocal)
{
    std::map<std::string, std::string> records;
    agdResult r = side.records(records);
    if (r.failed())
        return r;
    std::map<std::string, std::string> put;
    std::vector<std::string> drop;
    for (size_t k = 0; k < conflicts.size() && k < takeLocal.size(); ++k) {
        const agdSyncConflict& c = conflicts[k];
        const auto server = records.find(c.uid);
        if (server == records.end() || !records.count(c.copyUid))
            continue;
        std::vector<wxString> values;
        for (size_t i = 0; i < c.fields.size(); ++i)
            values.push_back(i < takeLocal[k].size() && takeLocal[k][i] ? c.fields[i].local : c.fields[i].server);
        put[c.uid] = side.withFields(server->second, values);
        drop.push_back(c.copyUid);
    }
    // When no conflict could be applied, the file is not rewritten and the result is a quiet
    // refusal, not a success of zero.
    if (put.empty())
        return agdResult::refusedQuietly();
    r = side.apply(put, drop);
    if (r.failed())
        return r;
    return agdResult::success((int)put.size());
}
