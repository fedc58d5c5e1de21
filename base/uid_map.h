// agdUidMap: the lasting UID of each record (an appointment's start minute, an address's
// reference number), kept in a file of its own beside the record file.
#ifndef ZK_BASE_UID_MAP_H
#define ZK_BASE_UID_MAP_H

#include "base/result.h"

#include <wx/string.h>

#include <string>
#include <unordered_map>

// Other calendar and address programs tell a record they already hold by its UID; the
// record files have no room for one, and their format stays as it is. So the UIDs live in
// "<name>-UIDs.csv" beside the record file: one line "key;UID" per record that has been
// exported or imported.
//
// The file is read tolerantly: a line that is not "key;UID" is passed over, of two lines
// of one key or one UID the first counts. A missing or damaged file loses no record, only
// the UIDs it no longer holds: such a record gets a fresh one at its next export.
class agdUidMap
{
public:
    // `file`: the map file (see fileBeside).
    explicit agdUidMap(const wxString& file);

    // The map file of a record file: "Termine.csv" -> "Termine-UIDs.csv" in the same folder.
    static wxString fileBeside(const wxString& recordFile);
    // A fresh random UID in the form of RFC 4122 (version 4, 128 bits).
    static std::string freshUid();

    // Reads the file. A missing file gives an empty map (done); one that is there but
    // cannot be read fails, and save() then refuses, so that its UIDs are not replaced.
    agdResult load();
    // Writes the map through the safe write (with ".bak"); quiet when nothing changed.
    agdResult save();

    // The UID of `key`, made fresh (and kept) when it has none.
    std::string uidOf(const std::string& key);
    // The UID of `key`, or empty.
    std::string find(const std::string& key) const;
    // The key that holds `uid`, or empty.
    std::string keyOf(const std::string& uid) const;
    // Gives `key` the UID `uid` (taken from a file from elsewhere); a key that held `uid`
    // before loses it. False, and nothing changes, for a UID that cannot be kept (empty,
    // a line break).
    bool set(const std::string& key, const std::string& uid);
    // The record of `oldKey` is now under `newKey`: the UID goes with it (replacing one
    // `newKey` had).
    void move(const std::string& oldKey, const std::string& newKey);
    // The record of `key` is gone, and its UID with it.
    void drop(const std::string& key);
    // Drops every key that compares (as text) less than or equal to `key`, and with
    // `sameLength` only keys of its length (the nine-digit keys of appointments).
    void dropUpTo(const std::string& key, bool sameLength);

    size_t size() const { return byKey.size(); }
    bool changed() const { return dirty; }
    const wxString& file() const { return path; }

private:
    void erase(const std::string& key);

    wxString path;
    std::unordered_map<std::string, std::string> byKey;
    std::unordered_map<std::string, std::string> byUid;
    bool dirty = false;
    bool readable = true;
};

#endif
