// agdUtf8: the program's one UTF-8 encoder: texts and code points to the bytes that every
// writer of its files writes, and the lossless form in which a list keeps its cells.
#ifndef ZK_BASE_UTF8_H
#define ZK_BASE_UTF8_H

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Reading goes the other way in agdTextDecoder (byte-order marks, old encodings, U+FFFD for
// what is not UTF-8).
class agdUtf8
{
public:
    // Appends `s` as UTF-8. What UTF-8 cannot carry (a surrogate half without its partner,
    // a value above U+10FFFF) becomes U+FFFD.
    static void append(std::string& out, const wxString& s);
    // `s` as UTF-8, as append writes it.
    static std::string of(const wxString& s);
    // Appends one code point, with the same replacement.
    static void appendCodePoint(std::string& out, uint32_t cp)
    {
        char b[4];
        out.append(b, (size_t)(put(b, encodable(cp) ? cp : 0xFFFD) - b));
    }

    // Whether UTF-8 carries `cp`: no surrogate half, nothing above U+10FFFF.
    static bool encodable(uint32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

    // Text that stays in memory: every character value exactly as the string holds it
    // (also a lone surrogate half or any other value a wchar_t takes), in UTF-8's pattern
    // widened to at most seven bytes. Valid text of the Basic Multilingual Plane gives the
    // same bytes as UTF-8. `fromKept` gives back what `kept` was given.
    static std::string kept(const wxString& s);
    static wxString fromKept(const char* p, size_t n);

    // Writes `v` (UTF-8's pattern, widened beyond four bytes for values above 0x1FFFFF) at
    // `d`; returns the end of what was written.
    static char* put(char* d, uint32_t v)
    {
        if (v < 0x80) {
            *d++ = (char)v;
        } else if (v < 0x800) {
            *d++ = (char)(0xC0 | (v >> 6));
            *d++ = (char)(0x80 | (v & 0x3F));
        } else if (v < 0x10000) {
            *d++ = (char)(0xE0 | (v >> 12));
            *d++ = (char)(0x80 | ((v >> 6) & 0x3F));
            *d++ = (char)(0x80 | (v & 0x3F));
        } else if (v < 0x200000) {
            *d++ = (char)(0xF0 | (v >> 18));
            *d++ = (char)(0x80 | ((v >> 12) & 0x3F));
            *d++ = (char)(0x80 | ((v >> 6) & 0x3F));
            *d++ = (char)(0x80 | (v & 0x3F));
        } else {
            d = putWide(d, v);
        }
        return d;
    }

private:
    static char* putWide(char* d, uint32_t v);
};

#endif
