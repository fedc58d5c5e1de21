#include "base/field_scan.h"

#include <cstring>

size_t agdScanField(const char* s, size_t start, size_t bound, char sep, bool* quoted)
{
    if (quoted)
        *quoted = false;
    if (start >= bound)
        return start;
    size_t pos = start;
    const char* found = nullptr;
    for (;;) {
        // The separator found before is still the first one when it lies behind pos.
        if (!found || found < s + pos)
            found = static_cast<const char*>(std::memchr(s + pos, sep, bound - pos));
        if (!found)
            return bound;
        const size_t at = (size_t)(found - s);
        if (at == pos || s[pos] != '"')
            return at;
        // A quoted section begins here: separators up to its closing quote belong to it.
        const char* close = static_cast<const char*>(std::memchr(s + pos + 1, '"', bound - pos - 1));
        if (quoted)
            *quoted = true;
        if (!close)
            return at;
        pos = (size_t)(close - s) + 1;
        if (pos >= bound)
            return pos;
    }
}
