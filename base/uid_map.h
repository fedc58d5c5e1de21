// agdUidMap: the lasting UID of each record (an appointment's start minute, an address's
// reference number), kept in a file of its own beside the record file.
#ifndef ZK_BASE_UID_MAP_H
#define ZK_BASE_UID_MAP_H

#include "base/byte_arena.h"
#include "base/file_bytes.h"
#include "base/result.h"

class agdSafeFile;

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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
    agdUidMap(const agdUidMap&) = delete;
    agdUidMap& operator=(const agdUidMap&) = delete;

    // The map file of a record file: "Termine.csv" -> "Termine-UIDs.csv" in the same folder.
    static wxString fileBeside(const wxString& recordFile);
    // A fresh random UID in the form of RFC 4122 (version 4, 128 bits).
    static std::string freshUid();
    static constexpr size_t uidLength = 36;
    // The same written at `out` (uidLength bytes).
    static void freshUidAt(char* out);

    // Reads the file. A missing file gives an empty map (done); one that is there but
    // cannot be read fails, and save() then refuses, so that its UIDs are not replaced.
    agdResult load();
    // Writes the map through the safe write (with ".bak"), ordered by key; quiet when
    // nothing changed.
    agdResult save();
    // The same written into `out` (a safe write of the map's file) and left there for the
    // caller to put in place with other files (agdSafeFile::commitTogether).
    agdResult write(agdSafeFile& out) const;

    // The UID of `key`, made fresh (and kept) when it has none. The text stays valid
    // until the map is loaded again or goes.
    std::string_view uidFor(std::string_view key);
    std::string uidOf(std::string_view key) { return std::string(uidFor(key)); }
    // uidFor of each of the `count` keys into `uids` (which may be `keys` itself), in order;
    // the same answers, but the memory the lookups need is fetched for several keys at a
    // time.
    void uidsFor(const std::string_view* keys, size_t count, std::string_view* uids);
    // Room for `n` records, so that the map grows no more until it holds them.
    void reserve(size_t n);
    // The UID of `key`, or empty.
    std::string find(std::string_view key) const;
    // The key that holds `uid`, or empty.
    std::string keyOf(std::string_view uid) const;
    // Gives `key` the UID `uid` (taken from a file from elsewhere); a key that held `uid`
    // before loses it. False, and nothing changes, for a UID that cannot be kept (empty,
    // a line break).
    bool set(std::string_view key, std::string_view uid);
    // The record of `oldKey` is now under `newKey`: the UID goes with it (replacing one
    // `newKey` had).
    void move(std::string_view oldKey, std::string_view newKey);
    // The record of `key` is gone, and its UID with it.
    void drop(std::string_view key);
    // Drops every key that compares (as text) less than or equal to `key`, and with
    // `sameLength` only keys of its length (the nine-digit keys of appointments).
    void dropUpTo(std::string_view key, bool sameLength);

    // Drops every key that `kept` does not name (the records that are gone, so that a
    // reference number handed out again later does not inherit a UID).
    void keepOnly(const std::unordered_set<std::string>& kept);

    size_t size() const { return live; }
    bool changed() const { return dirty; }
    const wxString& file() const { return path; }

private:
    // One key and its UID. The bytes lie in the loaded file or in `added`; a dropped
    // entry has no key and waits for the next rebuild.
    struct Entry
    {
        const char* key;
        const char* uid;
        uint32_t keyLen;
        uint32_t uidLen;
        size_t keyHash;
        size_t uidHash;
        std::string_view keyText() const { return std::string_view(key, keyLen); }
        std::string_view uidText() const { return std::string_view(uid, uidLen); }
    };
    // Two open tables with linear probing over `entries`, one by key and one by UID: a
    // slot holds an entry's index + 1, 0 when empty. At most half full.
    enum Side { byKey, byUid };

    void clearAll();
    // The slot of `text` on `side`: the one holding it, or the empty one where it would go.
    size_t slotOf(Side side, std::string_view text, size_t hash) const;
    // The index of the entry at `slot`, or -1 when the slot is empty.
    long at(Side side, size_t slot) const { return (long)table[side][slot] - 1; }
    // Adds an entry at the two slots slotOf gave (room must have been made: reserve).
    void insertAt(size_t keySlot, size_t uidSlot, const char* key, size_t keyLen, size_t keyHash,
                  const char* uid, size_t uidLen, size_t uidHash);
    // A key and UID on their way in, with their hashes.
    struct Pending
    {
        std::string_view key;
        std::string_view uid;
        size_t keyHash;
        size_t uidHash;
        size_t index;
    };
    // Adds the `n` lines of the file in `group` (see load).
    void addLoaded(Pending* group, size_t n);
    // Rebuilds both tables with `slots` slots from the live entries.
    void rebuild(size_t slots);
    // Takes entry `e` out of both tables.
    void erase(long e);
    void unlink(Side side, size_t slot);
    long entryOf(Side side, std::string_view text) const;

    wxString path;
    agdFileBytes loaded;            // the file as read: loaded entries point into it
    agdByteArena added;             // the bytes of entries added since
    std::vector<Entry> entries;
    std::vector<uint32_t> table[2];
    size_t mask = 0;
    size_t live = 0;
    size_t next = 0;                // the entry after the last one uidFor found
    bool dirty = false;
    bool readable = true;
};

#endif
