// agdScanField: where a field of a separated line ends, the one rule of both text files.
#ifndef ZK_BASE_FIELD_SCAN_H
#define ZK_BASE_FIELD_SCAN_H

#include <cstddef>

// The index of the separator that ends the field beginning at `start` of the bytes
// `s[0..bound)`, or `bound`. A field that begins with a double quote runs to the separator
// after its closing quote, so separators inside the quotes belong to it; an unclosed quote
// counts as a plain character. Separator and quote are ASCII, so this holds for UTF-8
// bytes as for characters. `quoted` (if given) tells whether the field began a quoted
// section.
size_t agdScanField(const char* s, size_t start, size_t bound, char sep, bool* quoted = nullptr);
// The same for the characters of a wide string (indexes count characters).
size_t agdScanField(const wchar_t* s, size_t start, size_t bound, char sep, bool* quoted = nullptr);

#endif
