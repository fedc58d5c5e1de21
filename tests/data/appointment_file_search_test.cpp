// The halving search of the appointment file at work: a line that holds no appointment
// between two appointments of a day hides neither of them from any query nor from an
// update; every probe of the search, asked for keys just before, at and after it; the
// free-slot finder on an empty calendar and with an appointment that runs into its range.
#include "appointments/data/file_cache.h"
#include "appointments/data/date_text.h"
#include "base/rows_in_memory.h"
#include "support/appointment_file_fixture.h"

#include <chrono>
#include <thread>

namespace {

using TSearch = ZkTFileTest;

const std::string breakfast =
    "265640800;14.12.2026 08:00;14.12.2026 08:30;Fr\xc3\xbchst\xc3\xbc" "ck;;;;;;;;;\r\n";
const std::string dentist = "265641400;14.12.2026 14:00;14.12.2026 15:00;Zahnarzt;;;;;;;;;\r\n";
// Appointments of the days around, so that the search has lines to halve.
std::string around(int firstDay, int lastDay)
{
    std::string out;
    for (int d = firstDay; d <= lastDay; ++d)
        for (int h = 9; h <= 17; h += 4) {
            char line[128];
            snprintf(line, sizeof line, "2656%02d%02d00;%02d.12.2026 %02d:00;%02d.12.2026 %02d:30;T%d;;;;;;;;;\r\n",
                     d, h, d, h, d, h, d);
            out += line;
        }
    return out;
}

// Lines that a spreadsheet or a hand edit leaves, none of them an appointment.
const struct {
    const char* name;
    std::string line;
} damagedLines[] = {
    {"blank line", "\r\n"},
    {"two blanks", "  \r\n"},
    {"only separators", ";;;;;;;;;;;;\r\n"},
    {"NUL bytes", std::string("\0\0\0\0", 4) + "\r\n"},
    {"key 0", "0;01.01.2026 08:00;01.01.2026 09:00;Null;;;;;;;;;\r\n"},
    {"text", "Notiz: Zahnarzt anrufen\r\n"},
    {"lone CR", "\r"},
};

std::vector<wxString> subjects(const agdRowsInMemory& rows)
{
    std::vector<wxString> out;
    for (long r = 0; r < rows.rowCount(); ++r)
        out.push_back(rows.getCell(r, 2));
    return out;
}

// "08:00 Frühstück", a damaged line, "14:00 Zahnarzt": the day list, the week grid, the
// appointment of a key and the finder show both, read in pieces and from the shared copy.
TEST_F(TSearch, DamagedLineBetweenTwoAppointmentsHidesNeither)
{
    const wxString breakfastText = wxString::FromUTF8("Fr\xc3\xbchst\xc3\xbc" "ck");
    for (const auto& d : damagedLines) {
        SCOPED_TRACE(d.name);
        writeCsv(withHeader(around(1, 13) + breakfast + d.line + dentist + around(15, 28)));
        for (bool copy : {false, true}) {
            agdTFileCache::drop();
            if (copy) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ASSERT_TRUE(agdTFileCache::whole(csv));
            }
            agdRowsInMemory day(11);
            tfile->readTeLi("265640000", "265642359", &day, ';');
            EXPECT_EQ(subjects(day), (std::vector<wxString>{breakfastText, "Zahnarzt"}));

            wxArrayString slots;
            for (const char* k : {"265640700", "265641200", "265642000"})
                slots.Add(k);
            EXPECT_EQ(tfile->readTeWDay(&slots, ';'), 2);
            EXPECT_EQ(slots[0], "08:00 " + breakfastText);
            EXPECT_EQ(slots[1], "14:00 Zahnarzt");

            wxArrayString one;
            ASSERT_TRUE(tfile->treadOneT("265640800", &one, ';'));
            EXPECT_EQ(one[2], breakfastText);
            ASSERT_TRUE(tfile->treadOneT("265640801", &one, ';'));
            EXPECT_EQ(one[2], "Zahnarzt");

            agdRowsInMemory free(3), appts(5);
            tfile->readFTAndTeLi("14.12.2026 00:00", "15.12.2026 00:00", &free, &appts, ';');
            EXPECT_EQ(subjects(appts), (std::vector<wxString>{breakfastText, "Zahnarzt"}));
        }
    }
}

