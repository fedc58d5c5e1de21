#include "base/app_context.h"

agdFu obagdFu;
agdFu* agdF = &obagdFu;
agdFile* agdCoFi = nullptr;

int agdFu::scanString(const wxString& line, char sep, int start, int bound)
{
    quoted = false;
    if (start >= bound)
        return start;
    const wxUniChar sepChar(sep);
    const wxUniChar quote('"');
    int pos = start;
    int found = -1;
    for (;;) {
        // The separator found before is still the first one when it lies behind pos;
        // searching again would make long lines full of quotes quadratic.
        if (found < pos) {
            found = -1;
            for (int i = pos; i < bound; ++i) {
                if (line[i] == sepChar) {
                    found = i;
                    break;
                }
            }
        }
        if (found < 0)
            return bound;
        if (found == pos || line[pos] != quote)
            return found;
        // A quoted section begins here: separators up to its closing quote belong to the field.
        int close = -1;
        for (int i = pos + 1; i < bound; ++i) {
            if (line[i] == quote) {
                close = i;
                break;
            }
        }
        quoted = true;
        if (close < 0)
            return found;
        pos = close + 1;
        if (pos >= bound)
            return pos;
    }
}
