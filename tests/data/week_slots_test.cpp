#include "appointments/data/week_slots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WeekSlots, TimeRowsOfTheWorkingDay)
{
    using Minutes = std::vector<int>;
    const struct {
        int start, end, slot;
        size_t rows;
        int first, last;
    } cases[] = {
        {7 * 60, 20 * 60, 60, 14, 7 * 60, 20 * 60},    // the day end is a row itself
        {7 * 60, 20 * 60, 15, 53, 7 * 60, 20 * 60},
        {8 * 60 + 15, 20 * 60, 60, 12, 8 * 60 + 15, 19 * 60 + 15},
        {20 * 60, 7 * 60, 60, 0, 0, 0},                // end before start: no time rows
        {7 * 60, 7 * 60, 60, 1, 7 * 60, 7 * 60},
    };
    for (const auto& c : cases) {
        const Minutes rows = agdSlotStarts(c.start, c.end, c.slot);
        ASSERT_EQ(rows.size(), c.rows) << c.start << "-" << c.end << "/" << c.slot;
        if (!rows.empty()) {
            EXPECT_EQ(rows.front(), c.first);
            EXPECT_EQ(rows.back(), c.last);
        }
    }
    // A length of 0 stored by hand cannot make the rows endless.
    EXPECT_EQ(agdSlotStarts(0, 10, 0).size(), 11u);
}

TEST(WeekSlots, BoundsOfAWeekAcrossAMonthAndAYear)
{
    agdStartParts monday;
    monday.year = 2029;
    monday.month = 12;
    monday.day = 31;
    wxArrayString bounds;
    const std::vector<int> rows = agdSlotStarts(23 * 60, 23 * 60 + 30, 60);
    EXPECT_EQ(agdWeekBounds(monday, rows, 23 * 60, 60, &bounds), 3);
    ASSERT_EQ(bounds.GetCount(), 7u * 3 + 1);
    // Monday 31.12.2029: früher from 00:00, the 23:00 row, später from 24:00 (still the
    // same day's key, before the next day's first minute).
    EXPECT_EQ(bounds[0], "295810000");
    EXPECT_EQ(bounds[1], "295812300");
    EXPECT_EQ(bounds[2], "295812400");
    EXPECT_EQ(bounds[3], "300010000");   // Tuesday 01.01.2030
    EXPECT_EQ(bounds[18], "300060000");  // Sunday 06.01.2030
    EXPECT_EQ(bounds[21], "300070000");  // up to Monday's first minute
    for (size_t i = 1; i < bounds.GetCount(); ++i)
        EXPECT_LT(bounds[i - 1], bounds[i]) << i;

    // No time rows: "später" begins at the day start.
    wxArrayString none;
    EXPECT_EQ(agdWeekBounds(monday, agdSlotStarts(20 * 60, 7 * 60, 60), 20 * 60, 60, &none), 2);
    EXPECT_EQ(none[1], "295812000");
}

} // namespace
