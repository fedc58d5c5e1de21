/*
 * Tests the date texts of the appointment files. It covers the sort key that agdSortNumber
 * computes from a "dd.mm.yyyy hh:mm" start, and the day keys and texts built from a wxDateTime. It
 * also covers the parsers, which trim their input and keep the old value on failure, the column
 * table with the file header, and the free intervals. BerlinTime repeats the key, text and
 * interval checks under a zone with summer time, where keys must follow the wall clock.
 */
#include "appointments/data/date_text.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

namespace {

TEST(SortKey, KeysOfStartTexts)
{
    // A key is (year % 100) * 10000000 + month * 500000 + day * 10000 + hour * 100 + minute,
    // counting January as month 0. For "15.03.2024 14:05" that is 240000000 + 1000000 + 150000 +
    // 1405 = 241151405. The day part is at most 312359, below one month step, and the month part
    // at most 5812359, below one year step. Text that names no real minute gives 0.
    const struct {
        const char* text;
        unsigned key;
    } cases[] = {
        {"01.01.2010 00:00", 100010000u},
        {"31.12.2099 23:59", 995812359u},
        {"31.12.2009 23:59", 95812359u},          // eight digits: sorts after 2010..2094
        {"15.03.2024 14:05", 241151405u},
        {"14.12.2026 09:30", 265640930u},
        {"29.02.2024 12:00", 240791200u},
        {"14.12.2126 09:30", 265640930u},         // the century is lost
        {"14.12.2026 09:30 Zahnarzt", 265640930u}, // text after the start is ignored
        {"5.3.2026 9:07", 261050907u},            // short forms the calendar accepts
        {"14.12.26 09:30", 265640930u},
        {"31.02.2026 10:00", 0u},                 // no such day
        {"29.02.2025 10:00", 0u},
        {"29.02.2000 00:00", 790000u},            // every 400 years a leap year
        {"29.02.2100 10:00", 0u},                 // a century is none
        {"14.12.2026 24:00", 0u},
        {"", 0u},
        {"Termin", 0u},
        {" 14.12.2026 09:30", 0u},
    };
    // agdTFu is built on an empty text; only its sortNumber is used here.
    agdTFu fu(wxString{});
    for (const auto& c : cases)
        EXPECT_EQ(fu.sortNumber(wxString::FromUTF8(c.text)), c.key) << c.text;
}

// Keys computed from the digits must agree with the calendar's reading of the text.
TEST(SortKey, AgreesWithCalendarOverManyDates)
{
    // The fixed seed makes the 3000 dates, spread over about a hundred years from 2000, the same
    // on every run.
    std::mt19937 rng(7);
    const wxDateTime base(1, wxDateTime::Jan, 2000, 0, 0);
    for (int i = 0; i < 3000; ++i) {
        const wxDateTime dt = base + wxTimeSpan::Minutes(rng() % (100LL * 366 * 24 * 60));
        const wxDateTime::Tm tm = dt.GetTm();
        // wxDateTime::Tm counts months from 0, just as the key does, so this is the key formula
        // applied directly to the calendar's fields.
        const unsigned expect = (unsigned)(tm.year % 100) * 10000000u + tm.mon * 500000u
                                + tm.mday * 10000u + tm.hour * 100u + tm.min;
        ASSERT_EQ(agdSortNumber(strTi(dt)), expect) << strTi(dt);
    }
}

TEST(SortKey, DayKeysAndKeyOfLine)
{
    wxString out;
    const wxDateTime day(14, wxDateTime::Dec, 2026, 15, 45);
    // false gives the key of the day's 00:00 and true the key of its 23:59, whatever time the
    // wxDateTime holds. For 14.12.2026 15:45 these are 265640000 and 265642359.
    getSorStr(out, day, false);
    EXPECT_EQ(out, "265640000");
    getSorStr(out, day, true);
    EXPECT_EQ(out, "265642359");
    EXPECT_EQ(getSorStr(wxString("15.03.2024 14:05")), "241151405");

    agdTFile file{wxString{}};
    // The key comes from the start field at the front of the line; a line holding only a start
    // works as well.
    file.getSorStrOfLine(out, "14.12.2026 09:30;14.12.2026 10:00;Zahnarzt;\r\n", ';');
    EXPECT_EQ(out, "265640930");
    file.getSorStrOfLine(out, "01.01.2010 00:00", ';');
    EXPECT_EQ(out, "100010000");
}

TEST(DateText, ParsersTrimAndKeepValueOnFailure)
{
    const wxDateTime before(1, wxDateTime::Jan, 2012, 8, 15);
    // Empty, blank and non-date texts must leave dt unchanged in both parsers. stGetDate reports
    // nothing, so only its effect on dt is checked.
    for (const char* bad : {"", "   ", "\t", "x"}) {
        wxDateTime dt = before;
        wxString text(bad);
        EXPECT_FALSE(stGetTime(dt, text)) << bad;
        EXPECT_EQ(dt, before);
        stGetDate(dt, text);
        EXPECT_EQ(dt, before);
    }
    wxDateTime dt = before;
    // stGetTime trims its text argument in place, which the check on time after the call relies
    // on.
    wxString time("07:30  ");
    EXPECT_TRUE(stGetTime(dt, time));
    EXPECT_EQ(time, "07:30");
    EXPECT_EQ(dt.GetHour(), 7);
    EXPECT_EQ(dt.GetMinute(), 30);

    // stGetDate trims the trailing blank and CR LF from the text, yet reads only the start.
    wxString start("14.12.2026 09:30 und mehr \r\n");
    stGetDate(dt, start);
    EXPECT_EQ(start, "14.12.2026 09:30 und mehr");
    EXPECT_EQ(strTi(dt), "14.12.2026 09:30");
    EXPECT_EQ(strTi(wxDateTime(5, wxDateTime::Mar, 2026, 14, 7)), "05.03.2026 14:07");
}

TEST(DateText, MonthLengthsAndTextsFromParts)
{
    const struct {
        int month, year, days;
    } months[] = {{1, 2026, 31}, {2, 2026, 28}, {2, 2024, 29}, {2, 2000, 29}, {2, 2100, 28},
                  {4, 2026, 30}, {12, 2026, 31}};
    // Months count from 1 here. The 2000 and 2100 rows check the century rule: 2000 is a leap
    // year, 2100 is not.
    for (const auto& m : months)
        EXPECT_EQ(agdDaysInMonth(m.month, m.year), m.days) << m.month << "." << m.year;

    // agdStartText pads each part to two digits. agdKeyOf, given a 1-based month, yields the same
    // key as the text, and agdDayText of an invalid date is empty.
    EXPECT_EQ(agdStartText(2026, 3, 5, 9, 7), "05.03.2026 09:07");
    EXPECT_EQ(agdKeyOf(2026, 12, 14, 9, 30), agdSortNumber("14.12.2026 09:30"));
    const wxDateTime day(14, wxDateTime::Dec, 2026, 15, 45);
    EXPECT_EQ(agdDayText(day, false), "14.12.2026 00:00");
    EXPECT_EQ(agdDayText(day, true), "14.12.2026 23:59");
    EXPECT_EQ(agdDayText(wxDefaultDateTime, false), "");

    // The dialogs read a start as the file's texts are read: later text is ignored.
    wxDateTime dt = day;
    EXPECT_TRUE(agdParseStart("05.03.2026 14:07 Zahnarzt", dt));
    EXPECT_EQ(strTi(dt), "05.03.2026 14:07");
    for (const char* bad : {"", "05.03.2026", "31.02.2026 10:00", "Termin"}) {
        dt = day;
        EXPECT_FALSE(agdParseStart(bad, dt)) << bad;
        EXPECT_EQ(dt, day) << bad;
    }
}

TEST(ColumnTable, NamesKindsWidthsAndHeader)
{
    const char* names[] = {"von", "bis", "Termin", "betrifft", "Sy.", "wo", "Ort", "PLZ",
                           "Stra\xc3\x9f" "e", "Land", "Bemerkung"};
    const short widths[] = {100, 100, 140, 120, 30, 100, 150, 60, 150, 150, 300};
    // The first two columns have kind 3 and all the others 0. One entry past agdTFieldCount ends
    // the table with an empty name.
    for (int i = 0; i < agdTFieldCount; ++i) {
        EXPECT_EQ(stTLiob[i].name, wxString::FromUTF8(names[i]));
        EXPECT_EQ(stTLiob[i].kind, i < 2 ? 3 : 0);
        EXPECT_EQ(stTLiob[i].width, widths[i]);
    }
    EXPECT_TRUE(stTLiob[agdTFieldCount].name.empty());
    EXPECT_EQ(agdTFu(wxString{}).columns, stTLiob);

    std::string hd;
    // writeHd writes "TNB" first, then each column name followed by the separator, and ends the
    // line with CR LF.
    agdTFile::writeHd(&hd, ';');
    EXPECT_EQ(hd, "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;Bemerkung;\r\n");
}

// The date code under a zone with summer time: keys come from the wall clock, also on the
// days the clock is set forward (29.03.2026: 02:00 to 03:00) and back (25.10.2026).
class BerlinTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old TZ value, or the fact that it was unset, is kept so that TearDown can restore
        // the zone for the tests that follow.
        const char* tz = getenv("TZ");
        hadZone = tz != nullptr;
        if (hadZone)
            oldZone = tz;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        time_t july = 1782900000; // 1 July 2026
        struct tm local;
        // If July shows no summer time, the zone data is missing and the checks would prove
        // nothing, so the test is skipped.
        if (!localtime_r(&july, &local) || local.tm_isdst <= 0)
            GTEST_SKIP() << "no zone data for Europe/Berlin";
    }
    void TearDown() override
    {
        if (hadZone)
            setenv("TZ", oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        // tzset makes the C library read TZ again; without it the restored value would not take
        // effect.
        tzset();
    }

    bool hadZone = false;
    std::string oldZone;
};