// An update after a damaged line replaces the line of its own key and no neighbour, a new
// appointment goes to its place, a delete takes only its key; each reads back under its
// own key. The damaged line stays unless it was empty.
TEST_F(TSearch, UpdatesAfterADamagedLineKeepToTheirKeys)
{
    for (const auto& d : damagedLines) {
        SCOPED_TRACE(d.name);
        // The damaged line before the appointment it must not be taken for.
        writeCsv(withHeader(d.line + breakfast + dentist));
        ASSERT_TRUE(zkDone(save(record("14.12.2026 08:00", "14.12.2026 09:00", "Brunch"))));
        ASSERT_TRUE(zkDone(save(record("14.12.2026 10:00", "14.12.2026 11:00", "Neu"))));
        ASSERT_TRUE(zkDone(tfile->delTeM("265641400", false, ';')));
        agdRowsInMemory day(11);
        tfile->readTeLi("265640000", "265642359", &day, ';');
        EXPECT_EQ(subjects(day), (std::vector<wxString>{"Brunch", "Neu"}));
        wxArrayString one;
        ASSERT_TRUE(tfile->treadOneT("265640800", &one, ';'));
        EXPECT_EQ(one[2], "Brunch");
        ASSERT_TRUE(tfile->treadOneT("265641000", &one, ';'));
        EXPECT_EQ(one[2], "Neu");
        // Rewritten as every line is copied: without trailing white space, empty ones gone.
        std::string kept = d.line;
        while (!kept.empty() && std::string(" \r\n").find(kept.back()) != std::string::npos)
            kept.pop_back();
        EXPECT_EQ(readCsv(), withHeader((kept.empty() ? std::string() : kept + "\r\n")
                                        + "265640800;14.12.2026 08:00;14.12.2026 09:00;Brunch;;;;;;;;;\r\n"
                                          "265641000;14.12.2026 10:00;14.12.2026 11:00;Neu;;;;;;;;;\r\n"));
        // A mass delete takes the appointments up to its key, not the lines without one.
        ASSERT_TRUE(zkDone(tfile->delTeM("265642359", true, ';')));
        tfile->readTeLi("100010000", "999999999", &day, ';');
        EXPECT_EQ(day.rowCount(), 0);
    }
}

// Keys three apart, lines of one length: 1,024 lines of 64 bytes (a search of some 16
// halving steps, and doubling steps of 4,096 bytes up to the file's size). Every line is
// asked for by a key a minute before it, its own key and a key after it, and ranges that
// end just before, at and after each doubling step; each probe of any search is one of
// these lines.
TEST_F(TSearch, EveryProbeOfTheHalvingAskedAround)
{
    const int count = 1024;
    auto keyOf = [](int i) { return 265000000L + 3L * i; };
    std::string lines;
    for (int i = 0; i < count; ++i) {
        char line[80];
        snprintf(line, sizeof line, "%ld;01.01.2026 00:00;01.01.2026 00:01;L%04d;;;;;;;;;xxxx\r\n",
                 keyOf(i), i);
        ASSERT_EQ(strlen(line), 64u);
        lines += line;
    }
    writeCsv(withHeader(lines));
    auto subject = [](int i) { return wxString::Format("L%04d", i); };
    auto key = [](long k) { return wxString::Format("%ld", k); };
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "shared copy" : "pieces");
        agdTFileCache::drop();
        if (copy) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(agdTFileCache::whole(csv));
        }
        for (int i = 0; i < count; ++i) {
            agdRowsInMemory rows(11);
            tfile->readTeLi(key(keyOf(i)), key(keyOf(i)), &rows, ';');
            ASSERT_EQ(subjects(rows), std::vector<wxString>{subject(i)}) << i;
            tfile->readTeLi(key(keyOf(i) - 1), key(keyOf(i) + 1), &rows, ';');
            ASSERT_EQ(subjects(rows), std::vector<wxString>{subject(i)}) << i;
            tfile->readTeLi(key(keyOf(i) + 1), key(keyOf(i) + 2), &rows, ';');
            ASSERT_EQ(rows.rowCount(), 0) << i;
            wxArrayString one;
            for (int delta : {-1, 0, 1}) {
                const int want = delta > 0 ? i + 1 : i;
                ASSERT_EQ(tfile->treadOneT(key(keyOf(i) + delta), &one, ';'), want < count) << i;
                if (want < count) {
                    ASSERT_EQ(one[2], subject(want)) << i << " " << delta;
                }
            }
        }
        for (int i = 0; i < count; i += 37) {
            for (int steps : {63, 64, 65, 127, 128, 129, 191, 192, 193, 447, 448, 449, 959, 960, 961}) {
                const int last = std::min(i + steps, count - 1);
                agdRowsInMemory rows(11);
                tfile->readTeLi(key(keyOf(i)), key(keyOf(last)), &rows, ';');
                ASSERT_EQ(rows.rowCount(), last - i + 1) << i << " " << steps;
                ASSERT_EQ(rows.getCell(rows.rowCount() - 1, 2), subject(last));
                tfile->readTeLi(key(keyOf(i)), key(keyOf(last) - 1), &rows, ';');
                ASSERT_EQ(rows.rowCount(), last - i) << i << " " << steps;
            }
        }
    }
}

