// agdICalScan: a quick first reading of an iCalendar file: its calendars and events, and
// the plain events (one start, no series, the program's own zone, UTC or floating) read
// without libical; what is left for libical as a smaller text.
#ifndef ZK_APPOINTMENTS_DATA_ICALENDAR_SCAN_H
#define ZK_APPOINTMENTS_DATA_ICALENDAR_SCAN_H

#include "appointments/data/icalendar_fields.h"

#include <libical/ical.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace agdICalScan
{

// What the import takes from one VEVENT, as libical would give it.
struct Plain
{
    std::string uid, summary, location, description;
    icaltimetype start, end;      // in their zone; null when missing
    bool cancelled = false;
    bool has[agdICalFields::count] = {};
    std::string x[agdICalFields::count];   // the X- values as they stand (not yet decoded)
};

struct Layout
{
    // The calendars that hold events libical must read: each with its own properties,
    // its other components (time zones) and those events, in file order.
    std::string rest;
    size_t slow = 0;             // events in `rest`
    int deepest = 0;             // levels of components inside the deepest calendar's own
};

// Reads `text` (UTF-8, lines ended by CR LF or LF, folded lines allowed) and hands every
// VEVENT, in file order, to `event`: what it holds when it is plain (to be taken over), null
// when libical must read it from `rest`. False when the form of the file is anything but
// plain (lines outside a calendar, BEGIN/END that do not pair, control characters, empty
// lines, ...): then libical reads the whole text, and what `event` was handed is void.
bool scan(const std::string& text, Layout* out, const std::function<void(Plain*)>& event);

} // namespace agdICalScan

#endif
