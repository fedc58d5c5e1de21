#include "base/uid_map.h"

#include "base/file_bytes.h"
#include "base/safe_write.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

bool keepable(const std::string& s)
{
    return !s.empty() && s.find_first_of("\r\n") == std::string::npos;
}

bool keepableKey(const std::string& s)
{
    return keepable(s) && s.find(';') == std::string::npos;
}

} // namespace

agdUidMap::agdUidMap(const wxString& file) : path(file)
{
}

wxString agdUidMap::fileBeside(const wxString& recordFile)
{
    wxFileName fn(recordFile);
    fn.SetName(fn.GetName() + "-UIDs");
    return fn.GetFullPath();
}

std::string agdUidMap::freshUid()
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
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        const unsigned b = (unsigned)((i < 8 ? hi >> (56 - 8 * i) : lo >> (56 - 8 * (i - 8))) & 0xFF);
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

agdResult agdUidMap::load()
{
    byKey.clear();
    byUid.clear();
    dirty = false;
    readable = true;
    agdFileBytes bytes;
    const int state = bytes.load(path);
    if (state == agdFileBytes::Unreadable) {
        readable = false;
        return agdResult::unreadable(path);
    }
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* eol = std::find(p, end, '\n');
        const char* stop = eol;
        if (stop > p && stop[-1] == '\r')
            --stop;
        const char* semi = std::find(p, stop, ';');
        if (semi != stop) {
            std::string key(p, semi), uid(semi + 1, stop);
            if (keepableKey(key) && keepable(uid) && uid.find('\0') == std::string::npos
                && key.find('\0') == std::string::npos && !byKey.count(key) && !byUid.count(uid)) {
                byUid.emplace(uid, key);
                byKey.emplace(std::move(key), std::move(uid));
            }
        }
        p = eol == end ? end : eol + 1;
    }
    return agdResult::success((int)byKey.size());
}

agdResult agdUidMap::save()
{
    if (!dirty)
        return agdResult::refusedQuietly();
    if (!readable)
        return agdResult::unreadable(path);
    std::vector<const std::pair<const std::string, std::string>*> rows;
    rows.reserve(byKey.size());
    size_t bytes = 0;
    for (const auto& kv : byKey) {
        rows.push_back(&kv);
        bytes += kv.first.size() + kv.second.size() + 3;
    }
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string out;
    out.reserve(bytes);
    for (auto* kv : rows) {
        out += kv->first;
        out += ';';
        out += kv->second;
        out += "\r\n";
    }
    const agdResult r = agdSafeWrite(path, out, true);
    if (r.done())
        dirty = false;
    return r;
}

std::string agdUidMap::uidOf(const std::string& key)
{
    auto it = byKey.find(key);
    if (it != byKey.end())
        return it->second;
    std::string uid = freshUid();
    while (byUid.count(uid))
        uid = freshUid();
    if (!keepableKey(key))
        return uid;   // a key the file cannot hold: the UID serves this once
    byUid.emplace(uid, key);
    byKey.emplace(key, uid);
    dirty = true;
    return uid;
}

std::string agdUidMap::find(const std::string& key) const
{
    auto it = byKey.find(key);
    return it == byKey.end() ? std::string() : it->second;
}

std::string agdUidMap::keyOf(const std::string& uid) const
{
    auto it = byUid.find(uid);
    return it == byUid.end() ? std::string() : it->second;
}

bool agdUidMap::set(const std::string& key, const std::string& uid)
{
    if (!keepableKey(key) || !keepable(uid) || uid.find('\0') != std::string::npos)
        return false;
    auto held = byUid.find(uid);
    if (held != byUid.end()) {
        if (held->second == key)
            return true;
        byKey.erase(held->second);
        byUid.erase(held);
    }
    erase(key);
    byUid.emplace(uid, key);
    byKey.emplace(key, uid);
    dirty = true;
    return true;
}

void agdUidMap::move(const std::string& oldKey, const std::string& newKey)
{
    if (oldKey == newKey)
        return;
    auto it = byKey.find(oldKey);
    if (it == byKey.end())
        return;
    const std::string uid = it->second;
    erase(oldKey);
    set(newKey, uid);
}

void agdUidMap::drop(const std::string& key)
{
    erase(key);
}

void agdUidMap::dropUpTo(const std::string& key, bool sameLength)
{
    for (auto it = byKey.begin(); it != byKey.end();) {
        if (it->first <= key && (!sameLength || it->first.size() == key.size())) {
            byUid.erase(it->second);
            it = byKey.erase(it);
            dirty = true;
        } else {
            ++it;
        }
    }
}

void agdUidMap::erase(const std::string& key)
{
    auto it = byKey.find(key);
    if (it == byKey.end())
        return;
    byUid.erase(it->second);
    byKey.erase(it);
    dirty = true;
}