TEST_F(BerlinTime, KeysAndTextsFollowTheWallClock)
{
    const struct {
        const char* text;
        unsigned key;
    } cases[] = {
        {"29.03.2026 01:59", 261290159u},
        {"29.03.2026 02:30", 261290230u}, // an hour the clock skips
        {"29.03.2026 03:00", 261290300u},
        {"25.10.2026 02:30", 264750230u}, // an hour the clock shows twice
        {"25.10.2026 23:59", 264752359u},
    };
    // Each text gives the key of its digits, including 02:30 on 29.03, which the clock never
    // shows, and the 02:30 that occurs twice in October.
    for (const auto& c : cases) {
        EXPECT_EQ(agdSortNumber(c.text), c.key) << c.text;
        EXPECT_EQ(agdStartYear(c.text), 2026) << c.text;
    }
    wxString out;
    // Day 29 is taken in March and day 30 in October. Each day's keys must match the keys of the
    // texts agdDayText gives for it.
    for (int day : {29, 30}) {
        const wxDateTime d(day, day == 29 ? wxDateTime::Mar : wxDateTime::Oct, 2026);
        getSorStr(out, d, false);
        EXPECT_EQ(out, wxString::Format("%u", agdSortNumber(agdDayText(d, false))));
        getSorStr(out, d, true);
        EXPECT_EQ(out, wxString::Format("%u", agdSortNumber(agdDayText(d, true))));
    }
    getSorStr(out, wxDateTime(25, wxDateTime::Oct, 2026, 23, 0), true);
    EXPECT_EQ(out, "264752359");
    EXPECT_EQ(strTi(wxDateTime(29, wxDateTime::Mar, 2026, 3, 30)), "29.03.2026 03:30");
    wxDateTime dt;
    wxString text("25.10.2026 01:15");
    stGetDate(dt, text);
    EXPECT_EQ(strTi(dt), "25.10.2026 01:15");
    text = "07:30";
    ASSERT_TRUE(stGetTime(dt, text));
    EXPECT_EQ(dt.GetHour(), 7);
}

