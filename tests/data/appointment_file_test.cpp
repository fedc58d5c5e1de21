/*
 * Tests the appointment CSV file through the fixture's tfile object, covering both its readers and
 * its writers. The readers are the day list (readTeLi), the whole file (readCSVFile), one record
 * (treadOneT), week slots (readTeWDay) and free time (readTFLi, getFTArray, readFTAndTeLi). The
 * writers are saveTeLi, replaceMinute, saveCopyLi and delTeM. Each test writes raw bytes with
 * writeCsv and withHeader, calls tfile, then compares readCsv byte for byte and checks the .bak
 * and .neu files beside csv. Write results are judged with zkDone, zkQuiet and zkFailed, free-time
 * tests first set the working day with agdWriteTLimits, and ZkSyscallFaults injects a foreign
 * write in the middle of an update.
 */
#include "appointments/data/date_text.h"
#include "base/rows_in_memory.h"
#include "appointments/data/week_slots.h"
#include "support/appointment_file_fixture.h"
#include "support/syscall_faults.h"

#include <wx/filename.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>

namespace {

using TFile = ZkTFileTest;

// One complete line with CRLF, reused as expected content; its key 265640930 is the one save()
// derives from the start 14.12.2026 09:30.
const char* const zahnarzt = "265640930;14.12.2026 09:30;14.12.2026 10:00;Zahnarzt;;;;;;;;;\r\n";

TEST_F(TFile, PathFollowsTheDataDirectoryChosenAfterStart)
{
    // tfile points into tF, so after tF is deleted and rebuilt the pointer has to be fetched
    // again; using the old one would read freed memory.
    delete tF;
    agdAD->file->setDB(wxString());
    tF = new agdTFu(wxString());
    tfile = tF->file;
    wxString path;
    EXPECT_FALSE(tfile->strPfad(path));
    // With no data directory the save is quiet rather than a failure, and the next check shows it
    // creates no directory either.
    EXPECT_TRUE(zkQuiet(save(record("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt"))));
    EXPECT_FALSE(wxFileName::DirExists(env.dataDir + "/Termine/Meine"));

    agdAD->file->setDB(env.dataDir); // the user chooses a directory
    // The new tF was built with an empty string, yet tfile reports the directory set afterwards on
    // agdAD's file, so both share that setting.
    EXPECT_EQ(tfile->getDB(), env.dataDir);
    ASSERT_TRUE(tfile->strPfad(path));
    EXPECT_EQ(path, csv);
    EXPECT_TRUE(zkDone(save(record("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt")), 11));
    EXPECT_EQ(readCsv(), withHeader(zahnarzt));
    // The first save creates the file with its header and has no previous file to copy to .bak.
    EXPECT_FALSE(wxFileName::FileExists(csv + ".bak")); // nothing to back up yet
}

TEST_F(TFile, SavePlacesReplacesAndDropsEmptyLines)
{
    // The input holds two lines with the same key, an empty line and trailing blanks after C; the
    // expected file below shows the empty line and those blanks gone after the rewrites.
    writeCsv(withHeader("265640800;14.12.2026 08:00;14.12.2026 09:00;A;;;;;;;;;\r\n"
                        "265640930;14.12.2026 09:30;14.12.2026 10:00;B;;;;;;;;;\r\n"
                        "265640930;14.12.2026 09:30;14.12.2026 10:00;B-Kopie;;;;;;;;;\r\n"
                        "\r\n"
                        "265641400;14.12.2026 14:00;14.12.2026 15:00;C;;;;;;;;;   \r\n"));
    const std::string before = readCsv();
    // the same minute: the first line of that key is replaced, its copy stays
    EXPECT_TRUE(zkDone(save(record("14.12.2026 09:30", "14.12.2026 11:00", "B neu")), 11));
    // The backup holds the file exactly as it was before this rewrite, blank line and trailing
    // spaces included.
    EXPECT_EQ(zkReadBytes(csv + ".bak"), before);
    // between two, before all, after all
    ASSERT_TRUE(zkDone(save(record("14.12.2026 12:00", "14.12.2026 12:30", "Mittag"))));
    ASSERT_TRUE(zkDone(save(record("13.12.2026 12:00", "13.12.2026 12:30", "Vortag"))));
    ASSERT_TRUE(zkDone(save(record("15.12.2026 12:00", "15.12.2026 12:30", "Folgetag"))));
    // Vortag sorts first by key, Folgetag last and Mittag between 09:30 and 14:00; B-Kopie keeps
    // its place right after the replaced line.
    EXPECT_EQ(readCsv(), withHeader("265631200;13.12.2026 12:00;13.12.2026 12:30;Vortag;;;;;;;;;\r\n"
                                    "265640800;14.12.2026 08:00;14.12.2026 09:00;A;;;;;;;;;\r\n"
                                    "265640930;14.12.2026 09:30;14.12.2026 11:00;B neu;;;;;;;;;\r\n"
                                    "265640930;14.12.2026 09:30;14.12.2026 10:00;B-Kopie;;;;;;;;;\r\n"
                                    "265641200;14.12.2026 12:00;14.12.2026 12:30;Mittag;;;;;;;;;\r\n"
                                    "265641400;14.12.2026 14:00;14.12.2026 15:00;C;;;;;;;;;\r\n"
                                    "265651200;15.12.2026 12:00;15.12.2026 12:30;Folgetag;;;;;;;;;\r\n"));
    // After successful rewrites no .neu file is left beside csv.
    EXPECT_FALSE(wxFileName::FileExists(csv + ".neu"));

    // Malformed calls follow: a record with only one field, a save with an empty key and a delete
    // with an empty key; each is quiet and the file must stay byte for byte the same.
    const std::string now = readCsv();
    wxArrayString one;
    one.Add("14.12.2026 09:30");
    EXPECT_TRUE(zkQuiet(tfile->saveTeLi("265640930", &one, true, ';')));
    const wxArrayString full = record("14.12.2026 09:30", "14.12.2026 10:00", L"ohne Schl\u00fcssel");
    EXPECT_TRUE(zkQuiet(tfile->saveTeLi("", &full, true, ';')));
    EXPECT_TRUE(zkQuiet(tfile->delTeM("", true, ';')));
    EXPECT_EQ(readCsv(), now);
}

// Replacing a whole minute drops every appointment of it in the same rewrite and keeps
// the rest; a refused write leaves them all.
TEST_F(TFile, ReplacingAWholeMinute)
{
    const std::string a = "265640800;14.12.2026 08:00;14.12.2026 09:00;A;;;;;;;;;\r\n";
    const std::string c = "265641400;14.12.2026 14:00;14.12.2026 15:00;C;;;;;;;;;\r\n";
    writeCsv(withHeader(a + "265640930;14.12.2026 09:30;14.12.2026 10:00;B1;;;;;;;;;\r\n"
                        + "265640930;14.12.2026 09:30;14.12.2026 10:00;B2;;;;;;;;;\r\n"
                        + "265640930;14.12.2026 09:30;14.12.2026 10:30;B3;;;;;;;;;\r\n" + c));
    const std::string before = readCsv();
    // A start in 2126 lies outside the years the key accepts, so replaceMinute fails before
    // touching the file.
    const wxArrayString late = record("14.12.2126 09:30", "14.12.2126 10:00", "B");
    EXPECT_TRUE(zkFailed(tfile->replaceMinute("265640930", &late, ';')));
    EXPECT_EQ(readCsv(), before);

    const wxArrayString b = record("14.12.2026 09:30", "14.12.2026 11:00", "B neu");
    // B1, B2 and B3 share the key and all go; the single new line takes their place between A and
    // C.
    EXPECT_TRUE(zkDone(tfile->replaceMinute("265640930", &b, ';'), 11));
    EXPECT_EQ(readCsv(), withHeader(a + "265640930;14.12.2026 09:30;14.12.2026 11:00;B neu;;;;;;;;;\r\n" + c));
    EXPECT_EQ(zkReadBytes(csv + ".bak"), before);
}

// A field with the separator is written in quotes and read back without them, so saving
// an appointment again does not add another pair.
TEST_F(TFile, QuotedFieldsComeBackAsWritten)
{
    wxArrayString r = record("14.12.2026 09:30", "14.12.2026 10:00", "Meier; Sohn");
    // This field holds quotes but no separator, so the expected line shows it written unchanged,
    // without an extra pair of quotes.
    r[10] = "\"zitiert\"";
    ASSERT_TRUE(zkDone(save(r), 11));
    const std::string line =
        "265640930;14.12.2026 09:30;14.12.2026 10:00;\"Meier; Sohn\";;;;;;;;\"zitiert\";\r\n";
    EXPECT_EQ(readCsv(), withHeader(line));

    wxArrayString back;
    // Reading back removes the quotes added around "Meier; Sohn" but keeps those that belong to
    // r[10], so back equals r.
    ASSERT_TRUE(tfile->treadOneT("265640930", &back, ';'));
    EXPECT_EQ(back, r);
    ASSERT_TRUE(zkDone(save(back), 11));
    EXPECT_EQ(readCsv(), withHeader(line));

    // The day list and the whole-file reader must both unquote the same way; table column i holds
    // record field i and the row data holds the key as a number.
    agdRowsInMemory day(11), all(11);
    tfile->readTeLi("265640000", "265642359", &day, ';');
    tfile->readCSVFile(wxString(), &all, true, ';');
    for (agdRowsInMemory* t : {&day, &all}) {
        ASSERT_EQ(t->rowCount(), 1);
        EXPECT_EQ(t->getCell(0, 2), "Meier; Sohn");
        EXPECT_EQ(t->getCell(0, 3), "");
        EXPECT_EQ(t->getCell(0, 10), "\"zitiert\"");
        EXPECT_EQ(t->getRowData(0), 265640930);
    }
    // a line break would cut the record in two: that field alone is escaped
    r[3] = "Zeile 1\r\nZeile 2";
    ASSERT_TRUE(zkDone(save(r), 11));
    // Only the subject field with the line break takes the escaped form starting with \~, with CR
    // and LF written as backslash sequences; the other fields are written as before.
    EXPECT_EQ(readCsv(), withHeader("265640930;14.12.2026 09:30;14.12.2026 10:00;\"Meier; Sohn\";"
                                    "\\~Zeile 1\\r\\nZeile 2;;;;;;;\"zitiert\";\r\n"));
    ASSERT_TRUE(tfile->treadOneT("265640930", &back, ';'));
    EXPECT_EQ(back, r);

    // Two slot keys bound one slot, so the 09:30 appointment lands in slots[0] as "HH:MM subject",
    // with the quotes removed.
    wxArrayString slots;
    slots.Add("265640900");
    slots.Add("265641000");
    EXPECT_EQ(tfile->readTeWDay(&slots, ';'), 1);
    EXPECT_EQ(slots[0], "09:30 Meier; Sohn");
}

TEST_F(TFile, DayListRanges)
{
    writeCsv(withHeader("265640800;14.12.2026 08:00;14.12.2026 09:00;Acht;b;;;;;;;;\r\n"
                        "\r\n"
                        "265641400;14.12.2026 14:00;14.12.2026 15:00;Zwei;;;;;;;;;\r\n"
                        "265650900;15.12.2026 09:00;15.12.2026 10:00;Morgen;;;;;;;;;\r\n"));
    const std::string before = readCsv();
    agdRowsInMemory list(11);
    // A stale row is added first; the count of 2 below shows readTeLi clears the list before
    // filling it.
    list.appendRow();
    // The range covers only the lines of 14.12: the empty line is skipped and the 15.12 line falls
    // outside, leaving 2 rows.
    EXPECT_EQ(tfile->readTeLi("265640000", "265642359", &list, ';'), 2);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.getRowData(0), 265640800);
    // Table columns start with the start time, so cell 3 holds the fifth field of the line, "b".
    EXPECT_EQ(list.getCell(0, 0), "14.12.2026 08:00");
    EXPECT_EQ(list.getCell(0, 3), "b");
    EXPECT_EQ(list.getCell(1, 2), "Zwei");
    // One read triggers exactly one refresh of the list, not one per row.
    EXPECT_EQ(list.refreshCount, 1);

