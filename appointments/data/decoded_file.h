// agdTDecodedFile: an appointment file in memory and the rules of its lines and fields.
#ifndef ZK_APPOINTMENTS_DATA_DECODED_FILE_H
#define ZK_APPOINTMENTS_DATA_DECODED_FILE_H

#include "base/text_decoder.h"

#include <wx/string.h>

#include <cstddef>
#include <string>

class agdSafeStream;

// agdTDecodedFile: one appointment file in memory, decoded by the program's text decoder, and the
// rules by which its lines and fields are read.
class agdTDecodedFile : public agdTextDecoder
{
public:
    // --- line helpers (UTF-8 in, code-point positions where texts count characters) ---

    // Trailing blanks, tabs and line-end characters removed.
    static Line trimRight(Line l);
    // Index of the first `sep`, or -1.
    static long findSep(Line l, char sep);
    // The end of the field that starts at byte `start` (a quoted section may hold
    // separators); `bound` when the field runs to the end. Same rules as agdFu::scanString.
    static size_t scanField(const char* s, size_t start, size_t bound, char sep);
    // A field as handed on: the enclosing quotes that the writer put around a field
    // containing the separator are removed, and the escape form is resolved.
    static wxString fieldText(const char* s, size_t begin, size_t end, char sep);
    // Whether a value is written in the escape form: its plain form (in quotes when it holds
    // the separator) would not read back as the value. A value that begins with the mark
    // needs it only where its plain form reads as the escape form of another value (one
    // that begins with the mark too, or one the plain form cannot carry); so "\~x" is
    // written plain, and files of earlier writers read as before.
    static bool needsEscape(const wxString& value, char sep);
    // Whether the plain form of a value fails: a line break, or quotes that would end the
    // field elsewhere or be taken for the writer's.
    static bool plainFails(const wxString& value, char sep);
    // Byte offset of code point number `chars` (or n when the line is shorter).
    static size_t charOffset(Line l, size_t chars);
    // Text of `count` code points from code point `first`.
    static wxString substrChars(Line l, size_t first, size_t count);
    // Three-way comparison of byte ranges as strings.
    static int compare(const char* a, size_t an, const char* b, size_t bn);
    // Leading decimal digits as a number (what a lenient number conversion yields); the
    // largest long where the digits go beyond it, so such a key sorts last as a list row's
    // item data.
    static long leadingNumber(const char* s, size_t n);

    // Whether a first line is the header: its first field is no sort number (digits).
    static bool isHeader(Line first, char sep);
    // The header step of a merge into the file (`exists`: there was one): the old header line
    // as it stands, `newHeader` when the file has none (its first line is an appointment) or a
    // blank one. Leaves the first line after the header in `l`; false when there is none.
    bool copyHeader(agdSafeStream& out, bool exists, const std::string& newHeader, char sep, Line& l);
};

#endif
