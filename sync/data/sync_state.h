// agdSyncState: what the last sync with a server collection left: for every record its UID,
// where it lies on the server, the version the server had (ETag) and a digest of the local
// text, and the server's sync token; how the local file stood after that sync; the conflicts
// the user has not settled yet. Kept in a file of the data directory.
#ifndef ZK_SYNC_DATA_SYNC_STATE_H
#define ZK_SYNC_DATA_SYNC_STATE_H

#include "base/result.h"

#include <map>
#include <string>
#include <utility>
#include <vector>
#include <wx/string.h>

struct agdSyncEntry
{
    std::string href;
    std::string etag;
    std::string digest;
};

class agdSyncState
{
public:
    // Reads the file; a missing one is an empty state (a first sync). A damaged line is
    // passed over: its record is matched again by its content, never doubled.
    // With `headOnly` the records' lines are not read (`entries` stays empty): what a sync
    // needs to see whether anything changed at all.
    agdResult load(const wxString& path, bool headOnly = false);
    // Writes the file through the safe write.
    agdResult save(const wxString& path) const;

    // The digest of a record's text, as `digest` keeps it. DTSTAMP and REV say when the
    // text was made, not what it holds: they do not count.
    static std::string digestOf(const std::string& text);

    std::string collection;   // the server collection the state belongs to
    std::string token;
    std::map<std::string, agdSyncEntry> entries;   // by UID
    std::string version;   // the local side's version() after the last sync that went through
    // Records changed on both sides whose two versions the user has not settled yet: the UID
    // of the server's version and the UID of the local copy.
    std::vector<std::pair<std::string, std::string>> conflicts;
};

#endif
