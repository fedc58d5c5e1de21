#include "base/uid_map.h"

#include "base/safe_write.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

namespace {

bool keepable(std::string_view s)
{
    return !s.empty() && s.find_first_of("\r\n") == std::string_view::npos;
}

bool keepableKey(std::string_view s)
{
    return keepable(s) && s.find(';') == std::string_view::npos;
}

size_t hashOf(std::string_view s)
{
    return std::hash<std::string_view>()(s);
}

// Whether [p, p + n) holds none of the two bytes.
bool without(const char* p, size_t n, char a, char b)
{
    return !std::memchr(p, a, n) && !std::memchr(p, b, n);
}

const size_t fewestSlots = 16;
const size_t groupSize = 16;

} // namespace

agdUidMap::agdUidMap(const wxString& file) : path(file)
{
    clearAll();
}

wxString agdUidMap::fileBeside(const wxString& recordFile)
{
    wxFileName fn(recordFile);
    fn.SetName(fn.GetName() + "-UIDs");
    return fn.GetFullPath();
}

std::string agdUidMap::freshUid()
{
    std::string out(uidLength, '\0');
    freshUidAt(&out[0]);
    return out;
}

void agdUidMap::freshUidAt(char* out)
{
    // One generator for the program's life, seeded from the system's randomness: UIDs
    // must differ between runs and machines, not be secret.
    static std::mt19937_64 gen([] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }());
    uint64_t hi = gen(), lo = gen();
    hi = (hi & ~0xF000ull) | 0x4000ull;                 // version 4
    lo = (lo & ~(0xC000ull << 48)) | (0x8000ull << 48);  // variant of RFC 4122
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        const unsigned b = (unsigned)((i < 8 ? hi >> (56 - 8 * i) : lo >> (56 - 8 * (i - 8))) & 0xFF);
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = '-';
        *out++ = hex[b >> 4];
        *out++ = hex[b & 15];
    }
}

void agdUidMap::clearAll()
{
    entries.clear();
    added.clear();
    loaded.clear();
    for (std::vector<uint32_t>& t : table)
        t.assign(fewestSlots, 0);
    mask = fewestSlots - 1;
    live = 0;
    next = 0;
}

agdResult agdUidMap::load()
{
    clearAll();
    dirty = false;
    readable = true;
    const int state = loaded.load(path);
    if (state == agdFileBytes::Unreadable) {
        readable = false;
        return agdResult::unreadable(path);
    }
    const char* p = loaded.data();
    const char* end = p + loaded.size();
    // Room for the lines a file of this size holds (a key and a UID of RFC 4122 take
    // about fifty bytes), so that the tables seldom grow while the file is read.
    const size_t guess = loaded.size() / 40 + 1;
    entries.reserve(guess);
    size_t slots = fewestSlots;
    while (slots < 2 * guess)
        slots *= 2;
    rebuild(slots);
    // Lines go in groups: the table slots of a group are asked for together, so that the
    // memory is fetched for all of them at once and not for one line after the other.
    Pending group[groupSize];
    size_t n = 0;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', (size_t)(end - p)));
        if (!eol)
            eol = end;
        const char* stop = eol;
        if (stop > p && stop[-1] == '\r')
            --stop;
        const char* semi = static_cast<const char*>(std::memchr(p, ';', (size_t)(stop - p)));
        if (semi && semi > p && semi + 1 < stop) {
            const size_t keyLen = (size_t)(semi - p);
            const size_t uidLen = (size_t)(stop - semi - 1);
            if (without(p, keyLen, '\r', '\0') && without(semi + 1, uidLen, '\r', '\0')) {
                Pending& g = group[n++];
                g.key = std::string_view(p, keyLen);
                g.uid = std::string_view(semi + 1, uidLen);
                if (n == groupSize) {
                    addLoaded(group, n);
                    n = 0;
                }
            }
        }
        p = eol == end ? end : eol + 1;
    }
    addLoaded(group, n);
    return agdResult::success((int)live);
}

agdResult agdUidMap::save()
{
    agdSafeFile out(path);
    agdResult r = write(out);
    if (r.done())
        r = out.commit(true);
    if (r.done())
        dirty = false;
    return r;
}

agdResult agdUidMap::write(agdSafeFile& out) const
{
    if (!dirty)
        return agdResult::refusedQuietly();
    if (!readable)
        return agdResult::unreadable(path);
    std::vector<uint32_t> order;
    order.reserve(live);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key)
            order.push_back((uint32_t)i);
    const auto byKeyText = [this](uint32_t a, uint32_t b) {
        return entries[a].keyText() < entries[b].keyText();
    };
    // Read from an ordered file and added in order, as an export adds them: no sort.
    if (!std::is_sorted(order.begin(), order.end(), byKeyText))
        std::sort(order.begin(), order.end(), byKeyText);
    return out.write([&](agdSafeStream& stream) {
        for (uint32_t i : order) {
            const Entry& e = entries[i];
            stream.append(e.key, e.keyLen);
            stream += ';';
            stream.append(e.uid, e.uidLen);
            stream.append("\r\n", 2);
        }
    });
}

