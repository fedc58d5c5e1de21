#include "base/field_scan.h"

#include <string>

namespace {

// The rule once, for bytes and for the characters of a wide string alike.
template <class C>
size_t scanField(const C* s, size_t start, size_t bound, C sep, bool* quoted)
{
    using Traits = std::char_traits<C>;
    const C quote = C('"');
    if (quoted)
        *quoted = false;
    if (start >= bound)
        return start;
    size_t pos = start;
    const C* found = nullptr;
    for (;;) {
        // The separator found before is still the first one when it lies behind pos;
        // searching again would make long lines full of quotes quadratic.
        if (!found || found < s + pos)
            found = Traits::find(s + pos, bound - pos, sep);
        if (!found)
            return bound;
        const size_t at = (size_t)(found - s);
        if (at == pos || !Traits::eq(s[pos], quote))
            return at;
        // A quoted section begins here: separators up to its closing quote belong to it.
        const C* close = Traits::find(s + pos + 1, bound - pos - 1, quote);
        if (quoted)
            *quoted = true;
        if (!close)
            return at;
        pos = (size_t)(close - s) + 1;
        if (pos >= bound)
            return pos;
    }
}

} // namespace

size_t agdScanField(const char* s, size_t start, size_t bound, char sep, bool* quoted)
{
    return scanField(s, start, bound, sep, quoted);
}

size_t agdScanField(const wchar_t* s, size_t start, size_t bound, char sep, bool* quoted)
{
    return scanField(s, start, bound, (wchar_t)(unsigned char)sep, quoted);
}
