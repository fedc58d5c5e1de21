// agdAppendFolded, agdHexValue: the rules of a content line that iCalendar and vCard files
// share (lines of at most 75 octets, continued after CR LF and one blank; hex digits in
// escapes).
#ifndef ZK_BASE_CONTENT_LINE_H
#define ZK_BASE_CONTENT_LINE_H

#include <string>
#include <string_view>

// The longest line in octets; a longer content line is folded.
constexpr size_t agdContentLineOctets = 75;

// Appends `line` (UTF-8, without its line end) followed by CR LF, folded so that no line is
// longer than agdContentLineOctets; a fold never cuts a UTF-8 sequence (a broken one is cut
// where it stands). The blank that begins a continuation counts.
void agdAppendFolded(std::string& out, std::string_view line);

// The value of one hex digit (either case), or -1.
int agdHexValue(char c);

#endif