void agdUidMap::addLoaded(Pending* group, size_t n)
{
    // Room first: a rebuild in between would move the slots fetched.
    reserve(live + n);
    for (size_t i = 0; i < n; ++i) {
        Pending& g = group[i];
        g.keyHash = hashOf(g.key);
        g.uidHash = hashOf(g.uid);
        __builtin_prefetch(&table[byKey][g.keyHash & mask]);
        __builtin_prefetch(&table[byUid][g.uidHash & mask]);
    }
    // Of two lines of one key or one UID the first counts.
    for (size_t i = 0; i < n; ++i) {
        const Pending& g = group[i];
        const size_t ks = slotOf(byKey, g.key, g.keyHash);
        if (at(byKey, ks) >= 0)
            continue;
        const size_t us = slotOf(byUid, g.uid, g.uidHash);
        if (at(byUid, us) < 0)
            insertAt(ks, us, g.key.data(), g.key.size(), g.keyHash, g.uid.data(), g.uid.size(), g.uidHash);
    }
}

std::string_view agdUidMap::uidFor(std::string_view key)
{
    std::string_view uid;
    uidsFor(&key, 1, &uid);
    return uid;
}

void agdUidMap::uidsFor(const std::string_view* keys, size_t count, std::string_view* uids)
{
    Pending group[groupSize];
    for (size_t from = 0; from < count; from += groupSize) {
        const size_t n = std::min(groupSize, count - from);
        const std::string_view* key = keys + from;
        std::string_view* uid = uids + from;
        // An export asks in the order of the book, mostly the order of the file: the entry
        // after the last one found is tried before any hashing. The others are hashed once
        // and their slots fetched together.
        size_t misses = 0;
        for (size_t i = 0; i < n; ++i) {
            if (next < entries.size() && entries[next].key && entries[next].keyText() == key[i]) {
                uid[i] = entries[next++].uidText();
                continue;
            }
            Pending& g = group[misses++];
            g.key = key[i];
            g.keyHash = hashOf(key[i]);
            g.index = i;
            __builtin_prefetch(&table[byKey][g.keyHash & mask]);
        }
        // Keys the map holds; the others get a fresh UID, fetched for together again.
        size_t fresh = 0;
        for (size_t m = 0; m < misses; ++m) {
            Pending& g = group[m];
            const long e = at(byKey, slotOf(byKey, g.key, g.keyHash));
            if (e >= 0) {
                next = (size_t)e + 1;
                uid[g.index] = entries[(size_t)e].uidText();
                continue;
            }
            char* made = added.room(uidLength);
            freshUidAt(made);
            g.uid = std::string_view(made, uidLength);
            g.uidHash = hashOf(g.uid);
            __builtin_prefetch(&table[byUid][g.uidHash & mask]);
            group[fresh++] = g;
        }
        if (!fresh)
            continue;
        reserve(live + fresh);
        for (size_t m = 0; m < fresh; ++m) {
            Pending& g = group[m];
            // The same key twice in one group: the second finds the first's UID.
            const size_t ks = slotOf(byKey, g.key, g.keyHash);
            const long e = at(byKey, ks);
            if (e >= 0) {
                uid[g.index] = entries[(size_t)e].uidText();
                continue;
            }
            size_t us = slotOf(byUid, g.uid, g.uidHash);
            while (at(byUid, us) >= 0) {   // the chance is nil, but a UID stays one record's
                char* made = added.room(uidLength);
                freshUidAt(made);
                g.uid = std::string_view(made, uidLength);
                g.uidHash = hashOf(g.uid);
                us = slotOf(byUid, g.uid, g.uidHash);
            }
            uid[g.index] = g.uid;
            if (!keepableKey(g.key))   // a key the file cannot hold: the UID serves this once
                continue;
            const char* k = added.add(g.key.data(), g.key.size());
            insertAt(ks, us, k, g.key.size(), g.keyHash, g.uid.data(), g.uid.size(), g.uidHash);
            dirty = true;
            next = entries.size();
        }
    }
}

std::string agdUidMap::find(std::string_view key) const
{
    const long e = entryOf(byKey, key);
    return e < 0 ? std::string() : std::string(entries[(size_t)e].uidText());
}

std::string agdUidMap::keyOf(std::string_view uid) const
{
    const long e = entryOf(byUid, uid);
    return e < 0 ? std::string() : std::string(entries[(size_t)e].keyText());
}

