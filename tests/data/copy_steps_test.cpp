/*
 * Tests the two steps of copying an appointment. addTime moves one start text on by a day, a week
 * or a month and writes the target only when it succeeds. copyStrings turns one record into a run
 * of lines, each a step later than the one before. The expected texts show that the time of day is
 * kept and that a month step cuts the day back to the end of a shorter month.
 */
#include "appointments/data/copy_steps.h"
#include "support/appointment_file_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CopySteps, CalendarStepsKeepTheTimeOfDay)
{
    const struct {
        const char* from;
        tsx step;
        const char* to;
    } cases[] = {
        {"14.03.2024 10:00", tsxDay, "15.03.2024 10:00"},
        {"14.03.2024 10:00", tsxWeek, "21.03.2024 10:00"},
        {"31.12.2024 23:30", tsxDay, "01.01.2025 23:30"},
        {"26.02.2024 08:00", tsxWeek, "04.03.2024 08:00"},
        {"31.01.2024 10:00", tsxMonth, "29.02.2024 10:00"},   // leap year
        {"31.01.2025 10:00", tsxMonth, "28.02.2025 10:00"},
        {"29.02.2024 10:00", tsxMonth, "29.03.2024 10:00"},
        {"15.12.2026 09:30", tsxMonth, "15.01.2027 09:30"},
        // Summer time starts on 31.03.2024 at 02:00 in Berlin: the wall clock counts.
        {"30.03.2024 02:30", tsxDay, "31.03.2024 02:30"},
        {"27.10.2024 02:30", tsxWeek, "03.11.2024 02:30"},
        {"5.3.2026 9:07", tsxDay, "06.03.2026 09:07"},        // a short form the calendar reads
    };
    for (const auto& c : cases) {
        // out starts with a value no case expects, so a call that reports success without writing
        // anything fails the comparison.
        wxString out = "unchanged";
        EXPECT_TRUE(addTime(c.from, out, c.step)) << c.from;
        EXPECT_EQ(out, c.to) << c.from << " step " << c.step;
    }
    // In place, and refusals that leave the target alone.
    wxString same = "31.01.2024 10:00";
    // Source and target are one object here, and the stepped result must still come out right.
    ASSERT_TRUE(addTime(same, same, tsxMonth));
    EXPECT_EQ(same, "29.02.2024 10:00");
    // An empty text, a text without a date and a day the month lacks are all refused, and out
    // keeps its old value each time.
    for (const char* bad : {"", "Termin", "31.02.2026 10:00"}) {
        wxString out = "unchanged";
        EXPECT_FALSE(addTime(bad, out, tsxDay)) << bad;
        EXPECT_EQ(out, "unchanged");
    }
}

// A record with a remark, which every copy must keep.
wxArrayString appointment(const wxString& von, const wxString& bis, const wxString& subject)
{
    wxArrayString r = zkRecord(von, bis, subject);
    // Index 10 gets a remark with a non-ASCII letter, so the expected lines also check that every
    // copy keeps that field and its characters.
    r[10] = L"Raum \u00d6";
    return r;
}

std::vector<std::string> lines(const wxArrayString& a)
{
    // Converts each line to UTF-8 bytes, so that whole runs compare as std::string vectors.
    std::vector<std::string> out;
    for (const wxString& s : a)
        out.push_back(std::string(s.utf8_str()));
    return out;
}

TEST(CopySteps, LinesOfTheCopies)
{
    using Lines = std::vector<std::string>;
    // Everything after the subject in each expected line: the empty fields between, the remark
    // from appointment(), a closing separator and CR LF.
    const std::string tail = ";;;;;;;;Raum \xc3\x96;\r\n";
    const struct {
        const char* von;
        const char* bis;
        const char* subject;
        tsx step;
        int count;
        Lines expected;
    } cases[] = {
        {"15.03.2024 10:00", "15.03.2024 11:00", "Zahnarzt", tsxDay, 3,
         {"15.03.2024 10:00;15.03.2024 11:00;Zahnarzt" + tail,
          "16.03.2024 10:00;16.03.2024 11:00;Zahnarzt" + tail,
          "17.03.2024 10:00;17.03.2024 11:00;Zahnarzt" + tail}},
        // A day cut back to the month's end stays cut back; the end may lie on another day.
        {"31.01.2024 23:30", "01.02.2024 00:30", "Nacht", tsxMonth, 3,
         {"31.01.2024 23:30;01.02.2024 00:30;Nacht" + tail,
          "29.02.2024 23:30;01.03.2024 00:30;Nacht" + tail,
          "29.03.2024 23:30;01.04.2024 00:30;Nacht" + tail}},
        // The separator in a field is quoted in every line.
        {"15.03.2024 10:00", "15.03.2024 11:00", "Meier; Sohn", tsxWeek, 2,
         {"15.03.2024 10:00;15.03.2024 11:00;\"Meier; Sohn\"" + tail,
          "22.03.2024 10:00;22.03.2024 11:00;\"Meier; Sohn\"" + tail}},
        {"15.03.2024 10:00", "15.03.2024 11:00", "Einmal", tsxWeek, 1,
         {"15.03.2024 10:00;15.03.2024 11:00;Einmal" + tail}},
    };
    for (const auto& c : cases) {
        wxArrayString out;
        // copyStrings returns the number of lines it wrote, and the first line is the record
        // itself, so a count of 1 yields only the original.
        EXPECT_EQ(copyStrings(appointment(c.von, c.bis, wxString::FromUTF8(c.subject)), c.step,
                              c.count, ';', &out),
                  c.count);
        EXPECT_EQ(lines(out), c.expected) << c.subject;
    }
    wxArrayString out;
    wxArrayString one;
    one.Add("15.03.2024 10:00");
    // A record of a start text alone gives no copies: the call returns 0 and adds nothing.
    EXPECT_EQ(copyStrings(one, tsxDay, 3, ';', &out), 0);
    EXPECT_TRUE(out.IsEmpty());
}

} // namespace