// A new data directory has no appointment file until the first appointment is saved:
// the whole range is free time, in the finder and in the day list's free query. A file
// that is there but cannot be read shows no free time.
TEST_F(TSearch, EmptyCalendarIsAllFree)
{
    ASSERT_FALSE(wxFileName::Exists(csv));
    agdRowsInMemory free(3), appts(5), alone(3);
    EXPECT_EQ(tfile->readFTAndTeLi("15.12.2026 00:00", "18.12.2026 00:00", &free, &appts, ';'), 3);
    EXPECT_EQ(tfile->readTFLi("15.12.2026 00:00", "18.12.2026 00:00", &alone, ';'), 3);
    for (const agdRowsInMemory* t : {&free, &alone}) {
        ASSERT_EQ(t->rowCount(), 3);
        EXPECT_EQ(t->getCell(0, 0), "15.12.2026 07:00");
        EXPECT_EQ(t->getCell(0, 1), "15.12.2026 20:00");
        EXPECT_EQ(t->getCell(2, 1), "17.12.2026 20:00");
    }
    EXPECT_EQ(appts.rowCount(), 0);
    EXPECT_FALSE(wxFileName::Exists(csv)); // asking creates no file

    ASSERT_TRUE(wxFileName::Mkdir(csv, 0777, wxPATH_MKDIR_FULL));
    EXPECT_EQ(tfile->readFTAndTeLi("15.12.2026 00:00", "18.12.2026 00:00", &free, &appts, ';'), 0);
    EXPECT_EQ(tfile->readTFLi("15.12.2026 00:00", "18.12.2026 00:00", &alone, ';'), 0);
    wxFileName::Rmdir(csv);
}

// An appointment that began before the finder's range and runs into it takes free time on
// the left; the list on the right shows it, ahead of those that start in the range. One
// that ended at the range's start is not listed.
TEST_F(TSearch, FinderListsAppointmentRunningIntoTheRange)
{
    writeCsv(withHeader("265631800;13.12.2026 18:00;14.12.2026 00:00;Vorher;;;;;;;;;\r\n"
                        "265632200;13.12.2026 22:00;14.12.2026 10:00;Nachtschicht;;;;;;;;;\r\n"
                        "265641200;14.12.2026 12:00;14.12.2026 13:00;Mittag;;;;;;;;;\r\n"));
    agdRowsInMemory free(3), appts(5);
    tfile->readFTAndTeLi("14.12.2026 00:00", "15.12.2026 00:00", &free, &appts, ';');
    ASSERT_EQ(free.rowCount(), 2);
    EXPECT_EQ(free.getCell(0, 0), "14.12.2026 10:00");
    EXPECT_EQ(subjects(appts), (std::vector<wxString>{"Nachtschicht", "Mittag"}));
    EXPECT_EQ(appts.getRowData(0), 265632200L);
}

} // namespace
