// Awkward field values through the appointment writers and back through every reader.
#include "appointments/data/date_text.h"
#include "base/rows_in_memory.h"
#include "support/appointment_file_fixture.h"

#include <random>

namespace {

using TFileEscape = ZkTFileTest;

// Values that the plain form (quotes around a field with the separator) cannot carry, and
// some that it can.
const wxString awkward[] = {
    L"Besprechung \"Nord\"; Raum 2", "\"", "\"x", "\"a;b", L"Er sagte \"ja\"; gut", "\"a\";\"b\"",
    ";", "a;b", "\";", ";\"", "\"\"", "\"\"\"", "x\"", "\"Zitat\"", "\"a;b\"", "Zeile 1\nZeile 2",
    "a\r\nb\rc\n", "\\~", "\\~x", "\\", "\\s", "C:\\Termine\\", "ende  ", "  vorn", "\t",
    L"Gr\u00fc\u00dfe; \u20ac", "", "\\~\\~x", "\\~a\\sb", "\\~\\qx",
    "\\~\\~\\~\\~\\~x", "\\~\\\\~x",
};

// Turns a minute offset from 08:00 on 14.12.2026 into start text; minute 75 gives 8 + 75/60 = 9
// and 75 % 60 = 15, so "14.12.2026 09:15". Offsets stay below 960, so the hour never passes 23.
wxString startAt(int minute)
{
    return wxString::Format("14.12.2026 %02d:%02d", 8 + minute / 60, minute % 60);
}

// Saves one appointment per value (the value in "Termin", "betrifft" and "Bemerkung"),
// then checks that every reader gives back exactly what was written.
void expectEveryReaderGivesBack(agdTFile* tfile, const std::vector<wxString>& values)
{
    std::vector<wxArrayString> records;
    for (size_t i = 0; i < values.size(); ++i) {
        wxArrayString r;
        r.Add(startAt((int)i));
        r.Add("14.12.2026 23:00");
        // Fields 0 and 1 are the start and end, so filling begins at 2. The value goes into 2, 3
        // and 10, field 6 gets "Ort", and the rest stay empty.
        for (int f = 2; f < agdTFieldCount; ++f)
            r.Add(f == 2 || f == 3 || f == 10 ? values[i] : wxString(f == 6 ? "Ort" : ""));
        // Each record is saved under the sort number of its start text. The readers below give the
        // same number back as the row data.
        const wxString key = wxString::Format("%u", agdSortNumber(r[0]));
        ASSERT_TRUE(zkDone(tfile->saveTeLi(key, &r, true, ';'), 11));
        records.push_back(r);
    }
    const size_t n = records.size();

    agdRowsInMemory day(11), all(11);
    // The key range "265640000" to "265642359" spans 00:00 to 23:59 of 14.12.2026, the day every
    // record starts on.
    ASSERT_EQ(tfile->readTeLi("265640000", "265642359", &day, ';'), (int)n);
    ASSERT_EQ(tfile->readCSVFile(wxString(), &all, true, ';'), (int)n);
    wxArrayString keys;
    // One slot more than there are records (i <= n) asks for a minute that has no appointment. The
    // count of n shows that this extra slot stays unfilled.
    for (size_t i = 0; i <= n; ++i)
        keys.Add(wxString::Format("%u", agdSortNumber(startAt((int)i))));
    ASSERT_EQ(tfile->readTeWDay(&keys, ';'), (int)n);
    for (size_t i = 0; i < n; ++i) {
        const wxArrayString& r = records[i];
        SCOPED_TRACE(std::string(r[2].utf8_str()));
        for (agdRowsInMemory* t : {&day, &all}) {
            // Both tables must keep the written order and carry the sort number as row data.
            EXPECT_EQ(t->getRowData((long)i), (long)agdSortNumber(r[0]));
            for (int c = 0; c < agdTFieldCount; ++c)
                EXPECT_EQ(t->getCell((long)i, c), r[c]) << "column " << c;
        }
        wxArrayString one;
        ASSERT_TRUE(tfile->treadOneT(wxString::Format("%u", agdSortNumber(r[0])), &one, ';'));
        EXPECT_EQ(one, r);
        // readTeWDay rewrote each filled slot key in place as the start's "HH:MM", a space and the
        // subject.
        EXPECT_EQ(keys[i], r[0].Right(5) + " " + r[2]);
    }
}

TEST_F(TFileEscape, AwkwardValuesComeBackFromEveryReader)
{
    expectEveryReaderGivesBack(tfile, std::vector<wxString>(std::begin(awkward), std::end(awkward)));
    // An ASSERT inside the helper only returns from the helper, so the test checks for a fatal
    // failure itself before going on.
    if (HasFatalFailure())
        return;
    // Saving what a reader gave back changes nothing: no quotes or escapes pile up.
    const std::string before = readCsv();
    // Each row a reader gave back is saved again unchanged, and the file must stay byte for byte
    // as it was.
    agdRowsInMemory all(11);
    tfile->readCSVFile(wxString(), &all, true, ';');
    for (long row = 0; row < all.rowCount(); ++row) {
        wxArrayString r;
        for (int c = 0; c < agdTFieldCount; ++c)
            r.Add(all.getCell(row, c));
        ASSERT_TRUE(zkDone(save(r), 11));
    }
    EXPECT_EQ(readCsv(), before);
}

TEST_F(TFileEscape, RandomValuesFromAwkwardCharactersComeBack)
{
    const wchar_t alphabet[] = L";\"\n\r \t\\~sqa\u00df\u20ac";
    // The count leaves out the terminating NUL of the wide string literal.
    const int letters = (int)(sizeof alphabet / sizeof alphabet[0]) - 1;
    // A fixed seed makes every run draw the same values, so a failure can be reproduced.
    std::mt19937 rng(20261214);
    for (int round = 0; round < 20; ++round) {
        std::vector<wxString> values;
        for (int i = 0; i < 40; ++i) {
            wxString v;
            // Lengths of 0 to 6 letters, so empty values are drawn as well.
            const int len = (int)(rng() % 7);
            for (int k = 0; k < len; ++k)
                v += alphabet[rng() % letters];
            values.push_back(v);
        }
        // Every round saves under the same 40 start keys, so the file is removed first and the
        // counts and rows the readers give are this round's alone.
        wxRemoveFile(csv);
        expectEveryReaderGivesBack(tfile, values);
        // The test stops at the first round that fails, which keeps the output short.
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
    }
}

// Values the plain form carries are written exactly as before, so other programs and
// older files read as they always did; only the rest is escaped.
TEST_F(TFileEscape, PlainValuesAreWrittenAsBefore)
{
    const struct {
        wxString value;
        const char* written;
    } cases[] = {
        {"Zahnarzt", "Zahnarzt"},
        {"Meier; Sohn", "\"Meier; Sohn\""},
        {"\"zitiert\"", "\"zitiert\""},
        {"x\"y", "x\"y"},
        {"C:\\Termine", "C:\\Termine"},
        {L"M\u00fcller", "M\xc3\xbcller"},
        {L"Besprechung \"Nord\"; Raum 2", "\\~Besprechung \\qNord\\q\\s Raum 2"},
        {"\"x", "\\~\\qx"},
        {"\\~x", "\\~x"},
        {"\\~\\~x", "\\~\\\\~\\\\~x"},
        {"\\~a\\sb", "\\~a\\sb"},
        {"\\~\\qx", "\\~\\\\~\\\\qx"},
        {"a\r\nb", "\\~a\\r\\nb"},
    };
    for (const auto& c : cases) {
        const wxArrayString r = record("14.12.2026 09:30", "14.12.2026 10:00", c.value);
        ASSERT_TRUE(zkDone(save(r), 11));
        // 265640930 is the sort number of 14.12.2026 09:30. A value holding both a quote and the
        // separator, such as the Besprechung case, is written with the \~ marker, \q and \s.
        EXPECT_EQ(readCsv(), withHeader(std::string("265640930;14.12.2026 09:30;14.12.2026 10:00;")
                                        + c.written + ";;;;;;;;;\r\n"));
        // The copy dialog's entries use the same form.
        EXPECT_EQ(agdTFile::recordText(r, ';'),
                  wxString::FromUTF8((std::string("14.12.2026 09:30;14.12.2026 10:00;") + c.written
                                      + ";;;;;;;;;\r\n").c_str()));
    }
}

TEST_F(TFileEscape, CopiesCarryAwkwardValues)
{
    wxArrayString entries;
    std::vector<wxArrayString> records;
    for (int d = 0; d < 3; ++d) {
        // The starts fall on the 14th, 21st and 28th (14 + 7·d). Left(11) keeps "DD.12.2026 " for
        // the 10:00 end.
        const wxString start = wxString::Format("%02d.12.2026 09:30", 14 + 7 * d);
        records.push_back(record(start, start.Left(11) + "10:00", awkward[d]));
        // Field 10 gets a different awkward value than the subject, so two escaped fields share
        // one line.
        records.back()[10] = awkward[3 + d];
        entries.Add(agdTFile::recordText(records.back(), ';'));
    }
    ASSERT_TRUE(zkDone(tfile->saveCopyLi(&entries, ';'), 3));
    agdRowsInMemory all(11);
    ASSERT_EQ(tfile->readCSVFile(wxString(), &all, true, ';'), 3);
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < agdTFieldCount; ++c)
            EXPECT_EQ(all.getCell(i, c), records[(size_t)i][c]) << i << " " << c;
}

} // namespace
