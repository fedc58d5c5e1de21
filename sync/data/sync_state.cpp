/*
 * Reads and writes the sync state as lines of fields that each end in ';': a header, then
 * "Sammlung", "Stand", an optional "Datei" and any "Konflikt" lines, and last one line per record
 * with UID, href, ETag and digest. Because save() writes the records last, load() with headOnly
 * can stop at the first four-field line. digestOf() hashes a record's text without its DTSTAMP and
 * REV lines.
 */
#include "sync/data/sync_state.h"

#include "base/field_escape.h"
#include "base/file_bytes.h"
#include "base/safe_write.h"

#include <openssl/sha.h>

#include <vector>

namespace {

// load() skips the first line only when it matches this exactly; any other first line is parsed
// like the rest.
const char* const firstLine = "Zeitkontor-Abgleich;1;";

// Values are written as the data files write theirs: plain, or in the escape form when they
// hold the separator, a quote or a line break (ETags come in quotes).
void addField(std::string& out, const std::string& value)
{
    // Any of these characters sends the value through the escape form: an ETag "abc" in quotes is
    // escaped, a UID abc-1 is written as is.
    if (value.find_first_of(";\"\r\n\\") == std::string::npos)
        out += value;
    else
        agdFieldEscape::escapeTo(out, value.data(), value.size(), ';');
    out += ';';
}

std::string field(const std::string& value)
{
    std::string out;
    addField(out, value);
    return out;
}

// Splits at each ';', unescaping marked fields; text after the last ';' is dropped, so "Stand;x;"
// gives two fields and a line without ';' gives none.
std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t semi = line.find(';'); semi != std::string::npos; semi = line.find(';', at)) {
        out.emplace_back();
        if (agdFieldEscape::marked(line.data() + at, semi - at))
            agdFieldEscape::unescapeTo(out.back(), line.data() + at, semi - at, ';');
        else
            out.back().assign(line, at, semi - at);
        at = semi + 1;
    }
    return out;
}

} // namespace

agdResult agdSyncState::load(const wxString& path, bool headOnly)
{
    *this = agdSyncState();
    std::string text;
    int rc = agdFileBytes::read(path, text);
    // A missing file leaves the state just reset above; an unreadable one fails.
    if (rc == agdFileBytes::Missing)
        return agdResult::success();
    if (rc == agdFileBytes::Unreadable)
        return agdResult::unreadable(path);
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // save() ends lines with CRLF; the '\r' is dropped so the last field compares equal.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            first = false;
            if (line == firstLine)
                continue;
        }
        // The field count picks the kind of line, and a line matching none is passed over. A
        // record needs a UID and an href, and a repeated UID keeps its later line.
        std::vector<std::string> f = fieldsOf(line);
        if (f.size() == 2 && f[0] == "Sammlung")
            collection = f[1];
        else if (f.size() == 2 && f[0] == "Stand")
            token = f[1];
        else if (f.size() == 2 && f[0] == "Datei")
            version = f[1];
        else if (f.size() == 3 && f[0] == "Konflikt" && !f[1].empty() && !f[2].empty())
            conflicts.push_back({f[1], f[2]});
        else if (headOnly && f.size() == 4)
            break;   // save() writes the records after everything else
        else if (f.size() == 4 && !f[0].empty() && !f[1].empty())
            entries[f[0]] = {f[1], f[2], f[3]};
    }
    return agdResult::success();
}

agdResult agdSyncState::save(const wxString& path) const
{
    std::string out = std::string(firstLine) + "\r\n";
    out += "Sammlung;" + field(collection) + "\r\n";
    out += "Stand;" + field(token) + "\r\n";
    if (!version.empty())
        out += "Datei;" + field(version) + "\r\n";
    for (const auto& c : conflicts)
        out += "Konflikt;" + field(c.first) + field(c.second) + "\r\n";
    out.reserve(out.size() + entries.size() * 96);
    for (const auto& e : entries) {
        addField(out, e.first);
        addField(out, e.second.href);
        addField(out, e.second.etag);
        addField(out, e.second.digest);
        out += "\r\n";
    }
    return agdSafeWrite(path, out, false);
}

std::string agdSyncState::digestOf(const std::string& text)
{
    std::string content;
    content.reserve(text.size());
    // Copies the text line by line, newline included, leaving out lines that start with DTSTAMP or
    // REV:. For example, "UID:a\nDTSTAMP:x\nSUMMARY:b\n" is hashed as "UID:a\nSUMMARY:b\n".
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        // A folded DTSTAMP is not expected: it is short.
        if (text.compare(at, 7, "DTSTAMP") != 0 && text.compare(at, 4, "REV:") != 0)
            content.append(text, at, end - at);
        at = end;
    }
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256((const unsigned char*)content.data(), content.size(), d);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Only the first 16 hash bytes are kept, each as two lowercase hex digits with the high nibble
    // first, so 32 characters in all; a byte 0x3f gives "3f".
    for (int i = 0; i < 16; ++i) {
        out += hex[d[i] >> 4];
        out += hex[d[i] & 15];
    }
    return out;
}
