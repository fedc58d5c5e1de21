// agdVcardFormat: the text rules of a vCard content line: escapes, folding, quoted-printable
// and character sets; shared by the vCard writer and reader.
#ifndef ZK_ADDRESS_DATA_VCARD_FORMAT_H
#define ZK_ADDRESS_DATA_VCARD_FORMAT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// All texts are UTF-8 bytes.
class agdVcardFormat
{
public:
    // Appends `value` with the escapes of a text value: "\\", "\,", "\;", and "\n" for a
    // line break (CR LF, LF or a lone CR).
    static void appendEscaped(std::string& out, std::string_view value);
    // The same written at `out`, which has room for twice the value; returns the end.
    static char* putEscaped(char* out, std::string_view value);
    // Appends one content line followed by CR LF, folded (agdAppendFolded).
    static void appendFolded(std::string& out, const std::string& line);

    // The text of an escaped value: "\n" and "\N" become a line feed, "\\", "\,", "\;"
    // their character; any other backslash stays. With `onlySemicolon` (vCard 2.1, which
    // knows no other escape) only "\;" is undone.
    static std::string unescape(const char* s, size_t n, bool onlySemicolon);
    // The components of a structured value (N, ADR, ORG), split at each ";" that is not
    // escaped, and each unescaped.
    static std::vector<std::string> components(const std::string& value, bool onlySemicolon);
    // The bytes a quoted-printable value stands for; "=" followed by something other than
    // two hex digits stays as it is.
    static std::string quotedPrintable(const std::string& value);
    // `bytes` in the character set `charset` (a CHARSET parameter, empty when the card
    // names none) as UTF-8. Without one, or with one that cannot be converted, bytes that
    // are valid UTF-8 stay and any others are taken as Windows-1252.
    static std::string toUtf8(const std::string& bytes, const std::string& charset);
    // Line breaks of a value as single line feeds (CR LF and a lone CR too).
    static void unifyLineBreaks(std::string& text);
    // Upper-case ASCII copy of `s` (names and parameters are case-insensitive).
    static std::string upper(const std::string& s);
};

#endif
