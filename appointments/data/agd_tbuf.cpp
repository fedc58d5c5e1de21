/*
 * Reads an appointment file into one string, converts it to UTF-8 and hands it out line by line.
 * Static helpers split lines into fields and count code points. load and setBytes reset the read
 * position and the cached LF before decode runs. decode picks the encoding from a byte-order mark
 * or, without one, from whether the bytes are valid UTF-8, and replaces the content with UTF-8
 * text. next then advances the shared `pos` over that text.
 */
#include "appointments/data/agd_tbuf.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstdint>
#include <cstring>

namespace {

// The characters trimRight drops. The test is per byte, and since every byte of a multi-byte UTF-8
// sequence is 0x80 or higher, none of them matches.
bool isTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(const unsigned char* s, size_t n)
{
    // Lead bytes C0 and C1 fall into the reject branch, because they could only start overlong
    // two-byte forms. Longer overlongs, surrogates and values past U+10FFFF are caught once the
    // code point is built. Example: E0 80 80 builds cp 0, which is below 0x800, so the result is
    // false.
    size_t i = 0;
    while (i < n) {
        // Plain ASCII runs dominate appointment files; test eight bytes at a time.
        while (i + 8 <= n) {
            // memcpy avoids an unaligned load. A word with no high bit set is eight ASCII bytes.
            uint64_t w;
            std::memcpy(&w, s + i, 8);
            if (w & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the data makes the whole text invalid.
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Example: F4 90 80 80 builds 0x4, then 0x110, then 0x4400, then 0x110000, which is above
        // 0x10FFFF and is rejected.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

void putUtf8(std::string& out, uint32_t cp)
{
    // Values that UTF-8 cannot carry become U+FFFD, so every branch below writes a valid sequence.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xF0 | (cp >> 18));
        out += (char)(0x80 | ((cp >> 12) & 0x3F));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

// A high surrogate followed by a low one becomes one code point. Example: D83D DE00 gives 0x10000
// + (0x3D << 10) + 0x200 = 0x1F600. An odd trailing byte is dropped.
std::string fromUtf16(const unsigned char* s, size_t n, bool big)
{
    std::string out;
    out.reserve(n);
    auto unit = [&](size_t i) -> uint32_t {
        return big ? (uint32_t)(s[i] << 8 | s[i + 1]) : (uint32_t)(s[i + 1] << 8 | s[i]);
    };
    size_t i = 0;
    while (i + 1 < n) {
        uint32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const uint32_t lo = unit(i);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                i += 2;
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            }
        }
        putUtf8(out, u); // a lone surrogate becomes U+FFFD
    }
    return out;
}

// Bytes left over after the last full four-byte unit are dropped; surrogates and values above
// U+10FFFF become U+FFFD in putUtf8.
std::string fromUtf32(const unsigned char* s, size_t n, bool big)
{
    std::string out;
    out.reserve(n / 2);
    for (size_t i = 0; i + 3 < n; i += 4) {
        const uint32_t cp = big ? (uint32_t)s[i] << 24 | (uint32_t)s[i + 1] << 16
                                      | (uint32_t)s[i + 2] << 8 | s[i + 3]
                                : (uint32_t)s[i + 3] << 24 | (uint32_t)s[i + 2] << 16
                                      | (uint32_t)s[i + 1] << 8 | s[i];
        putUtf8(out, cp);
    }
    return out;
}

// Each byte is its own code point. Bytes from 0x80 up take two UTF-8 bytes, and the reserve allows
// for one in eight of them before the string grows.
std::string fromLatin1(const unsigned char* s, size_t n)
{
    std::string out;
    out.reserve(n + n / 8);
    for (size_t i = 0; i < n; ++i)
        putUtf8(out, s[i]);
    return out;
}

} // namespace

// Returns Missing for an empty path or an absent file, and Unreadable when opening, sizing or
// reading fails. The previous text is dropped first in every case.
int agdTBuf::load(const wxString& path)
{
    data.clear();
    pos = 0;
    lfValid = false;
    if (path.empty() || !wxFileName::FileExists(path))
        return Missing;
    wxLogNull quiet; // a failure is the caller's to report
    wxFile file;
    if (!file.Open(path, wxFile::read))
        return Unreadable;
    const wxFileOffset len = file.Length();
    if (len < 0)
        return Unreadable;
    data.resize((size_t)len);
    size_t got = 0;
    // Read may return fewer bytes than asked for. A zero read ends the loop, and the buffer is cut
    // to the bytes that arrived.
    while (got < data.size()) {
        const ssize_t n = file.Read(&data[got], data.size() - got);
        if (n == wxInvalidOffset)
            return Unreadable;
        if (n == 0)
            break;
        got += (size_t)n;
    }
    data.resize(got);
    decode();
    return Loaded;
}

void agdTBuf::setBytes(std::string bytes)
{
    data = std::move(bytes);
    pos = 0;
    lfValid = false;
    decode();
}

// The four-byte UTF-32 marks are tested before the UTF-16 ones, because FF FE 00 00 also begins
// with the UTF-16 little-endian mark. A UTF-8 mark is stripped, and the rest falls back to
// ISO-8859-1 if it is not valid. Example: 'G' FC without a mark fails validUtf8 and becomes 'G' C3
// BC.
void agdTBuf::decode()
{
    const auto* s = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size();
    if (n >= 4 && s[0] == 0xFF && s[1] == 0xFE && s[2] == 0 && s[3] == 0)
        data = fromUtf32(s + 4, n - 4, false);
    else if (n >= 4 && s[0] == 0 && s[1] == 0 && s[2] == 0xFE && s[3] == 0xFF)
        data = fromUtf32(s + 4, n - 4, true);
    else if (n >= 2 && s[0] == 0xFF && s[1] == 0xFE)
        data = fromUtf16(s + 2, n - 2, false);
    else if (n >= 2 && s[0] == 0xFE && s[1] == 0xFF)
        data = fromUtf16(s + 2, n - 2, true);
    else if (n >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF)
        data = validUtf8(s + 3, n - 3) ? data.substr(3) : fromLatin1(s + 3, n - 3);
    else if (!validUtf8(s, n))
        data = fromLatin1(s, n);
}

bool agdTBuf::next(Line& line)
{
    const size_t n = data.size();
    if (pos >= n)
        return false;
    const char* base = data.data();
    const char* start = base + pos;
    // The next LF is remembered: in a file of lone CRs a fresh search per line would
    // run to the end of the file every time.
    if (!lfValid || lfAt < pos) {
        lfValid = true;
        const void* hit = std::memchr(start, '\n', n - pos);
        lfAt = hit ? (size_t)(static_cast<const char*>(hit) - base) : n;
    }
    // lf is null when no LF remains, so the last line runs to the end of the text.
    const char* lf = lfAt < n ? base + lfAt : nullptr;
    const size_t segLen = lfAt - pos;
    // A lone CR ends a line too; it is rare, so look for it only inside the segment.
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', segLen));
    line.p = start;
    if (!cr) {
        line.n = segLen;
        pos += segLen + (lf ? 1 : 0);
    } else if (lf && cr + 1 == lf) {
        line.n = segLen - 1; // CR LF
        pos += segLen + 1;
    } else {
        line.n = (size_t)(cr - start); // a lone CR
        pos += line.n + 1;
    }
    return true;
}

agdTBuf::Line agdTBuf::trimRight(Line l)
{
    while (l.n > 0 && isTrimmed(l.p[l.n - 1]))
        --l.n;
    return l;
}

long agdTBuf::findSep(Line l, char sep)
{
    const void* hit = std::memchr(l.p, sep, l.n);
    return hit ? (long)(static_cast<const char*>(hit) - l.p) : -1;
}

// A field that starts with a quote runs to the first separator after its closing quote; a quote
// that is never closed ends the field at the first separator. The separator found earlier is
// reused while it still lies at or after pos. Example: with ';' on "\"a;b\";c", the ';' at 2 is
// inside the quotes, the closing quote is at 4, pos becomes 5, and the field ends at 5.
size_t agdTBuf::scanField(const char* s, size_t start, size_t bound, char sep)
{
    if (start >= bound)
        return start;
    size_t pos = start;
    const char* found = nullptr;
    for (;;) {
        if (!found || found < s + pos)
            found = static_cast<const char*>(std::memchr(s + pos, sep, bound - pos));
        if (!found)
            return bound;
        if ((size_t)(found - s) == pos || s[pos] != '"')
            return (size_t)(found - s);
        const char* close = static_cast<const char*>(std::memchr(s + pos + 1, '"', bound - pos - 1));
        if (!close)
            return (size_t)(found - s);
        pos = (size_t)(close - s) + 1;
        if (pos >= bound)
            return pos;
    }
}

// Quotes are stripped only when the field starts and ends with one and holds the separator between
// them. "\"x\"" without a separator keeps its quotes.
wxString agdTBuf::fieldText(const char* s, size_t begin, size_t end, char sep)
{
    if (end - begin >= 2 && s[begin] == '"' && s[end - 1] == '"'
        && std::memchr(s + begin + 1, sep, end - begin - 2))
        return toWx(s + begin + 1, end - begin - 2);
    return toWx(s + begin, end - begin);
}

// Steps over a lead byte and its continuation bytes for each code point. Example: for "äb" (C3 A4
// 62), one character ends at offset 2.
size_t agdTBuf::charOffset(Line l, size_t chars)
{
    size_t i = 0;
    while (i < l.n && chars > 0) {
        ++i;
        while (i < l.n && (static_cast<unsigned char>(l.p[i]) & 0xC0) == 0x80)
            ++i;
        --chars;
    }
    return i;
}

wxString agdTBuf::substrChars(Line l, size_t first, size_t count)
{
    const size_t b = charOffset(l, first);
    Line rest{l.p + b, l.n - b};
    const size_t e = charOffset(rest, count);
    return toWx(rest.p, e);
}

// When one range is a prefix of the other, the shorter one sorts first. Empty ranges skip memcmp.
int agdTBuf::compare(const char* a, size_t an, const char* b, size_t bn)
{
    const size_t m = an < bn ? an : bn;
    const int c = m ? std::memcmp(a, b, m) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return an < bn ? -1 : (an > bn ? 1 : 0);
}

// Stops at the first non-digit. The check before each step returns the largest unsigned long
// instead of wrapping, since v ≤ (max − d) / 10 keeps v * 10 + d within range.
unsigned long agdTBuf::leadingNumber(const char* s, size_t n)
{
    unsigned long v = 0;
    for (size_t i = 0; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
        const unsigned long d = (unsigned long)(s[i] - '0');
        if (v > (~0ul - d) / 10)
            return ~0ul;
        v = v * 10 + d;
    }
    return v;
}
