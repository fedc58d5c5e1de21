// agdLiob, stLiob, agdAdr: the address field table and the reference-number rules.
#ifndef ZK_ADDRESS_DATA_ADDRESS_FIELDS_H
#define ZK_ADDRESS_DATA_ADDRESS_FIELDS_H

#include "address/data/address_context.h"

#include <wx/string.h>

// One field of an address: label, kind (0 line, 2 type, 8 e-mail, >9 multi-line)
// and width of its text control in pixels.
struct agdLiob
{
    const wchar_t* label;
    short kind;
    short width;
};

// The 18 address fields in their fixed order, ended by an entry with an empty label.
extern const agdLiob stLiob[];
enum { agdFieldCount = 18 };
// Columns of the address rows: "Ref.Nr.", "M." and one per field.
enum { agdAddressColumns = 2 + agdFieldCount };

// Length of a reference number text: prefix followed by the zero-padded number.
enum { agdRefLen = 13 };

// "ARN0000000001" for 1 with prefix "ARN": the number padded to 13 minus the prefix
// length digits.
wxString agdRefText(long number, const wxString& prefix);
// Numeric value of a reference text: the 13 minus `prefixLen` characters after the
// prefix, read like strtol in base 10 (blanks and a sign accepted, no digits give 0).
long agdRefNumber(const wxString& text, int prefixLen);
// The same for a text given as UTF-8 bytes (agdUtf8's kept form); the prefix and the 13
// are counted in characters.
long agdRefNumber(const char* utf8, size_t n, int prefixLen);

// The number of a reference text as the address file and the list read it while `prefix`
// is in use and `next` is the next number to hand out. A text that begins with the prefix
// and has a number after it is read as agdRefNumber reads it. Any other text was made
// with another prefix: an earlier one (as often as not of the same length, "K26" before
// "K27"), or the stored prefix does not fit (too long or too short for the numbers, with
// separators). When the prefix in use fits `next` and the text has only digits after its
// length, that is the number; otherwise the number is the run of digits at the text's end,
// which is where every prefix puts the zero-padded number.
long agdRefNumberWith(const wxString& text, const wxString& prefix, long next);
// The same with text and prefix as UTF-8 bytes.
long agdRefNumberWith(const char* utf8, size_t n, const char* prefix, size_t prefixBytes, long next);

// A reference number may only be handed out when its text is exactly 13 characters:
// a longer one is read back from its first 13 characters, as another number.
// The longest prefix that leaves room for the digits of `number` (at most 12: the
// number needs a digit).
int agdRefPrefixRoom(long number);
// True when `number` (1 or more) after a prefix of `prefixLen` characters makes a
// reference text of 13 characters that reads back as `number`.
bool agdRefFits(long number, int prefixLen);
// Why `number` cannot be handed out after `prefix`, as the user is told; empty when it can.
wxString agdRefRefusal(long number, const wxString& prefix);
// Why the reference text of an address to be stored cannot be read as the number it
// shows, as the user is told; empty when it can. `next` and `prefix` are the number to
// hand out and the prefix in use: a form that shows them gets the reason why that
// number is not handed out.
wxString agdRefTextRefusal(const wxString& text, long next, const wxString& prefix);

// Created once at start-up: makes the field table known to the application context.
class agdAdr
{
public:
    agdAdr();
};

#endif
