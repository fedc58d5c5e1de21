/*
 * Turns a start text in the strict form "dd.mm.yyyy hh:mm" into its sort number from the digits
 * alone, after checking the separators, digits and calendar ranges; any failed check gives false.
 */
#include "appointments/data/sort_key.h"

namespace {

bool digits(const char* p, int n, int* value)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + (p[i] - '0');
    }
    *value = v;
    return true;
}

int daysIn(int month, int year)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Leap years are those divisible by 4 except centuries not divisible by 400, so 2000 has 29
    // February and 1900 does not.
    if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)))
        return 29;
    return days[month - 1];
}

} // namespace

bool agdStrictKey(const char* t, size_t len, unsigned* key)
{
    if (len < 16 || t[2] != '.' || t[5] != '.' || t[10] != ' ' || t[13] != ':')
        return false;
    int d, m, y, h, mi;
    if (!digits(t, 2, &d) || !digits(t + 3, 2, &m) || !digits(t + 6, 4, &y)
        || !digits(t + 11, 2, &h) || !digits(t + 14, 2, &mi))
        return false;
    // Once these checks pass, "31.12.2026 09:30" gives 26*10000000 + 11*500000 + 31*10000 + 930 =
    // 265810930; only the year's last two digits count.
    if (y < 1000 || m < 1 || m > 12 || d < 1 || d > daysIn(m, y) || h > 23 || mi > 59)
        return false;
    *key = (unsigned)(y % 100) * 10000000u + (unsigned)(m - 1) * 500000u + (unsigned)d * 10000u
           + (unsigned)h * 100u + (unsigned)mi;
    return true;
}
