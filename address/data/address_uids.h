// agdAddressUids: the UID under which each address leaves the program as a vCard, kept in a
// file of the data directory beside the address file, keyed by the reference number text.
#ifndef ZK_ADDRESS_DATA_ADDRESS_UIDS_H
#define ZK_ADDRESS_DATA_ADDRESS_UIDS_H

#include "base/result.h"

#include <wx/string.h>

#include <string>
#include <unordered_map>

// The address file keeps its format: the UIDs live in "Adressen-UIDs.csv" beside it, one
// line "UID;Ref.Nr.;" per address. A missing file is an empty map; a damaged line is
// passed over (its address gets a new UID at the next export, nothing else is lost); a
// file that is there but cannot be read is never replaced.
class agdAddressUids
{
public:
    // The file beside the address file `addressFile`.
    static wxString fileFor(const wxString& addressFile);
    // A new random UID (a version 4 UUID).
    static std::string newUid();

    // Reads `file`; fails, with the reason, when it is there but cannot be read.
    agdResult load(const wxString& file);
    // Writes the map through the safe write (keeping ".bak").
    agdResult save(const wxString& file) const;

    // The UID of the address with reference text `key`; empty when it has none.
    std::string uidOf(const std::string& key) const;
    // The reference text of `uid`; empty when the UID is not known.
    std::string keyOf(const std::string& uid) const;
    // `uid` belongs to the address `key` from now on (and only `uid`).
    void move(const std::string& uid, const std::string& key);
    // The UID of `key`, made and kept when the address has none yet.
    std::string uidFor(const std::string& key);

    bool changed() const { return dirty; }
    size_t size() const { return byUid.size(); }

private:
    std::unordered_map<std::string, std::string> byUid;   // UID -> key
    std::unordered_map<std::string, std::string> byKey;   // key -> UID
    bool dirty = false;
};

#endif