// Every minute a clock shows maps to the key of its text, around both changes of the year.
TEST_F(BerlinTime, KeysAgreeWithTheCalendarAroundTheChanges)
{
    for (const wxDateTime& from : {wxDateTime(28, wxDateTime::Mar, 2026, 22, 0),
                                   wxDateTime(24, wxDateTime::Oct, 2026, 22, 0)}) {
        // Starting at 22:00 the evening before, eight hours in 7-minute steps cover the whole
        // night of each change, 69 samples in all.
        for (int m = 0; m < 8 * 60; m += 7) {
            const wxDateTime dt = from + wxTimeSpan::Minutes(m);
            const wxDateTime::Tm tm = dt.GetTm();
            const unsigned expect = (unsigned)(tm.year % 100) * 10000000u + tm.mon * 500000u
                                    + tm.mday * 10000u + tm.hour * 100u + tm.min;
            ASSERT_EQ(agdSortNumber(strTi(dt)), expect) << strTi(dt);
        }
    }
}

// Free time is counted on the wall clock: a working day of 07:00 to 20:00 is the same on
// the days the clock changes.
TEST_F(BerlinTime, FreeIntervalsOnTheDaysTheClockChanges)
{
    // getFTArray returns the number of free intervals and fills out with each start and end joined
    // by a tab. Here each day gives 07:00 to 20:00, and the last interval is cut at the end of the
    // range, 08:00 on 26.10.
    agdTFile file{wxString{}};
    wxArrayString out;
    EXPECT_EQ(file.getFTArray(&out, "28.03.2026 00:00", "30.03.2026 00:00", ';'), 2);
    ASSERT_EQ(out.GetCount(), 2u);
    EXPECT_EQ(out[0], "28.03.2026 07:00\t28.03.2026 20:00");
    EXPECT_EQ(out[1], "29.03.2026 07:00\t29.03.2026 20:00");
    EXPECT_EQ(file.getFTArray(&out, "25.10.2026 01:00", "26.10.2026 08:00", ';'), 2);
    EXPECT_EQ(out[0], "25.10.2026 07:00\t25.10.2026 20:00");
    EXPECT_EQ(out[1], "26.10.2026 07:00\t26.10.2026 08:00");
}

} // namespace
