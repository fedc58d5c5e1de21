// agdICalFields: how the eleven fields of an appointment travel in an iCalendar VEVENT,
// shared by the export and the import.
#ifndef ZK_APPOINTMENTS_DATA_ICALENDAR_FIELDS_H
#define ZK_APPOINTMENTS_DATA_ICALENDAR_FIELDS_H

#include <string>
#include <string_view>

// What other programs show goes in the standard properties: DTSTART/DTEND ("von", "bis"),
// SUMMARY ("Termin"), DESCRIPTION ("Bemerkung"), LOCATION (place and address put together).
// Every field without a standard property of its own travels in an "X-ZEITKONTOR-..."
// property, and so does a field whose standard property cannot carry it exactly (a
// carriage return in a remark, a start text with more than the minute), so that an
// exported file read back gives every field as it was.
namespace agdICalFields
{
enum { count = 11 };
// The property that carries field `i` exactly: "X-ZEITKONTOR-VON" ... "X-ZEITKONTOR-BEMERKUNG".
const char* xName(int i);
// The field of an "X-ZEITKONTOR-..." name, -1 for any other name.
int fieldOfX(const char* name);
// The fields written as X- properties always: all but start, end, subject and remark.
inline bool alwaysX(int i) { return i >= 3 && i <= 9; }

// X- values: the UTF-8 text with '%', control characters, '\\', ';' and ',' as "%XX", so
// that no reader's escaping or unescaping changes them; an empty text is a lone "%".
// Written at `out`, which has room for three times the text and one byte more; returns
// the end of what was written.
char* writeX(char* out, std::string_view text);
std::string decodeX(const std::string& value);

// Whether a TEXT value (backslash escapes, "\n" for a line feed) carries `text` exactly:
// no control character but line feed and tab, no blank or tab at either end.
bool textCarries(std::string_view text);
// `text` with the backslash escapes of TEXT values, written at `out`, which has room for
// twice the text; returns the end of what was written.
char* writeText(char* out, std::string_view text);

// The zone of every wall time in the appointment file, and the zone of the export.
extern const char zone[];
}

#endif
