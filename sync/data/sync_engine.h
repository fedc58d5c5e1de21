// agdSyncEngine: brings one of the program's files and one server collection in step: what
// changed on either side since the last sync goes to the other; an edit on both sides keeps
// both versions; a deletion against a change keeps the change.
#ifndef ZK_SYNC_DATA_SYNC_ENGINE_H
#define ZK_SYNC_DATA_SYNC_ENGINE_H

#include "base/result.h"
#include "sync/data/sync_state.h"

#include <map>
#include <string>
#include <vector>
#include <wx/string.h>

class agdDavClient;
class agdSyncSide;
struct agdDavEntry;

// What one sync did.
struct agdSyncReport
{
    int fetched = 0;        // records taken from the server (new or changed)
    int sent = 0;           // records written to the server
    int deletedHere = 0;    // records deleted here because they went on the server
    int deletedThere = 0;   // records deleted on the server because they went here
    // Records changed on both sides, in this sync or in an earlier one and not settled since:
    // the UID that now holds the server's version and the UID of the copy that holds the
    // local one.
    std::vector<std::pair<std::string, std::string>> conflicts;
    // Records one side could not take, each with its UID and why.
    std::vector<wxString> refused;

    // "3 Termine geholt, 1 gesendet" (`one`/`many`: the record's name in the singular and
    // the plural); "nichts geändert" when nothing moved.
    wxString summary(const wxString& one, const wxString& many) const;
};

class agdSyncEngine
{
public:
    agdSyncEngine(agdDavClient& dav, const std::string& collection, agdSyncSide& side,
                  const wxString& stateFile);

    // One sync. On a failure of the server or the network, what was sent so far is noted in
    // the state and the local file is left as it was: the next sync goes on from there.
    agdResult run(agdSyncReport& report);

    // The UID of an iCalendar or vCard text (empty when it has none).
    static std::string uidOf(const std::string& text);
    // The text with its UID replaced by `uid`.
    static std::string withUid(const std::string& text, const std::string& uid);

private:
    struct Server;
    agdResult upload(const std::string& uid, const std::string& text, const std::string& href,
                     const std::string& ifMatch, agdSyncReport& report);
    std::string hrefFor(const std::string& uid) const;
    std::string newUid(const std::string& uid) const;

    agdDavClient& dav;
    std::string collection;
    agdSyncSide& side;
    wxString stateFile;
    agdSyncState state;
    std::map<std::string, std::string> put;   // what the local file takes, by UID
    std::vector<std::string> drop;            // what it loses
};

#endif
