/*
 * Keeps a one-to-one mapping between UIDs and keys in two maps, byUid and byKey, which move
 * updates together; load and save carry it to a CSV file of UID and key lines after a header, and
 * dirty records whether the maps changed since the last load. uidFor hands out a new random UID
 * for a key that has none.
 */
#include "address/data/address_uids.h"

#include "base/field_escape.h"
#include "base/safe_write.h"
#include "base/text_decoder.h"
#include "base/utf8.h"

#include <wx/filename.h>

#include <random>

namespace {

void appendField(std::string& out, const std::string& text)
{
    // A field goes out unchanged only without separator, line break or quote and without looking
    // escaped already; otherwise it is escaped, since fieldText would unescape any marked text on
    // load.
    const bool plain = text.find_first_of(";\r\n\"") == std::string::npos
                       && !agdFieldEscape::marked(text.data(), text.size());
    if (plain)
        out += text;
    else
        agdUtf8::append(out, agdFieldEscape::escape(wxString::FromUTF8(text.data(), text.size()), ';'));
    out += ';';
}

std::string fieldText(const char* p, size_t n)
{
    if (!agdFieldEscape::marked(p, n))
        return std::string(p, n);
    return agdUtf8::of(agdFieldEscape::unescape(agdTextDecoder::toWx(p, n), ';'));
}

} // namespace

wxString agdAddressUids::fileFor(const wxString& addressFile)
{
    wxFileName name(addressFile);
    // The extension is dropped before the suffix: "Adressen.csv" becomes "Adressen-UIDs.csv" in
    // the same directory.
    name.SetFullName(name.GetName() + "-UIDs.csv");
    return name.GetFullPath();
}

std::string agdAddressUids::newUid()
{
    // Seeded once, on the first call, from four random_device values; later calls continue that
    // sequence.
    static std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    const uint64_t a = random();
    const uint64_t b = random();
    char text[40];
    // Shaped as a version 4 UUID: the third group starts with 4, and 0x8000 with the 14-bit mask
    // sets the fourth group's top two bits to binary 10.
    snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", (unsigned)(a >> 32), (unsigned)((a >> 16) & 0xFFFF),
             (unsigned)(a & 0x0FFF), (unsigned)(0x8000 | ((b >> 48) & 0x3FFF)),
             (unsigned long long)(b & 0xFFFFFFFFFFFFULL));
    return text;
}

agdResult agdAddressUids::load(const wxString& file)
{
    byUid.clear();
    byKey.clear();
    dirty = false;
    agdTextDecoder text;
    const int read = text.load(file);
    if (read == agdTextDecoder::Unreadable)
        return agdResult::unreadable(file);
    // Any result other than Loaded or Unreadable counts as success with no entries.
    if (read != agdTextDecoder::Loaded)
        return agdResult::success(0);
    agdTextDecoder::Line line;
    bool header = true;
    while (text.next(line)) {
        if (header) {
            header = false;
            continue;
        }
        const char* semi = static_cast<const char*>(memchr(line.p, ';', line.n));
        if (!semi)
            continue;
        const size_t uidLen = (size_t)(semi - line.p);
        const char* rest = semi + 1;
        const size_t restLen = line.n - uidLen - 1;
        const char* end = static_cast<const char*>(memchr(rest, ';', restLen));
        // Only the first two fields count: the key ends at the next separator or the line's end;
        // lines with an empty UID or key are skipped.
        const size_t keyLen = end ? (size_t)(end - rest) : restLen;
        if (uidLen == 0 || keyLen == 0)
            continue;
        move(fieldText(line.p, uidLen), fieldText(rest, keyLen));
    }
    // Reset because each move above set it: the state just loaded counts as unchanged.
    dirty = false;
    return agdResult::success((int)byUid.size());
}

agdResult agdAddressUids::save(const wxString& file) const
{
    std::string out = "UID;Ref.Nr.;\r\n";
    out.reserve(byKey.size() * 56 + 16);
    for (const auto& entry : byKey) {
        appendField(out, entry.second);
        appendField(out, entry.first);
        out += "\r\n";
    }
    return agdSafeWrite(file, out, true);
}

std::string agdAddressUids::uidOf(const std::string& key) const
{
    const auto it = byKey.find(key);
    return it == byKey.end() ? std::string() : it->second;
}

std::string agdAddressUids::keyOf(const std::string& uid) const
{
    const auto it = byUid.find(uid);
    return it == byUid.end() ? std::string() : it->second;
}

void agdAddressUids::move(const std::string& uid, const std::string& key)
{
    // A UID that already names another key loses that key, and a key owned by another UID drops
    // that UID, so each appears in one pair; the same pair again changes nothing.
    const auto had = byUid.find(uid);
    if (had != byUid.end()) {
        if (had->second == key)
            return;
        byKey.erase(had->second);
    }
    const auto old = byKey.find(key);
    if (old != byKey.end())
        byUid.erase(old->second);
    byUid[uid] = key;
    byKey[key] = uid;
    dirty = true;
}

std::string agdAddressUids::uidFor(const std::string& key)
{
    std::string uid = uidOf(key);
    if (uid.empty()) {
        uid = newUid();
        move(uid, key);
    }
    return uid;
}
