/*
 * Turns iCalendar times into wall times of the program's zone. zoneNamed resolves a TZID through
 * the calendar's VTIMEZONEs, libical's built-in zones, slash-separated suffixes and a table of
 * Windows names. zoned attaches that zone to a property's time, or leaves the time floating. wall
 * converts the result into a Moment; dayAfter and sameMinute then work on Moment fields alone,
 * without libical.
 */
#include "appointments/data/icalendar_times.h"

#include "appointments/data/icalendar_fields.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace agdICalTimes
{

std::string Moment::id() const
{
    // The all-day form gives "20240305" and the timed form gives "20240305T1430" for the same day
    // at 14:30.
    char buf[32];
    if (date)
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", p.year, p.month, p.day);
    else
        std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d", p.year, p.month, p.day, p.hour,
                      p.minute);
    return buf;
}

icaltimezone* berlin()
{
    // The zone is looked up once, on the first call, and shared by every later call. It is null
    // when libical has no built-in zone of that name, which wall checks before converting.
    static icaltimezone* zone = icaltimezone_get_builtin_timezone(agdICalFields::zone);
    return zone;
}

namespace {

// The zones Outlook names after Windows and may send without their VTIMEZONE.
const struct
{
    const char* windows;
    // The name asked of libical's built-in list; "UTC" is mapped to libical's UTC zone instead of
    // being looked up.
    const char* location;
} stWindowsZones[] = {
    {"W. Europe Standard Time", "Europe/Berlin"},
    {"Central Europe Standard Time", "Europe/Budapest"},
    {"Central European Standard Time", "Europe/Warsaw"},
    {"Romance Standard Time", "Europe/Paris"},
    {"GMT Standard Time", "Europe/London"},
    {"E. Europe Standard Time", "Europe/Chisinau"},
    {"FLE Standard Time", "Europe/Kiev"},
    {"Eastern Standard Time", "America/New_York"},
    {"Pacific Standard Time", "America/Los_Angeles"},
    {"UTC", "UTC"},
};

} // namespace

icaltimezone* zoneNamed(const char* tzid, icalcomponent* cal)
{
    // A missing or empty TZID gives null, so the time stays floating.
    if (!tzid || !*tzid)
        return nullptr;
    // A VTIMEZONE in the file itself wins over any built-in zone of the same name.
    if (cal)
        if (icaltimezone* z = icalcomponent_get_timezone(cal, tzid))
            return z;
    if (strcasecmp(tzid, "UTC") == 0 || strcasecmp(tzid, "GMT") == 0)
        return icaltimezone_get_utc_timezone();
    if (icaltimezone* z = icaltimezone_get_builtin_timezone(tzid))
        return z;
    // Each suffix after a '/' is tried from the left: "/a/b/Europe/Berlin" asks for
    // "a/b/Europe/Berlin", then "b/Europe/Berlin", then "Europe/Berlin". A trailing '/' is
    // skipped.
    for (const char* p = tzid; *p; ++p)
        if (*p == '/' && p[1])
            if (icaltimezone* z = icaltimezone_get_builtin_timezone(p + 1))
                return z;
    // Windows names match only as a whole, ignoring case.
    for (const auto& w : stWindowsZones)
        if (strcasecmp(tzid, w.windows) == 0)
            return strcmp(w.location, "UTC") == 0 ? icaltimezone_get_utc_timezone()
                                                  : icaltimezone_get_builtin_timezone(w.location);
    return nullptr;
}

icaltimetype zoned(icalproperty* prop, icaltimetype t, icalcomponent* cal)
{
    // Null times, dates and UTC times have no TZID to resolve, so they are returned unchanged.
    if (icaltime_is_null_time(t) || t.is_date || icaltime_is_utc(t))
        return t;
    icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
    // The file's own zone: the wall time as it stands (also one the clocks skip, 02:30 on
    // the last Sunday of March, which a conversion would move).
    const size_t n = tzid ? std::strlen(tzid) : 0;
    // This matches when the TZID ends in the 13 characters compared and is either exactly that
    // name or has them right after a '/'.
    if (n >= 13 && std::strcmp(tzid + n - 13, agdICalFields::zone) == 0
        && (n == 13 || tzid[n - 14] == '/')) {
        t.zone = nullptr;
        return t;
    }
    // A TZID that no zone answers to leaves the time floating instead of failing.
    icaltimezone* zone = tzid ? zoneNamed(tzid, cal) : nullptr;
    if (zone)
        icaltime_set_timezone(&t, zone);
    else
        t.zone = nullptr;
    return t;
}

Moment wall(icaltimetype t)
{
    Moment m;
    // Null or invalid input gives the default Moment, with ok false.
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return m;
    // Dates and floating times are kept as written; only times that carry a zone are converted.
    if (!t.is_date && t.zone && berlin())
        t = icaltime_convert_to_zone(t, berlin());
    // ok also rejects days past the month's end, such as the 31st of April.
    m.ok = t.year > 0 && t.month >= 1 && t.month <= 12 && t.day >= 1
           && t.day <= agdDaysInMonth(t.month, t.year);
    m.date = t.is_date;
    m.p.year = t.year;
    m.p.month = t.month;
    m.p.day = t.day;
    // Dates get midnight, so their key and text come out at 00:00.
    m.p.hour = t.is_date ? 0 : t.hour;
    m.p.minute = t.is_date ? 0 : t.minute;
    return m;
}

Moment dayAfter(Moment m, int days)
{
    // Steps one day at a time, so zero or negative `days` leaves `m` unchanged. Example: 31
    // December plus one gives 1 January of the next year.
    for (int i = 0; i < days; ++i)
        if (++m.p.day > agdDaysInMonth(m.p.month, m.p.year)) {
            m.p.day = 1;
            if (++m.p.month > 12) {
                m.p.month = 1;
                ++m.p.year;
            }
        }
    return m;
}

bool sameMinute(std::string_view text, const Moment& m)
{
    agdStartParts p;
    // Seconds are not compared, and neither is whether `m` is a date.
    return agdStrictParts(text.data(), text.size(), &p) && p.year == m.p.year
           && p.month == m.p.month && p.day == m.p.day && p.hour == m.p.hour
           && p.minute == m.p.minute;
}

} // namespace agdICalTimes
