#include "base/utf8.h"

#include <climits>

namespace {

// Appends the characters of `s`; `keep`: every wchar_t as it is, else strict UTF-8
// (surrogate pairs of a 16-bit wchar_t joined, what UTF-8 cannot carry replaced).
template <bool keep>
void appendUnits(std::string& out, const wxString& s)
{
    const wchar_t* p = s.wc_str();
    const size_t n = s.length();
    // At most four bytes per character in UTF-8 (seven in the kept form): write in place,
    // then cut to size.
    const size_t old = out.size();
    out.resize(old + n * (keep ? 7 : 4));
    char* d = &out[old];
    for (size_t i = 0; i < n; ++i) {
        uint32_t cp = (uint32_t)p[i];
        if (cp < 0x80) {
            *d++ = (char)cp;
            continue;
        }
        if (!keep) {
#if WCHAR_MAX <= 0xFFFF
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && (uint32_t)p[i + 1] >= 0xDC00
                && (uint32_t)p[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + ((uint32_t)p[i + 1] - 0xDC00);
                ++i;
            }
#endif
            if (!agdUtf8::encodable(cp))
                cp = 0xFFFD;
        }
        d = agdUtf8::put(d, cp);
    }
    out.resize((size_t)(d - out.data()));
}

} // namespace

char* agdUtf8::putWide(char* d, uint32_t v)
{
    const int extra = v < 0x4000000 ? 4 : v < 0x80000000u ? 5 : 6;
    static const unsigned char lead[] = {0, 0, 0, 0, 0xF8, 0xFC, 0xFE};
    const uint64_t w = v;
    *d++ = (char)(lead[extra] | (w >> (6 * extra)));
    for (int i = extra - 1; i >= 0; --i)
        *d++ = (char)(0x80 | ((w >> (6 * i)) & 0x3F));
    return d;
}

void agdUtf8::append(std::string& out, const wxString& s)
{
    appendUnits<false>(out, s);
}

std::string agdUtf8::of(const wxString& s)
{
    std::string out;
    appendUnits<false>(out, s);
    return out;
}

std::string agdUtf8::kept(const wxString& s)
{
    std::string out;
    appendUnits<true>(out, s);
    return out;
}

wxString agdUtf8::fromKept(const char* p, size_t n)
{
    std::wstring out;
    out.reserve(n);
    const unsigned char* s = (const unsigned char*)p;
    const unsigned char* end = s + n;
    while (s < end) {
        uint32_t u = *s++;
        int extra = u < 0x80 ? 0 : u < 0xE0 ? 1 : u < 0xF0 ? 2 : u < 0xF8 ? 3 : u < 0xFC ? 4
                  : u < 0xFE ? 5 : 6;
        if (extra)
            u &= 0x3F >> extra;
        for (; extra > 0 && s < end; --extra)
            u = (u << 6) | (*s++ & 0x3F);
        out += (wchar_t)u;
    }
    return wxString(out);
}
