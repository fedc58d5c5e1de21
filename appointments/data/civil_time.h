// Civil: dates and times on the wall clock as the free-time arithmetic counts them.
#ifndef ZK_APPOINTMENTS_DATA_CIVIL_TIME_H
#define ZK_APPOINTMENTS_DATA_CIVIL_TIME_H

#include <wx/string.h>

#include <cstddef>

// A date and time on the wall clock; the free-interval arithmetic needs no time zone.
// Its stamp orders date-times as time does (yyyymmddhhmm as a number).
struct Civil
{
    int y, m, d, h, mi;
    long long stamp() const { return (((y * 100LL + m) * 100 + d) * 100 + h) * 100 + mi; }
    Civil at(int minuteOfDay) const { return Civil{y, m, d, minuteOfDay / 60, minuteOfDay % 60}; }
    static Civil of(long long s)
    {
        Civil c;
        c.mi = (int)(s % 100);
        c.h = (int)(s / 100 % 100);
        c.d = (int)(s / 10000 % 100);
        c.m = (int)(s / 1000000 % 100);
        c.y = (int)(s / 100000000);
        return c;
    }
};

// The day after `c`, same time.
Civil nextDay(Civil c);
// The stamp of a start or end text in the strict form (its first 16 bytes).
bool stampOf(const char* t, size_t n, long long* stamp);
// The stamp that the digits at the fixed places of "dd.mm.yyyy hh:mm" spell, unchecked:
// equal to stampOf's for every text that stampOf accepts, so it may pass a line over
// that cannot matter before the line is looked at closely.
long long rawStamp(const char* t);
// A start text read as stGetDate reads it; false where that leaves no valid date-time.
bool civilOf(const wxString& text, Civil* c);
// `c` as a start text.
wxString civilText(const Civil& c);

#endif
