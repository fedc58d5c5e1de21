/*
 * Holds the single application context that agdF points to, and a field scan that hands its work
 * to agdScanField.
 */
#include "base/app_context.h"

#include "base/field_scan.h"

agdFu obagdFu;
agdFu* agdF = &obagdFu;

int agdFu::scanString(const wxString& line, char sep, int start, int bound)
{
    // Cleared first, so an empty range (start at or past bound) returns start with no quote
    // reported.
    quoted = false;
    if (start >= bound)
        return start;
    return (int)agdScanField(line.wc_str(), (size_t)start, (size_t)bound, sep, &quoted);
}