bool agdUidMap::set(std::string_view key, std::string_view uid)
{
    if (!keepableKey(key) || !keepable(uid) || uid.find('\0') != std::string_view::npos)
        return false;
    const long held = entryOf(byUid, uid);
    if (held >= 0) {
        if (entries[(size_t)held].keyText() == key)
            return true;
        erase(held);
    }
    const long had = entryOf(byKey, key);
    if (had >= 0)
        erase(had);
    reserve(live + 1);
    const size_t kh = hashOf(key), uh = hashOf(uid);
    const size_t ks = slotOf(byKey, key, kh), us = slotOf(byUid, uid, uh);
    const char* k = added.add(key.data(), key.size());
    const char* u = added.add(uid.data(), uid.size());
    insertAt(ks, us, k, key.size(), kh, u, uid.size(), uh);
    dirty = true;
    return true;
}

void agdUidMap::move(std::string_view oldKey, std::string_view newKey)
{
    if (oldKey == newKey)
        return;
    const long e = entryOf(byKey, oldKey);
    if (e < 0)
        return;
    // The bytes stay where they are when the entry goes (until the next load).
    const std::string_view uid = entries[(size_t)e].uidText();
    erase(e);
    set(newKey, uid);
}

void agdUidMap::drop(std::string_view key)
{
    const long e = entryOf(byKey, key);
    if (e >= 0)
        erase(e);
}

void agdUidMap::dropUpTo(std::string_view key, bool sameLength)
{
    bool any = false;
    for (Entry& e : entries) {
        if (e.key && e.keyText() <= key && (!sameLength || e.keyLen == key.size())) {
            e.key = nullptr;
            --live;
            any = true;
        }
    }
    if (any) {
        rebuild(table[byKey].size());
        dirty = true;
    }
}

void agdUidMap::keepOnly(const std::unordered_set<std::string>& kept)
{
    bool any = false;
    for (Entry& e : entries) {
        if (e.key && !kept.count(std::string(e.keyText()))) {
            e.key = nullptr;
            --live;
            any = true;
        }
    }
    if (any) {
        rebuild(table[byKey].size());
        dirty = true;
    }
}

size_t agdUidMap::slotOf(Side side, std::string_view text, size_t hash) const
{
    const std::vector<uint32_t>& t = table[side];
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint32_t s = t[i];
        if (!s)
            return i;
        const Entry& e = entries[s - 1];
        if (side == byKey ? e.keyHash == hash && e.keyText() == text : e.uidHash == hash && e.uidText() == text)
            return i;
    }
}

long agdUidMap::entryOf(Side side, std::string_view text) const
{
    return at(side, slotOf(side, text, hashOf(text)));
}

void agdUidMap::insertAt(size_t keySlot, size_t uidSlot, const char* key, size_t keyLen, size_t keyHash,
                         const char* uid, size_t uidLen, size_t uidHash)
{
    entries.push_back(Entry{key, uid, (uint32_t)keyLen, (uint32_t)uidLen, keyHash, uidHash});
    table[byKey][keySlot] = (uint32_t)entries.size();
    table[byUid][uidSlot] = (uint32_t)entries.size();
    ++live;
}

void agdUidMap::reserve(size_t n)
{
    size_t slots = table[byKey].size();
    if (n * 2 > slots) {
        while (n * 2 > slots)
            slots *= 2;
        rebuild(slots);
    } else if (entries.size() >= slots) {   // as many dropped entries as live ones: away with them
        rebuild(slots);
    }
}

void agdUidMap::rebuild(size_t slots)
{
    next = 0;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.key; }),
                  entries.end());
    mask = slots - 1;
    for (std::vector<uint32_t>& t : table)
        t.assign(slots, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        size_t k = e.keyHash & mask;
        while (table[byKey][k])
            k = (k + 1) & mask;
        table[byKey][k] = (uint32_t)(i + 1);
        size_t u = e.uidHash & mask;
        while (table[byUid][u])
            u = (u + 1) & mask;
        table[byUid][u] = (uint32_t)(i + 1);
    }
}

void agdUidMap::erase(long e)
{
    Entry& entry = entries[(size_t)e];
    unlink(byKey, slotOf(byKey, entry.keyText(), entry.keyHash));
    unlink(byUid, slotOf(byUid, entry.uidText(), entry.uidHash));
    entry.key = nullptr;
    --live;
    dirty = true;
}

void agdUidMap::unlink(Side side, size_t slot)
{
    // Linear probing without tombstones: the entries after the freed slot move back where
    // their probe sequence passes it.
    std::vector<uint32_t>& t = table[side];
    size_t i = slot;
    for (size_t j = (i + 1) & mask; t[j]; j = (j + 1) & mask) {
        const Entry& e = entries[t[j] - 1];
        const size_t home = (side == byKey ? e.keyHash : e.uidHash) & mask;
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            t[i] = t[j];
            i = j;
        }
    }
    t[i] = 0;
}
