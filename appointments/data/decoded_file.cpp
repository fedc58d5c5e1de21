#include "appointments/data/decoded_file.h"

#include "base/field_escape.h"
#include "base/field_scan.h"
#include "base/safe_write.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool isTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

agdTDecodedFile::Line agdTDecodedFile::trimRight(Line l)
{
    while (l.n > 0 && isTrimmed(l.p[l.n - 1]))
        --l.n;
    return l;
}

long agdTDecodedFile::findSep(Line l, char sep)
{
    const void* hit = std::memchr(l.p, sep, l.n);
    return hit ? (long)(static_cast<const char*>(hit) - l.p) : -1;
}

size_t agdTDecodedFile::scanField(const char* s, size_t start, size_t bound, char sep)
{
    return agdScanField(s, start, bound, sep);
}

wxString agdTDecodedFile::fieldText(const char* s, size_t begin, size_t end, char sep)
{
    if (end - begin >= 2 && s[begin] == '"' && s[end - 1] == '"'
        && std::memchr(s + begin + 1, sep, end - begin - 2)) {
        ++begin;
        --end;
    }
    const wxString text = toWx(s + begin, end - begin);
    if (!agdFieldEscape::marked(s + begin, end - begin))
        return text;
    // The escape form stands for a value that the plain form cannot carry, or that begins
    // with the mark itself; a field that begins with the mark but stands for neither is
    // such a value written plain.
    const wxString value = agdFieldEscape::unescape(text, wxUniChar(sep));
    return agdFieldEscape::marked(value) || plainFails(value, sep) ? value : text;
}

bool agdTDecodedFile::plainFails(const wxString& value, char sep)
{
    const std::string f(value.utf8_str());
    bool hasSep = false, hasQuote = false;
    for (char c : f) {
        if (c == '\r' || c == '\n')
            return true;
        if (c == sep)
            hasSep = true;
        else if (c == '"')
            hasQuote = true;
    }
    if (!hasQuote)
        return false;
    // The plain form, with a quote behind it (a quoted section left open would swallow it
    // and show), must end where it was written and lose no quote of its own.
    std::string line = hasSep ? '"' + f + '"' : f;
    const size_t written = line.size();
    line += sep;
    line += '"';
    line += sep;
    if (scanField(line.data(), 0, line.size(), sep) != written)
        return true;
    const bool stripped = written >= 2 && line[0] == '"' && line[written - 1] == '"'
                          && std::memchr(line.data() + 1, sep, written - 2);
    return stripped != hasSep;
}

bool agdTDecodedFile::needsEscape(const wxString& value, char sep)
{
    if (plainFails(value, sep))
        return true;
    if (!agdFieldEscape::marked(value))
        return false;
    // Written plain, it would be read as the escape form of this.
    const wxString as = agdFieldEscape::unescape(value, wxUniChar(sep));
    return agdFieldEscape::marked(as) || plainFails(as, sep);
}

size_t agdTDecodedFile::charOffset(Line l, size_t chars)
{
    // Keys, dates and times are ASCII: there a character is a byte.
    const size_t ascii = chars < l.n ? chars : l.n;
    size_t i = 0;
    for (uint64_t w; i + 8 <= ascii; i += 8) {
        std::memcpy(&w, l.p + i, 8);
        if (w & 0x8080808080808080ull)
            break;
    }
    while (i < ascii && !(static_cast<unsigned char>(l.p[i]) & 0x80))
        ++i;
    if (i == ascii)
        return ascii;
    chars -= i;
    while (i < l.n && chars > 0) {
        ++i;
        while (i < l.n && (static_cast<unsigned char>(l.p[i]) & 0xC0) == 0x80)
            ++i;
        --chars;
    }
    return i;
}

wxString agdTDecodedFile::substrChars(Line l, size_t first, size_t count)
{
    const size_t b = charOffset(l, first);
    Line rest{l.p + b, l.n - b};
    const size_t e = charOffset(rest, count);
    return toWx(rest.p, e);
}

int agdTDecodedFile::compare(const char* a, size_t an, const char* b, size_t bn)
{
    const size_t m = an < bn ? an : bn;
    const int c = m ? std::memcmp(a, b, m) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return an < bn ? -1 : (an > bn ? 1 : 0);
}

long agdTDecodedFile::leadingNumber(const char* s, size_t n)
{
    long v = 0;
    for (size_t i = 0; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
        const long d = s[i] - '0';
        if (v > (LONG_MAX - d) / 10)
            return LONG_MAX;
        v = v * 10 + d;
    }
    return v;
}

bool agdTDecodedFile::isHeader(Line first, char sep)
{
    size_t i = 0;
    while (i < first.n && first.p[i] >= '0' && first.p[i] <= '9')
        ++i;
    return i == 0 || (i < first.n && first.p[i] != sep);
}

bool agdTDecodedFile::copyHeader(agdSafeStream& out, bool exists, const std::string& newHeader, char sep, Line& l)
{
    bool pending = exists && next(l);
    if (pending && isHeader(l, sep) && !trimRight(l).empty()) {
        out.append(l.p, l.n);
        out.append("\r\n", 2);
        return next(l);
    }
    out += newHeader;
    return pending;
}
