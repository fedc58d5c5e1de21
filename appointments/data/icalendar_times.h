// agdICalTimes: the times of an iCalendar file as wall times of Europe/Berlin: the zone a
// TZID names (the file's own, the system's, Outlook's Windows names), the conversion, days.
#ifndef ZK_APPOINTMENTS_DATA_ICALENDAR_TIMES_H
#define ZK_APPOINTMENTS_DATA_ICALENDAR_TIMES_H

#include "appointments/data/date_text.h"

#include <libical/ical.h>

#include <string>
#include <string_view>

namespace agdICalTimes
{

// A wall time in Europe/Berlin (or a date, for all-day events).
struct Moment
{
    bool ok = false;
    bool date = false;
    agdStartParts p;

    unsigned key() const { return agdKeyOf(p.year, p.month, p.day, p.hour, p.minute); }
    std::string text() const { return agdStartText(p.year, p.month, p.day, p.hour, p.minute); }
    // Tells instances apart: "YYYYMMDD" for a date, "YYYYMMDDTHHMM" for a time.
    std::string id() const;
};

// The program's zone, Europe/Berlin, as libical knows it.
icaltimezone* berlin();
// The zone a TZID names: the calendar's own VTIMEZONE first, then the system's zone of
// that location (also at the end of a prefixed TZID such as "/mozilla.org/.../Europe/Berlin"),
// then the Windows names. Null: the time is taken as it stands (floating).
icaltimezone* zoneNamed(const char* tzid, icalcomponent* cal);
// The time of a property with the zone its TZID names.
icaltimetype zoned(icalproperty* prop, icaltimetype t, icalcomponent* cal);
// `t` as a wall time in Europe/Berlin (a date stays a date).
Moment wall(icaltimetype t);
// `m` moved on by `days` calendar days.
Moment dayAfter(Moment m, int days);
// Whether the start text `text` names the minute of `m`.
bool sameMinute(std::string_view text, const Moment& m);

} // namespace agdICalTimes

#endif
