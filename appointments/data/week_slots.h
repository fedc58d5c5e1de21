// agdSlotStarts, agdWeekBounds: the time rows of the week grid and the key bounds of its slots.
#ifndef ZK_APPOINTMENTS_DATA_WEEK_SLOTS_H
#define ZK_APPOINTMENTS_DATA_WEEK_SLOTS_H

#include "appointments/data/date_text.h"

#include <wx/arrstr.h>

#include <vector>

// The week grid lists each appointment in the slot in which it starts: a slot "früher"
// before the day start, one per time row, and "später" after the last time row.

// The starts of the time rows, in minutes of the day: the day start, then one slot
// length later each, as long as the time is not after the day end (so the last row may
// be the day end itself). None when the day end lies before the day start.
std::vector<int> agdSlotStarts(int startMinute, int endMinute, int slotMinutes);

// The lower bounds, as key texts, of the slots of seven days from `monday` on (one
// calendar day apart): per day the day's first minute ("früher"), then the time rows,
// then "später" from one slot length after the last time row (from the day start when
// there are none); at the end the first minute of the day after the last. `rows` are the
// time rows of agdSlotStarts. Returns the number of bounds per day (time rows + 2).
int agdWeekBounds(const agdStartParts& monday, const std::vector<int>& rows, int startMinute,
                  int slotMinutes, wxArrayString* out);

#endif
