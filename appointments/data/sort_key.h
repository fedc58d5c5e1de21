// agdStrictKey: the sort number of a start text, computed from its digits.
#ifndef ZK_APPOINTMENTS_DATA_SORT_KEY_H
#define ZK_APPOINTMENTS_DATA_SORT_KEY_H

#include <cstddef>

// Sort number of a start text in the strict form "dd.mm.yyyy hh:mm" (only the first 16
// bytes are looked at), computed from the digits alone. False when the text is not in
// that form or names no real date and time; the calendar then has the last word.
bool agdStrictKey(const char* text, size_t len, unsigned* key);

#endif
