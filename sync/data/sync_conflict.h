// agdSyncConflict: a record changed here and on the server since the last sync. The sync
// keeps both versions, the server's under the record's UID and the local one as a copy
// under a UID of its own; the user then takes, field by field, the one value or the other.
#ifndef ZK_SYNC_DATA_SYNC_CONFLICT_H
#define ZK_SYNC_DATA_SYNC_CONFLICT_H

#include "base/result.h"

#include <map>
#include <string>
#include <utility>
#include <vector>
#include <wx/string.h>

class agdSyncSide;

struct agdSyncConflict
{
    struct Field
    {
        wxString label, server, local;
    };
    std::string uid;       // holds the server's version
    std::string copyUid;   // holds the local version
    std::vector<Field> fields;   // every field, in the order of the record file

    // Whether field `i` differs between the two versions.
    bool differs(size_t i) const { return fields[i].server != fields[i].local; }

    // Where the local copy of the conflict `pair` lies among `records` (by UID); the end
    // when the conflict no longer stands (its record or its copy is gone).
    static std::map<std::string, std::string>::const_iterator
    copyIn(const std::map<std::string, std::string>& records, const std::pair<std::string, std::string>& pair);
    // The conflicts of a sync's report (pairs of UIDs) as `side` holds them now; a pair one
    // of whose records is gone already is left out.
    static agdResult find(agdSyncSide& side, const std::vector<std::pair<std::string, std::string>>& pairs,
                          std::vector<agdSyncConflict>& out);
    // Keeps one record under `uid` with the local value of each field where `takeLocal`
    // says so (one entry per field) and the server's elsewhere, and removes the copy; every
    // conflict in one rewrite of the file. The next sync takes the result to the server.
    static agdResult resolve(agdSyncSide& side, const std::vector<agdSyncConflict>& conflicts,
                             const std::vector<std::vector<bool>>& takeLocal);
};

#endif