    EXPECT_EQ(tfile->readTeLi("265640900", "", &list, ';'), 2); // to the end of the file
    EXPECT_EQ(list.getCell(1, 2), "Morgen");
    // An empty lower bound yields no rows and still clears the list.
    EXPECT_EQ(tfile->readTeLi("", "265659999", &list, ';'), 0);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(tfile->readTeLi("265650000", "265640000", &list, ';'), 0); // "bis" before "von"

    agdRowsInMemory three(3); // fewer columns: the rest of the fields is ignored
    tfile->readTeLi("265640000", "265659999", &three, ';');
    EXPECT_EQ(three.getCell(2, 2), "Morgen");
    EXPECT_EQ(readCsv(), before); // queries never write
    EXPECT_FALSE(wxFileName::FileExists(csv + ".bak"));

    // A damaged key with more digits than a number holds sorts last.
    writeCsv(withHeader("2656409300000000000000;14.12.2026 09:30;;Lang;;;;;;;;;\r\n"));
    EXPECT_EQ(tfile->readTeLi("265640000", "265642359", &list, ';'), 1);
    // The oversized key is stored as LONG_MAX, which puts it after every normal key.
    EXPECT_EQ(list.getRowData(0), LONG_MAX);
}

TEST_F(TFile, WholeFileAndSingleRecordReaders)
{
    agdRowsInMemory list(11);
    list.appendRow();
    EXPECT_EQ(tfile->readCSVFile(wxString(), &list, true, ';'), 0); // missing: rows kept
    EXPECT_EQ(list.rowCount(), 1);
    writeCsv(withHeader(""));
    // A file with only its header empties the list, unlike a missing file.
    EXPECT_EQ(tfile->readCSVFile(wxString(), &list, true, ';'), 0); // header only: cleared
    EXPECT_EQ(list.rowCount(), 0);

    // The lines are a full record, an empty line and "kurz;x;", which is too short to carry a key.
    writeCsv(withHeader(std::string(zahnarzt) + "\r\nkurz;x;\r\n"));
    EXPECT_EQ(tfile->readCSVFile(wxString(), &list, true, ';'), 3);
    EXPECT_EQ(list.getRowData(0), 265640930);
    EXPECT_EQ(list.getCell(0, 2), "Zahnarzt");
    EXPECT_EQ(list.getCell(1, 0), ""); // empty lines are rows too
    EXPECT_EQ(list.getRowData(2), 0); // ten characters or fewer: no key, all fields
    EXPECT_EQ(list.getCell(2, 0), "kurz");
    EXPECT_EQ(list.getCell(2, 1), "x");
    // With false and an explicit path the header is read as a row too, giving 4 rows instead of 3.
    EXPECT_EQ(tfile->readCSVFile(csv, &list, false, ';'), 4);
    EXPECT_EQ(list.getCell(0, 1), "Termin"); // read as any line: ten characters dropped

    writeCsv(withHeader(zahnarzt));
    wxArrayString out;
    out.Add("alt");
    // The previous content "alt" is replaced, and a key earlier than the record's own key still
    // finds the 09:30 record.
    ASSERT_TRUE(tfile->treadOneT("265640000", &out, ';'));
    EXPECT_EQ(out, record("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt"));
    // The last key the format can hold finds nothing, and the output array is emptied instead of
    // keeping the earlier record.
    EXPECT_FALSE(tfile->treadOneT("995812359", &out, ';'));
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(TFile, WeekSlots)
{
    writeCsv(withHeader("265640630;14.12.2026 06:30;14.12.2026 07:00;Fr\xc3\xbch;;;;;;;;;\r\n"
                        "265640730;14.12.2026 07:30;14.12.2026 08:00;Zahnarzt;;;;;;;;;\r\n"
                        "265640745;14.12.2026 07:45;14.12.2026 08:00;\"a;b\";;;;;;;;;\r\n"
                        "\r\n"
                        "265640900;14.12.2026 09:00;14.12.2026 10:00;Sp\xc3\xa4t;;;;;;;;;\r\n"));
    // Each slot collects the lines from its own key up to the next key, so the last key only
    // closes the previous slot and is left unchanged.
    wxArrayString keys;
    for (const char* k : {"265640700", "265640800", "265640900"})
        keys.Add(k);
    EXPECT_EQ(tfile->readTeWDay(&keys, ';'), 2); // 06:30 is before the first slot
    // Two appointments in one slot are joined with \n, in file order; an empty slot becomes "".
    EXPECT_EQ(keys[0], "07:30 Zahnarzt\n07:45 a;b");
    EXPECT_EQ(keys[1], "");
    EXPECT_EQ(keys[2], "265640900");

    keys.Clear();
    for (const char* k : {"265640600", "265640700", "265640800", "265641000"})
        keys.Add(k);
    // A slot starting at 06:00 now catches 06:30; the 08:00 slot, closed by 10:00, takes 09:00,
    // for 4 placed appointments.
    EXPECT_EQ(tfile->readTeWDay(&keys, ';'), 4);
    EXPECT_EQ(keys[0], wxString::FromUTF8("06:30 Fr\xc3\xbch"));
    EXPECT_EQ(keys[2], wxString::FromUTF8("09:00 Sp\xc3\xa4t"));

    wxArrayString one;
    one.Add("265640700");
    // A single key bounds no slot: nothing is placed and the key stays as it is.
    EXPECT_EQ(tfile->readTeWDay(&one, ';'), 0);
    EXPECT_EQ(one[0], "265640700");
}

// The week query reads only the lines of its slots, found by halving the sorted file; it
// must place the same appointments as a reading of the whole file, which a UTF-16 file
// (whose bytes do not sort as its text) gets.
TEST_F(TFile, WeekSlotsOfABigFileAsOfTheWholeFile)
{
    // A fixed seed makes the generated file the same on every run.
    std::mt19937 rng(4711);
    std::string lines;
    for (int day = 0; day < 400; ++day) {
        wxDateTime d(1, wxDateTime::Jan, 2026);
        d.Add(wxDateSpan::Days(day));
        const int count = (int)(rng() % 6);
        int minute = 6 * 60;
        for (int i = 0; i < count; ++i) {
            // At most five steps of 119 minutes from 06:00 reach 955 minutes, below 24*60, so the
            // hour never wraps and each day's lines stay in key order.
            minute += (int)(rng() % 120);
            const std::string start = agdStartText(d.GetYear(), d.GetMonth() + 1, d.GetDay(),
                                                   minute / 60 % 24, minute % 60);
            const std::string line = std::to_string(agdSortNumber(wxString(start))) + ";" + start
                                     + ";" + start + ";T" + std::to_string(day) + "-" + std::to_string(i)
                                     + ";;;;;;;;;\r\n";
            lines += line;
            if (rng() % 7 == 0)
                lines += line.substr(0, 27) + "Kopie;;;;;;;;;\r\n";   // same minute
            if (rng() % 9 == 0)
                lines += "\r\n";
        }
    }
    const std::string header = withHeader("");
    const std::string utf8 = header + lines;
    const wxCharBuffer wide = wxString::FromUTF8(utf8.c_str()).mb_str(wxMBConvUTF16LE());
    // FF FE is the UTF-16 little-endian byte-order mark, placed before the converted text.
    const std::string utf16 = "\xff\xfe" + std::string(wide.data(), wide.length());
    const struct {
        const char* name;
        std::string bytes;
    } shapes[] = {
        {"UTF-8", utf8},
        {"byte-order mark", "\xef\xbb\xbf" + utf8},
        {"no header", lines},
        {"LF only", [&] { std::string t = utf8; t.erase(std::remove(t.begin(), t.end(), '\r'), t.end()); return t; }()},
    };
    // Hourly slots from 07:00 to 20:00 give the rows that agdWeekBounds turns into slot keys for
    // each Monday.
    const std::vector<int> rows = agdSlotStarts(7 * 60, 20 * 60, 60);
    // Weeks -2 and 60 lie outside the 400 generated days; the others include both ends of the
    // data.
    for (int week : {-2, 0, 1, 20, 56, 57, 60}) {
        wxDateTime monday(29, wxDateTime::Dec, 2025);
        monday.Add(wxDateSpan::Weeks(week));
        agdStartParts parts;
        parts.year = monday.GetYear();
        parts.month = monday.GetMonth() + 1;
        parts.day = monday.GetDay();
        wxArrayString bounds;
        agdWeekBounds(parts, rows, 7 * 60, 60, &bounds);

        writeCsv(utf16);
        wxArrayString whole = bounds;
        // The UTF-16 result is taken as the reference for each week; every other byte form of the
        // same lines must then give the same count and slot texts.
        const int found = tfile->readTeWDay(&whole, ';');
        EXPECT_EQ(found > 0, week >= 0 && week <= 57) << week;
        for (const auto& shape : shapes) {
            writeCsv(shape.bytes);
            wxArrayString part = bounds;
            EXPECT_EQ(tfile->readTeWDay(&part, ';'), found) << shape.name << " week " << week;
            EXPECT_EQ(part, whole) << shape.name << " week " << week;
        }
    }
}

TEST_F(TFile, CopiesMergeBehindTheSameMinute)
{
    writeCsv(withHeader("265640930;14.12.2026 09:30;14.12.2026 10:00;Da;;;;;;;;;\r\n"
                        "\r\n"
                        "265712100;21.12.2026 21:00;21.12.2026 22:00;Abend;;;;;;;;;\r\n"
                        "270010930;01.01.2027 09:30;01.01.2027 10:00;Neujahr;;;;;;;;;\r\n"));
    const std::string before = readCsv();
    wxArrayString copies;
    for (const char* d : {"14", "21", "28"})
        copies.Add(wxString::Format(L"%s.12.2026 09:30;%s.12.2026 10:00;W\u00f6chentlich;;;;;;;;;\r\n", d, d));
    // The copies carry no key; saveCopyLi derives it from each start and merges the three into key
    // order, the one on 14.12 after the existing line of that minute.
    EXPECT_TRUE(zkDone(tfile->saveCopyLi(&copies, ';'), 3));
    EXPECT_EQ(readCsv(),
              withHeader("265640930;14.12.2026 09:30;14.12.2026 10:00;Da;;;;;;;;;\r\n"
                         "265640930;14.12.2026 09:30;14.12.2026 10:00;W\xc3\xb6" "chentlich;;;;;;;;;\r\n"
                         "265710930;21.12.2026 09:30;21.12.2026 10:00;W\xc3\xb6" "chentlich;;;;;;;;;\r\n"
                         "265712100;21.12.2026 21:00;21.12.2026 22:00;Abend;;;;;;;;;\r\n"
                         "265780930;28.12.2026 09:30;28.12.2026 10:00;W\xc3\xb6" "chentlich;;;;;;;;;\r\n"
                         "270010930;01.01.2027 09:30;01.01.2027 10:00;Neujahr;;;;;;;;;\r\n"));
    EXPECT_EQ(zkReadBytes(csv + ".bak"), before);

    wxArrayString none;
    // An empty list of copies is quiet and writes nothing.
    EXPECT_TRUE(zkQuiet(tfile->saveCopyLi(&none, ';')));
    wxFileName::Rmdir(env.dataDir + "/Termine/Meine", wxPATH_RMDIR_RECURSIVE);
    // With the directory gone the copies create a new file, which starts with the header.
    EXPECT_TRUE(zkDone(tfile->saveCopyLi(&copies, ';'), 3)); // a new file gets its header
    EXPECT_EQ(readCsv().substr(0, 4), "TNB;");
}

TEST_F(TFile, DeleteOneMinuteOrEverythingUpToIt)
{
    const std::string lines = "255000800;01.01.2025 08:00;01.01.2025 09:00;Alt;;;;;;;;;\r\n"
                              "260010000;01.01.2026 00:00;01.01.2026 01:00;Mitternacht;;;;;;;;;\r\n"
                              "\r\n"
                              "260010000;01.01.2026 00:00;01.01.2026 01:00;Kopie;;;;;;;;;\r\n"
                              "260010001;01.01.2026 00:01;01.01.2026 01:00;Danach;;;;;;;;;\r\n";
    writeCsv(withHeader(lines));
    // With false only the given minute goes: both midnight lines and the empty line disappear,
    // while Alt and Danach stay.
    EXPECT_TRUE(zkDone(tfile->delTeM("260010000", false, ';'), 0));
    EXPECT_EQ(readCsv(), withHeader("255000800;01.01.2025 08:00;01.01.2025 09:00;Alt;;;;;;;;;\r\n"
                                    "260010001;01.01.2026 00:01;01.01.2026 01:00;Danach;;;;;;;;;\r\n"));

    writeCsv(withHeader(lines));
    // No such key: rewritten, backed up.
    EXPECT_TRUE(zkDone(tfile->delTeM("265640930", false, ';'), 0));
    EXPECT_EQ(zkReadBytes(csv + ".bak"), withHeader(lines));
    // With true everything up to and including the key goes, Alt included, leaving only Danach.
    EXPECT_TRUE(zkDone(tfile->delTeM("260010000", true, ';'), 1));
    EXPECT_EQ(readCsv(), withHeader("260010001;01.01.2026 00:01;01.01.2026 01:00;Danach;;;;;;;;;\r\n"));

    wxRemoveFile(csv);
    // Deleting from a missing file is quiet and does not create it.
    EXPECT_TRUE(zkQuiet(tfile->delTeM("260010000", true, ';')));
    EXPECT_FALSE(wxFileName::FileExists(csv));
}

// Another program that writes the file while an update reads it (a spreadsheet saving in
// place) keeps its change: the update puts nothing in place and says why.
TEST_F(TFile, AFileChangedDuringAnUpdateIsNotReplaced)
{
    const std::string ours = withHeader(zahnarzt);
    const std::string theirs = withHeader(std::string(zahnarzt)
                                          + "265641000;14.12.2026 10:00;14.12.2026 11:00;Fremd;;;;;;;;;\r\n");
    const wxArrayString r = record("14.12.2026 08:00", "14.12.2026 09:00", "Neu");
    wxArrayString copies;
    copies.Add("14.12.2026 08:00;14.12.2026 09:00;Kopie;;;;;;;;;\r\n");
    const struct
    {
        const char* writer;
        std::function<agdResult()> run;
    } writers[] = {
        {"saveTeLi", [&] { return save(r); }},
        {"saveCopyLi", [&] { return tfile->saveCopyLi(&copies, ';'); }},
        {"delTeM", [&] { return tfile->delTeM("265640930", false, ';'); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.writer);
        writeCsv(ours);
        letSettle();
        // This initial value only gives result a value before the guarded call replaces it.
        agdResult result = agdResult::refusedQuietly();
        {
            // The fault hooks are active only inside this block, so the checks afterwards use the
            // real file system.
            ZkSyscallFaults sys;
            // When the update makes its next write, the callback first puts theirs in place of the
            // file, after the update has read ours.
            sys.atNextWrite([&] { writeCsv(theirs); });
            result = w.run();
        }
        EXPECT_TRUE(result.failed());
        // The failure reason names another program, and the file keeps the foreign content with no
        // .neu left behind.
        EXPECT_NE(result.reason().Find(L"anderen Programm"), wxNOT_FOUND) << result.reason();
        EXPECT_EQ(readCsv(), theirs);
        EXPECT_FALSE(wxFileName::Exists(csv + ".neu"));
    }
}

// One appointment line: the key of the start, start, end, subject and empty fields.
std::string teLine(const char* von, const char* bis, const char* subject = "T")
{
    // The key is derived from the start text with agdSortNumber, so lines built here sort the way
    // the file's writers expect.
    return std::to_string(agdSortNumber(von)) + ";" + von + ";" + bis + ";" + subject
           + ";;;;;;;;;\r\n";
}

// Free time is what a person reads off a calendar: the working day minus every minute
// that some appointment takes, whatever the order, overlap and length of the lines.
TEST_F(TFile, FreeIntervals)
{
    const std::string day15 = teLine("15.12.2026 09:30", "15.12.2026 10:00");
    const char* const day = "15.12.2026 00:00";
    const char* const nextDay = "16.12.2026 00:00";
    // of and until are the working-day limits passed to agdWriteTLimits; from and to bound the
    // range that is queried.
    const struct {
        const char* name;
        std::string lines;
        const char* of;
        const char* until;
        const char* from;
        const char* to;
        std::vector<const char*> expect; // "start\tend"
    } cases[] = {
        {"one appointment", day15, "07:00", "20:00", day, nextDay,
         {"15.12.2026 07:00\t15.12.2026 09:30", "15.12.2026 10:00\t15.12.2026 20:00"}},
        {"no appointment", "", "07:00", "20:00", day, nextDay,
         {"15.12.2026 07:00\t15.12.2026 20:00"}},
        {"next one three days later", teLine("18.12.2026 12:00", "18.12.2026 13:00"), "08:00",
         "17:00", day, nextDay,
         {"15.12.2026 08:00\t15.12.2026 17:00", "16.12.2026 08:00\t16.12.2026 17:00",
          "17.12.2026 08:00\t17.12.2026 17:00", "18.12.2026 08:00\t18.12.2026 12:00"}},
        {"two inside a long one",
         teLine("15.12.2026 09:00", "15.12.2026 12:00") + teLine("15.12.2026 10:00", "15.12.2026 10:30")
             + "\r\n" + teLine("15.12.2026 11:00", "15.12.2026 11:30"),
         "07:00", "20:00", day, nextDay,
         {"15.12.2026 07:00\t15.12.2026 09:00", "15.12.2026 12:00\t15.12.2026 20:00"}},
        {"range starts inside an appointment",
         teLine("15.12.2026 09:00", "15.12.2026 12:00") + teLine("15.12.2026 10:00", "15.12.2026 10:30"),
         "07:00", "20:00", "15.12.2026 09:00", "15.12.2026 20:00",
         {"15.12.2026 12:00\t15.12.2026 20:00"}},
        {"overnight from the day before",
         teLine("14.12.2026 22:00", "15.12.2026 09:00"), "07:00", "20:00", day, nextDay,
         {"15.12.2026 09:00\t15.12.2026 20:00"}},
        {"holiday over several days, begun long before",
         teLine("01.12.2026 08:00", "17.12.2026 12:00", "Urlaub")
             + teLine("16.12.2026 10:00", "16.12.2026 11:00"),
         "07:00", "20:00", day, "19.12.2026 00:00",
         {"17.12.2026 12:00\t17.12.2026 20:00", "18.12.2026 07:00\t18.12.2026 20:00"}},
        {"lines out of order",
         teLine("15.12.2026 14:00", "15.12.2026 15:00") + teLine("15.12.2026 09:00", "15.12.2026 10:00"),
         "07:00", "20:00", day, nextDay,
         {"15.12.2026 07:00\t15.12.2026 09:00", "15.12.2026 10:00\t15.12.2026 14:00",
          "15.12.2026 15:00\t15.12.2026 20:00"}},
        {"back to back, and the same minute twice",
         teLine("15.12.2026 09:00", "15.12.2026 09:30") + teLine("15.12.2026 09:00", "15.12.2026 10:00")
             + teLine("15.12.2026 10:00", "15.12.2026 11:00"),
         "07:00", "20:00", day, nextDay,
         {"15.12.2026 07:00\t15.12.2026 09:00", "15.12.2026 11:00\t15.12.2026 20:00"}},
        {"outside the working day", teLine("15.12.2026 05:00", "15.12.2026 07:00")
             + teLine("15.12.2026 20:00", "16.12.2026 07:30"),
         "07:00", "20:00", day, "17.12.2026 00:00",
         {"15.12.2026 07:00\t15.12.2026 20:00", "16.12.2026 07:30\t16.12.2026 20:00"}},
        {"damaged lines take no time",
         teLine("15.12.2026 12:00", "15.12.2026 11:00", "kaputt") + day15
             + teLine("20.12.2026 08:00", "15.12.2026 12:00", "kaputt")
             + "265651300;15.12.2026 13:00;bald;kaputt;\r\n",
         "07:00", "20:00", day, nextDay,
         {"15.12.2026 07:00\t15.12.2026 09:30", "15.12.2026 10:00\t15.12.2026 20:00"}},
        {"end before start", day15, "20:00", "07:00", day, nextDay, {}},
        {"unreadable end", "", "07:00", "20:00", day, "bald", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeCsv(withHeader(c.lines));
        // The working-day limits are written before each case, because readTFLi cuts free time to
        // them.
        ASSERT_TRUE(zkDone(agdF->conf->agdWriteTLimits(c.of, c.until)));
        agdRowsInMemory list(3);
        // Each free row holds start, end and "frei", and its row data is the key of its start, as
        // the loop checks.
        const int n = tfile->readTFLi(c.from, c.to, &list, ';');
        std::vector<std::string> shown;
        for (long i = 0; i < list.rowCount(); ++i) {
            shown.push_back(std::string((list.getCell(i, 0) + "\t" + list.getCell(i, 1)).utf8_str()));
            EXPECT_EQ(list.getCell(i, 2), "frei");
            EXPECT_EQ(list.getRowData(i), (long)agdSortNumber(list.getCell(i, 0)));
        }
        EXPECT_EQ(shown, std::vector<std::string>(c.expect.begin(), c.expect.end()));
        EXPECT_EQ(n, (int)list.rowCount());

        // The finder's one read gives the same free rows and the appointments of the range,
        // after those that began before it and run into it.
        agdRowsInMemory free(3), appts(11), alone(11);
        // readFTAndTeLi must give the same free rows in one read while also filling appts.
        EXPECT_EQ(tfile->readFTAndTeLi(c.from, c.to, &free, &appts, ';'), n);
        // getSorStr turns the range texts into the key bounds readTeLi expects, for comparison
        // with the combined read.
        tfile->readTeLi(getSorStr(wxString(c.from)), getSorStr(wxString(c.to)), &alone, ';');
        ASSERT_EQ(free.rowCount(), list.rowCount());
        for (long i = 0; i < n; ++i)
            EXPECT_EQ(free.getCell(i, 1), list.getCell(i, 1));
        ASSERT_GE(appts.rowCount(), alone.rowCount());
        // The extra rows in appts are the appointments that start before from and end after it,
        // listed before those of the range itself.
        const long earlier = appts.rowCount() - alone.rowCount();
        for (long i = 0; i < earlier; ++i) {
            EXPECT_LT(agdSortNumber(appts.getCell(i, 0)), agdSortNumber(wxString(c.from)));
            EXPECT_GT(agdSortNumber(appts.getCell(i, 1)), agdSortNumber(wxString(c.from)));
        }
        for (long i = 0; i < alone.rowCount(); ++i)
            EXPECT_EQ(appts.getCell(earlier + i, 2), alone.getCell(i, 2));
    }
}

// Lines whose end lies before their start cost nothing: a file of them gives the free
// time of an empty calendar, not one row per line.
TEST_F(TFile, DamagedLinesGiveNoFreeRows)
{
    std::vector<std::string> sorted;
    for (int i = 0; i < 20000; ++i) {
        // Days 15 to 24 with minutes cycling over the day; each line ends five days before it
        // starts, so every line is damaged.
        const int day = 15 + i % 10, minute = i % (24 * 60);
        char von[32], bis[32];
        std::snprintf(von, sizeof von, "%02d.12.2026 %02d:%02d", day, minute / 60, minute % 60);
        std::snprintf(bis, sizeof bis, "%02d.12.2026 %02d:%02d", day - 5, minute / 60, minute % 60);
        sorted.push_back(teLine(von, bis, "kaputt"));
    }
    // Sorting the whole lines puts them in key order, since each one begins with its nine-digit
    // key.
    std::sort(sorted.begin(), sorted.end());
    std::string lines;
    for (const std::string& l : sorted)
        lines += l;
    // Over a megabyte of lines ensures the file is large, not a handful of rows.
    ASSERT_GT(lines.size(), 1000000u);
    writeCsv(withHeader(lines));
    ASSERT_TRUE(zkDone(agdF->conf->agdWriteTLimits("07:00", "20:00")));
    agdRowsInMemory list(3);
    // Ten days with nothing valid give one full working day each, 15.12 to 24.12, as for an empty
    // calendar.
    EXPECT_EQ(tfile->readTFLi("15.12.2026 00:00", "25.12.2026 00:00", &list, ';'), 10);
    EXPECT_EQ(list.getCell(9, 0), "24.12.2026 07:00");
    EXPECT_EQ(list.getCell(9, 1), "24.12.2026 20:00");
}

TEST_F(TFile, LongGapGivesTwentyIntervals)
{
    writeCsv(withHeader(""));
    ASSERT_TRUE(zkDone(agdF->conf->agdWriteTLimits("07:00", "20:00")));
    agdRowsInMemory list(3);
    // Two months without appointments stop at 20 rows, one per day, so the twentieth is
    // 03.01.2027.
    EXPECT_EQ(tfile->readTFLi("15.12.2026 00:00", "15.02.2027 00:00", &list, ';'), 20);
    EXPECT_EQ(list.getCell(19, 0), "03.01.2027 07:00");

    wxArrayString out;
    // Starting after the working day ends, the range skips the rest of 15.12 and gives a full
    // 16.12 plus 07:00 to 08:00 on 17.12, joined by a tab.
    EXPECT_EQ(tfile->getFTArray(&out, "15.12.2026 21:00", "17.12.2026 08:00", ';'), 2);
    EXPECT_EQ(out[0], "16.12.2026 07:00\t16.12.2026 20:00");
    EXPECT_EQ(out[1], "17.12.2026 07:00\t17.12.2026 08:00");
    // Reversed bounds give no intervals.
    EXPECT_EQ(tfile->getFTArray(&out, "17.12.2026 08:00", "15.12.2026 21:00", ';'), 0);
}

// A file whose header was deleted by hand: its first line is an appointment like the
// others for every reader, and a rewrite puts a header above it.
TEST_F(TFile, FileWithoutHeaderKeepsItsFirstAppointment)
{
    const std::string second = "265641400;14.12.2026 14:00;14.12.2026 15:00;Zwei;;;;;;;;;\r\n";
    writeCsv(std::string(zahnarzt) + second);
    agdRowsInMemory day(11), all(11), free(3);
    // Without a header the first line is not skipped, so both appointments are counted.
    EXPECT_EQ(tfile->readTeLi("265640000", "265642359", &day, ';'), 2);
    EXPECT_EQ(day.getCell(0, 2), "Zahnarzt");
    EXPECT_EQ(tfile->readCSVFile(wxString(), &all, true, ';'), 2);
    EXPECT_EQ(all.getCell(0, 2), "Zahnarzt");
    wxArrayString one;
    ASSERT_TRUE(tfile->treadOneT("265640000", &one, ';'));
    EXPECT_EQ(one[2], "Zahnarzt");
    wxArrayString slots;
    slots.Add("265640900");
    slots.Add("265641000");
    EXPECT_EQ(tfile->readTeWDay(&slots, ';'), 1);
    EXPECT_EQ(slots[0], "09:30 Zahnarzt");
    ASSERT_TRUE(zkDone(agdF->conf->agdWriteTLimits("07:00", "20:00")));
    // With working hours 07:00 to 20:00 the morning until 12:00 splits around 09:30 to 10:00 into
    // two free rows.
    EXPECT_EQ(tfile->readTFLi("14.12.2026 00:00", "14.12.2026 12:00", &free, ';'), 2);
    EXPECT_EQ(free.getCell(0, 1), "14.12.2026 09:30");
    EXPECT_EQ(free.getCell(1, 0), "14.12.2026 10:00");

    // Every writer keeps the first line and puts a header above it.
    const std::string early = "265640800;14.12.2026 08:00;14.12.2026 08:30;Fr\xc3\xbch;;;;;;;;;\r\n";
    // The new 08:00 line sorts before the former first line, and a header is added above all of
    // them.
    ASSERT_TRUE(zkDone(save(record("14.12.2026 08:00", "14.12.2026 08:30", L"Fr\u00fch")), 11));
    EXPECT_EQ(readCsv(), withHeader(early + zahnarzt + second));
    writeCsv(std::string(zahnarzt) + second);
    // Deleting the second minute keeps the headerless first line and adds a header.
    EXPECT_TRUE(zkDone(tfile->delTeM("265641400", false, ';'), 0));
    EXPECT_EQ(readCsv(), withHeader(zahnarzt));
    writeCsv(std::string(zahnarzt) + second);
    wxArrayString copies;
    // A copy with fewer fields is still given its key and placed after the existing line of the
    // same minute.
    copies.Add("14.12.2026 09:30;14.12.2026 10:00;Kopie;\r\n");
    EXPECT_TRUE(zkDone(tfile->saveCopyLi(&copies, ';'), 1));
    EXPECT_EQ(readCsv(), withHeader(std::string(zahnarzt)
                                    + "265640930;14.12.2026 09:30;14.12.2026 10:00;Kopie;\r\n" + second));
}

// One line in another encoding (pasted from an old file) is read as Windows-1252; the
// UTF-8 lines around it stay as they are, and the next save writes all of it as UTF-8.
TEST_F(TFile, OneStrayByteChangesOnlyItsLine)
{
    // The second line is not valid UTF-8, so it alone is read as Windows-1252, giving the ä and €
    // expected below; the first line stays UTF-8.
    writeCsv(withHeader("265640930;14.12.2026 09:30;14.12.2026 10:00;M\xc3\xbcller;;;;;;;;;\r\n"
                        "265641000;14.12.2026 10:00;14.12.2026 11:00;B\xe4" "cker \x80 5;;;;;;;;;\r\n"));
    agdRowsInMemory day(11);
    ASSERT_EQ(tfile->readTeLi("265640000", "265642359", &day, ';'), 2);
    EXPECT_EQ(day.getCell(0, 2), wxString(L"M\u00fcller"));
    EXPECT_EQ(day.getCell(1, 2), wxString(L"B\u00e4cker \u20ac 5"));
    ASSERT_TRUE(zkDone(save(record("14.12.2026 08:00", "14.12.2026 09:00", "Post")), 11));
    // After a save every line is UTF-8, the formerly single-byte line included.
    EXPECT_EQ(readCsv(), withHeader("265640800;14.12.2026 08:00;14.12.2026 09:00;Post;;;;;;;;;\r\n"
                                    "265640930;14.12.2026 09:30;14.12.2026 10:00;M\xc3\xbcller;;;;;;;;;\r\n"
                                    "265641000;14.12.2026 10:00;14.12.2026 11:00;B\xc3\xa4" "cker \xe2\x82\xac 5;;;;;;;;;\r\n"));
}

// The key holds two digits of the year: a start outside 2010..2099 would replace the
// appointment of another century, or sort out of order. It is refused, nothing is written.
TEST_F(TFile, StartsOutsideTheYearsOfTheKeyAreRefused)
{
    const std::string old = withHeader("262651000;15.06.2026 10:00;15.06.2026 11:00;Heute;;;;;;;;;\r\n");
    // The starts are before 2010, after 2099, a short date form and a word, and each must be
    // refused.
    for (const char* start : {"15.06.2126 10:00", "31.12.2009 23:59", "01.01.2100 00:00",
                              "15.6.26 10:00", "Montag"}) {
        SCOPED_TRACE(start);
        writeCsv(old);
        // Any old backup is removed so the check below shows the refusal writes no .bak.
        wxRemoveFile(csv + ".bak");
        const wxArrayString r = record(start, start, "Anderes Jahrhundert");
        const agdResult saved =
            tfile->saveTeLi(wxString::Format("%u", tF->sortNumber(start)), &r, true, ';');
        EXPECT_TRUE(zkFailed(saved));
        // saveTeLi refuses with the same reason checkStart gives for that start.
        EXPECT_EQ(tfile->checkStart(start).reason(), saved.reason());
        wxArrayString copies;
        // One valid copy next to one refused copy: the whole list is refused and the valid one is
        // not written either.
        copies.Add("16.06.2026 10:00;16.06.2026 11:00;gut;\r\n");
        copies.Add(wxString(start) + ";" + start + ";Kopie;\r\n");
        EXPECT_EQ(tfile->saveCopyLi(&copies, ';').reason(), saved.reason());
        EXPECT_EQ(readCsv(), old);
        EXPECT_FALSE(wxFileName::FileExists(csv + ".bak"));
        EXPECT_FALSE(wxFileName::FileExists(csv + ".neu"));
    }
    // The reason names the refused text itself.
    EXPECT_NE(tfile->checkStart("Montag").reason().Find("Montag"), wxNOT_FOUND);
    const wxArrayString late = record("15.06.2126 10:00", "15.06.2126 11:00", "x");
    const agdResult refused = save(late);
    // The reason gives the allowed years and repeats the refused start.
    EXPECT_NE(refused.reason().Find(L"2010 bis 2099"), wxNOT_FOUND);
    EXPECT_NE(refused.reason().Find("15.06.2126 10:00"), wxNOT_FOUND);
    // An eight-digit key (a start in 2009) would delete other years' appointments.
    EXPECT_TRUE(zkFailed(tfile->delTeM("95812359", true, ';')));
    EXPECT_EQ(readCsv(), old);

    // The first and the last minute the key tells apart.
    writeCsv(withHeader(""));
    // These two starts produce the smallest and largest keys the format holds, 100010000 and
    // 995812359, and both are accepted.
    EXPECT_TRUE(zkDone(save(record("01.01.2010 00:00", "01.01.2010 01:00", "Erster")), 11));
    EXPECT_TRUE(zkDone(save(record("31.12.2099 23:59", "31.12.2099 23:59", "Letzter")), 11));
    EXPECT_EQ(readCsv(), withHeader("100010000;01.01.2010 00:00;01.01.2010 01:00;Erster;;;;;;;;;\r\n"
                                    "995812359;31.12.2099 23:59;31.12.2099 23:59;Letzter;;;;;;;;;\r\n"));
}

} // namespace
