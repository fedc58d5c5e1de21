#include "address/data/address_book.h"
#include "base/uid_map.h"
#include "address/data/address_context.h"
#include "address/data/address_exchange.h"
#include "address/data/address_file.h"
#include "base/app_context.h"
#include "base/rows_in_memory.h"
#include "base/safe_write.h"
#include "base/settings.h"
#include "support/result_checks.h"
#include "support/test_env.h"

#include <wx/filefn.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const header = "Ref.Nr.;M.;Typ;Firma;Abteilung;Anrede;Vorname;Name;Stra\xc3\x9f" "e;Nr.;PLZ;Ort;Land;"
                           "E-Mail;Telefon;Fax;Mobil;Steuer-Id.;Umsatzst.-Id.;sonst;\r\n";

// One line of the address file: the reference text, then cells by column (1 = "M.").
std::string line(const std::string& ref, const std::map<int, std::string>& cells = {})
{
    std::string out = ref + ";";
    for (int col = 1; col < agdAddressColumns; ++col) {
        const auto it = cells.find(col);
        out += (it == cells.end() ? std::string() : it->second) + ";";
    }
    return out + "\r\n";
}

std::string ref(long number)
{
    return std::string(agdRefText(number, "ARN").utf8_str());
}

// A data directory whose address book is open, as the address page opens it, but without
// a window.
class AdrBook : public ZkTest
{
protected:
    void SetUp() override
    {
        agdAD->file = new agdFile(new agdConf);
        agdF->conf = agdAD->file->conf;
        ASSERT_TRUE(zkDone(agdAD->file->newDB(env.dataDir)));
        book.open();
    }
    void TearDown() override
    {
        delete agdAD->file;
        agdAD->file = nullptr;
        agdF->conf = nullptr;
    }

    wxString csv() const { return agdAD->file->path; }
    int maxrow() const { return agdAD->file->maxrow; }

    // Writes the address file with these lines after the header and loads it.
    void loadLines(const std::vector<std::string>& lines)
    {
        std::string text = header;
        for (const std::string& l : lines)
            text += l;
        zkWriteBytes(csv(), text);
        ASSERT_EQ(book.load(), (int)lines.size() + 1);
    }
    // An address file of these numbers, the name (column 7) "N<number>".
    void loadNumbers(const std::vector<long>& numbers)
    {
        std::vector<std::string> lines;
        for (long n : numbers)
            lines.push_back(line(ref(n), {{7, "N" + std::to_string(n)}}));
        loadLines(lines);
    }
    std::vector<long> numbers() const
    {
        std::vector<long> out;
        for (long row = 0; row < book.count(); ++row)
            out.push_back(book.numberAt(row));
        return out;
    }
    void select(const std::vector<long>& rows)
    {
        book.selectAll(false);
        for (long row : rows)
            book.select(row, true);
    }
    // A record as the entry form hands it over: reference, mark, then the fields.
    static agdExData typed(const wxString& refText, const wxString& name)
    {
        agdExData record;
        record.refText = refText;
        record.line = refText + "\t\t";
        for (int field = 0; field < agdFieldCount; ++field)
            record.line += (field == 5 ? name : wxString()) + "\t";
        return record;
    }

    agdAddressBook book;
};

TEST_F(AdrBook, OpenBookIsReachableWithoutAWindow)
{
    EXPECT_EQ(agdAD->book, &book);
    EXPECT_EQ(agdAD->file->list, &book);
    {
        agdAddressBook other;
        other.open();
        EXPECT_EQ(agdAD->book, &other);
    }
    EXPECT_EQ(agdAD->book, nullptr);   // a book that goes leaves nothing behind
    EXPECT_EQ(agdAD->file->list, nullptr);
}

TEST_F(AdrBook, StoreNumbersAsTheFormAsks)
{
    struct Case
    {
        const char* what;
        wxString refText;
        agdStoreAs how;
        long row;                    // the row to overwrite
        bool stored;
        long number;                 // of the row written
        std::vector<long> numbers;   // of all rows afterwards
        int maxrow;
    };
    // The file holds 1, 2 and 5: the next number is 6.
    const std::vector<Case> cases = {
        {"no number: the next one", "", agdStoreAs::typed, -1, true, 6, {1, 2, 5, 6}, 7},
        {"the form's number", ref(6), agdStoreAs::typed, -1, true, 6, {1, 2, 5, 6}, 7},
        {"a free number typed in", ref(3), agdStoreAs::typed, -1, true, 3, {1, 2, 5, 3}, 7},
        {"taken, \"neu anlegen\"", ref(2), agdStoreAs::fresh, -1, true, 6, {1, 2, 5, 6}, 7},
        {"taken, \"ueberschreiben\"", ref(2), agdStoreAs::overwrite, 1, true, 2, {1, 2, 5}, 6},
        {"longer than 13 characters", "ARN00000000021", agdStoreAs::typed, -1, false, 0, {1, 2, 5}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadNumbers({1, 2, 5});
        ASSERT_EQ(maxrow(), 6);
        const agdResult r = book.store(typed(c.refText, "Neu"), c.how, c.row);
        EXPECT_EQ(numbers(), c.numbers);
        EXPECT_EQ(maxrow(), c.maxrow);
        if (!c.stored) {
            EXPECT_TRUE(zkFailed(r));
            continue;
        }
        EXPECT_TRUE(zkDone(r, c.how == agdStoreAs::overwrite ? 2 : 1));
        const long row = book.findRow(c.number);
        ASSERT_GE(row, 0);
        EXPECT_EQ(book.getCell(row, 0), agdRefText(c.number, "ARN"));
        EXPECT_EQ(book.getCell(row, 7), "Neu");
    }
}

TEST_F(AdrBook, StoreRefusesANextNumberThatDoesNotFitThePrefix)
{
    loadNumbers({1, 2});
    agdAD->file->prefix = "ABCDEFGHIJKL";   // 12 characters: room for one digit
    agdAD->file->maxrow = 10;
    for (agdStoreAs how : {agdStoreAs::typed, agdStoreAs::fresh}) {
        const agdResult r = book.store(typed("", "Neu"), how);
        ASSERT_TRUE(zkFailed(r));
        EXPECT_NE(r.reason().Find("10"), wxNOT_FOUND);
        EXPECT_EQ(book.count(), 2);
        EXPECT_EQ(maxrow(), 10);
    }
}

TEST_F(AdrBook, AddAndOverwriteByNumber)
{
    struct Case
    {
        const char* what;
        long number;     // the record's own
        long expected;   // the number it gets
        int maxrow;      // afterwards
    };
    // The file holds 1, 2 and 5: the next number is 6.
    const std::vector<Case> cases = {
        {"none: the next", 0, 6, 7},
        {"free: its own", 3, 3, 6},
        {"free beyond the next: its own, the next moves past it", 40, 40, 41},
        {"taken: the next", 2, 6, 7},
        {"does not fit after the prefix: the next", 12345678901L, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadNumbers({1, 2, 5});
        agdAddressRecord record;
        record.number = c.number;
        record.cells[0] = "wird nicht gelesen";
        record.cells[1] = "X";
        record.cells[7] = L"M\u00fcller";
        const agdResult r = book.add(record);
        ASSERT_TRUE(zkDone(r, (int)c.expected));
        EXPECT_EQ(maxrow(), c.maxrow);
        ASSERT_EQ(book.count(), 4);
        const agdAddressRecord back = book.recordAt(3);
        EXPECT_EQ(back.number, c.expected);
        EXPECT_EQ(back.cells[0], agdRefText(c.expected, "ARN"));
        EXPECT_EQ(back.cells[1], "X");
        EXPECT_EQ(back.cells[7], L"M\u00fcller");
        EXPECT_FALSE(book.changed());   // the caller says when it is done
    }

    // Without a data directory there is no next number: nothing is added.
    loadNumbers({1, 2, 5});
    agdAD->file->maxrow = 0;
    agdAddressRecord own;
    own.number = 3;
    EXPECT_TRUE(zkFailed(book.add(own)));
    EXPECT_EQ(book.count(), 3);
    EXPECT_EQ(maxrow(), 0);

    loadNumbers({1, 2, 5});
    agdAddressRecord record = book.recordAt(1);
    record.cells[0] = "ARN0000000099";   // the row keeps its own reference
    record.cells[8] = L"Hauptstra\u00dfe";
    EXPECT_TRUE(zkDone(book.overwrite(2, record)));
    EXPECT_EQ(book.getCell(1, 0), ref(2));
    EXPECT_EQ(book.getCell(1, 7), "N2");
    EXPECT_EQ(book.getCell(1, 8), L"Hauptstra\u00dfe");
    EXPECT_TRUE(zkQuiet(book.overwrite(3, record)));
    EXPECT_EQ(numbers(), (std::vector<long>{1, 2, 5}));
}

TEST_F(AdrBook, DeleteSelectedKeepsTheOthersAndFollowsTheFocus)
{
    struct Case
    {
        const char* what;
        std::vector<long> selected;
        long focus;
        std::vector<long> left;
        long focusAfter;
    };
    const std::vector<Case> cases = {
        {"the first row", {0}, 0, {2, 3, 4, 5}, 0},
        {"rows above the focus", {0, 2}, 3, {2, 4, 5}, 1},
        {"the focused row: the next takes its place", {1, 2}, 1, {1, 4, 5}, 1},
        {"the last rows: the focus on the new last", {3, 4}, 4, {1, 2, 3}, 2},
        {"no focus", {4}, -1, {1, 2, 3, 4}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadNumbers({1, 2, 3, 4, 5});
        select(c.selected);
        long focus = c.focus;
        EXPECT_EQ(book.deleteSelected(focus), (long)c.selected.size());
        EXPECT_EQ(numbers(), c.left);
        EXPECT_EQ(focus, c.focusAfter);
        for (long row = 0; row < book.count(); ++row) {
            EXPECT_FALSE(book.isSelected(row));
            EXPECT_EQ(book.getCell(row, 7), "N" + std::to_string(c.left[(size_t)row]));
        }
    }
}

TEST_F(AdrBook, DeletingEveryRowSavesAnEmptyBookAnEmptyLoadDoesNot)
{
    // A book that had no file to load leaves the file alone.
    EXPECT_TRUE(zkQuiet(book.save()));
    EXPECT_FALSE(wxFileExists(csv()));

    loadNumbers({1, 2});
    select({0, 1});
    long focus = -1;
    book.deleteSelected(focus);
    EXPECT_TRUE(zkDone(book.save(), 0));
    EXPECT_EQ(zkReadBytes(csv()), header);
}

// A deleted address's UID goes with the save that takes it out of the file, so that its
// number, handed out again after a start, does not make a new address its twin in other
// programs; the UIDs of the others stay.
TEST_F(AdrBook, SavingForgetsTheUidsOfDeletedAddresses)
{
    loadNumbers({1, 2, 3});
    const wxString uidFile = agdUidMap::fileBeside(csv());
    std::string kept;
    {
        agdUidMap uids(uidFile);
        ASSERT_TRUE(uids.load().done());
        for (long n : {1, 2, 3})
            uids.uidOf(ref(n));
        kept = uids.find(ref(3));
        ASSERT_TRUE(uids.save().done());
    }
    select({1});
    long focus = -1;
    book.deleteSelected(focus);
    agdUidMap before(uidFile);
    ASSERT_TRUE(before.load().done());
    EXPECT_FALSE(before.find(ref(2)).empty());   // not saved yet: the file still holds it

    EXPECT_TRUE(zkDone(book.save(), 2));
    agdUidMap after(uidFile);
    ASSERT_TRUE(after.load().done());
    EXPECT_EQ(after.size(), 2u);
    EXPECT_TRUE(after.find(ref(2)).empty());
    EXPECT_EQ(after.find(ref(3)), kept);
}

TEST_F(AdrBook, SaveWithoutADataDirectoryFails)
{
    loadNumbers({1});
    agdAD->file->path.clear();
    const agdResult r = book.save();
    ASSERT_TRUE(zkFailed(r));
    EXPECT_NE(r.reason().Find("Datenverzeichnis"), wxNOT_FOUND);
}

TEST_F(AdrBook, SortByNumberIsStableAndCarriesTheMarks)
{
    loadLines({line(ref(5), {{7, "a"}}), line(ref(2), {{7, "b"}}), line(ref(9), {{7, "c"}}),
               line(ref(2), {{7, "d"}}), line("kaputt", {{7, "e"}})});
    select({1, 2});
    book.check(4, true);
    EXPECT_FALSE(book.inNumberOrder());
    EXPECT_EQ(book.sortByNumber(2), 4);   // the row of 9 is now the last
    EXPECT_TRUE(book.inNumberOrder());
    EXPECT_EQ(numbers(), (std::vector<long>{0, 2, 2, 5, 9}));
    std::string names;
    for (long row = 0; row < book.count(); ++row)
        names += std::string(book.getCell(row, 7).utf8_str());
    EXPECT_EQ(names, "ebdac");
    std::vector<bool> marks;
    for (long row = 0; row < book.count(); ++row)
        marks.push_back(book.isSelected(row));
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_TRUE(book.isChecked(0));
    EXPECT_EQ(book.sortByNumber(-1), -1);
}

TEST_F(AdrBook, FindChecksMatchesAndAddsThemToTheSelection)
{
    loadLines({line(ref(1), {{7, "Meier"}}), line(ref(2), {{7, "Schulz"}}), line(ref(3), {{7, "Maier"}}),
               line(ref(4), {{7, ""}}), line(ref(5), {{7, "Huber"}})});
    struct Case
    {
        const char* what;
        wxString pattern;
        int column;
        std::vector<long> selectedBefore;
        std::vector<bool> checked;
        std::vector<bool> selected;
        long first;
        long hits;
    };
    const std::vector<Case> cases = {
        {"wildcards, trailing blanks dropped", "M?ier  ", 7, {}, {1, 0, 1, 0, 0}, {1, 0, 1, 0, 0}, 0, 2},
        {"hits join the selection", "Huber", 7, {1}, {0, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, 1, 1},
        {"an empty cell never matches", "*", 7, {}, {1, 1, 1, 0, 1}, {1, 1, 1, 0, 1}, 0, 4},
        {"no match: the first selected row", "Xaver", 7, {3}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, 3, 0},
        {"no match, none selected: row 0", "Xaver", 7, {}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0},
        {"\"*\" in \"Ref.Nr.\" searches nothing", "*", 0, {2}, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, 0, 0},
        {"a column out of range searches nothing", "*", agdAddressColumns, {}, {0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.selectedBefore);
        for (long row = 0; row < book.count(); ++row)
            book.check(row, false);
        size_t count = c.selectedBefore.size();
        EXPECT_EQ(book.find(c.pattern, c.column, count), c.first);
        EXPECT_EQ(book.lastHits(), c.hits);
        std::vector<bool> checked, selected;
        size_t selectedCount = 0;
        for (long row = 0; row < book.count(); ++row) {
            checked.push_back(book.isChecked(row));
            selected.push_back(book.isSelected(row));
            selectedCount += book.isSelected(row);
        }
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(count, selectedCount);
    }
}

TEST_F(AdrBook, FillTakesEmptyCellsReplaceTakesSelectedRows)
{
    loadLines({line(ref(1), {{11, "Berlin"}}), line(ref(2)), line(ref(3), {{11, "Bonn"}}), line(ref(4))});
    EXPECT_EQ(book.fill(L"K\u00f6ln  ", 11), 2);
    EXPECT_EQ(book.getCell(0, 11), "Berlin");
    EXPECT_EQ(book.getCell(1, 11), L"K\u00f6ln");
    EXPECT_EQ(book.getCell(2, 11), "Bonn");
    EXPECT_EQ(book.getCell(3, 11), L"K\u00f6ln");
    EXPECT_EQ(book.fill("x", agdAddressColumns), 0);

    select({0, 2});
    EXPECT_EQ(book.replaceSelected("Ulm ", 11), 2);
    EXPECT_EQ(book.replaceSelected("", 2), 2);
    const std::vector<wxString> city = {"Ulm", L"K\u00f6ln", "Ulm", L"K\u00f6ln"};
    for (long row = 0; row < 4; ++row)
        EXPECT_EQ(book.getCell(row, 11), city[(size_t)row]);
    EXPECT_EQ(book.getCell(0, 0), ref(1));   // the other cells stay
}

TEST_F(AdrBook, ChangedFlagTellsTheWatcher)
{
    int told = 0;
    book.setWatcher([&] { ++told; });
    EXPECT_FALSE(book.changed());
    book.setChanged(true);
    EXPECT_TRUE(book.changed());
    EXPECT_EQ(told, 0);
    book.setChanged(false);
    book.markChanged();
    EXPECT_TRUE(book.changed());
    EXPECT_EQ(told, 1);

    // Saved: unchanged; a save that failed leaves it changed.
    loadNumbers({1});
    book.markChanged();
    agdAD->file->path.clear();
    EXPECT_TRUE(zkFailed(book.save()));
    EXPECT_TRUE(book.changed());
    agdAD->file->setDB(env.dataDir);
    EXPECT_TRUE(zkDone(book.save(), 1));
    EXPECT_FALSE(book.changed());
}

TEST_F(AdrBook, LoadThenSaveWritesTheSameBytes)
{
    const std::vector<std::string> lines = {
        line(ref(3), {{1, "X"}, {3, "\"Meier; Co\""}, {7, "M\xc3\xbcller"}, {19, "Er sagte \"\"ja\"\""}}),
        line(ref(1), {{7, "Schulz"}, {13, "a@b.de"}}),
        line(ref(2)),
    };
    loadLines(lines);
    EXPECT_EQ(maxrow(), 4);
    EXPECT_TRUE(zkDone(book.save(), 3));
    std::string text = header;
    for (const std::string& l : lines)
        text += l;
    EXPECT_EQ(zkReadBytes(csv()), text);
}

// Saving writes, byte for byte, what the writer writes through each cell's text (a table of
// strings, which keeps no bytes), over a generated book of every awkward value: the
// separator, quotes where they end a field or not, line breaks, the escape mark and other
// backslashes, trailing blanks, umlauts, characters beyond the first plane, NUL, values
// UTF-8 cannot carry, and cells of 128 bytes and more. Most rows are plain, as in a real
// book, some hold one awkward cell, a few many; the rows fill several of the writer's
// blocks, a few rows are longer than a block (plain, with the separator, not UTF-8), and
// a "finde" has marked some of them. Both separators the file may have.
TEST_F(AdrBook, SaveWritesWhatTheWriterWritesThroughTheCellTexts)
{
    const std::vector<wxString> plain = {
        "", "", "a", L"Stra\u00dfe 1  ", L"M\u00fcller", L"\u20ac 5", "\t", " ", "x~", "Kunde",
        wxString(wxUniChar(0x1F600)) + " lacht", wxString('x', 127), wxString('y', 128),
        wxString(L'\u00e4', 70), wxString('z', 600), wxString("a") + wxUniChar(0) + "b",
    };
    std::vector<wxString> awkward = {
        ";", "a;b", "\"", "\"x\"", "x\"y", "\"a;b\"", "a\"\";b", "\"\"", "Zeile\nzwei", "cr\rx", "\\~x",
        "\\~", "\\\\~a", "\\", "\\~a\\s", "ein \"Zitat\"; mit Trenner", "C:\\Briefe", wxString('q', 200) + ";",
        "a; ", " ;x", ";\t", L"\u00fc;\u00e4", "a;b;c;", "a,b", ", ",
    };
    awkward.push_back(wxString("vor") + wxUniChar(0xD800) + "nach");   // a surrogate half alone
    awkward.push_back(wxString(wxUniChar(0x110000)));                 // beyond Unicode
    const std::vector<std::map<int, wxString>> longRows = {
        {{7, wxString('L', 70000)}},
        {{3, wxString('s', 300000) + ";" + wxString('t', 1200000)}, {19, "a;b"}},
        {{2, wxString(L'\u00f6', 60000)}, {5, wxString('u', 90000) + wxUniChar(0xD800)}},
    };
    agdRowsInMemory table(agdAddressColumns);
    auto addLong = [&](size_t i, long number) {
        const long b = book.appendRow();
        const long t = table.appendRow();
        book.setRowData(b, number);
        table.setRowData(t, number);
        book.setCell(b, 0, agdRefText(number, "ARN"));
        table.setCell(t, 0, agdRefText(number, "ARN"));
        for (const auto& cell : longRows[i]) {
            book.setCell(b, cell.first, cell.second);
            table.setCell(t, cell.first, cell.second);
        }
    };
    std::mt19937 rng(2026);
    const long rows = 3000;
    for (long row = 0; row < rows; ++row) {
        if (row % 1000 == 500)
            addLong((size_t)(row / 1000), rows + 1 + row / 1000);
        const long b = book.appendRow();
        const long t = table.appendRow();
        book.setRowData(b, row + 1);
        table.setRowData(t, row + 1);
        const unsigned kind = rng() % 20;   // 0..13 plain, 14..18 one awkward cell, 19 many
        const int odd = 1 + (int)(rng() % (agdAddressColumns - 1));
        for (int col = 0; col < agdAddressColumns; ++col) {
            wxString v = plain[rng() % plain.size()];
            if (col == 0)
                v = agdRefText(row + 1, "ARN");
            else if ((kind >= 14 && kind < 19 && col == odd) || (kind == 19 && rng() % 2))
                v = awkward[rng() % awkward.size()];
            book.setCell(b, col, v);
            table.setCell(t, col, v);
        }
    }
    size_t selected = 0;
    book.find(L"M\u00fcller", 7, selected);
    ASSERT_GT(book.lastHits(), 0);
    for (int sep : {';', ','}) {
        SCOPED_TRACE(sep);
        agdAD->file->sep = sep;
        const std::string expected = agdAD->file->csvText(table);
        EXPECT_GT(expected.size(), 3 * agdSafeStream::kBufferSize);
        EXPECT_TRUE(agdAD->file->csvText(book) == expected);
        ASSERT_TRUE(zkDone(book.save(), rows + (long)longRows.size()));
        const std::string written = zkReadBytes(csv());
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected) << "the saved file differs from the plain writer's text";
    }
}

// The writer looks at each row's bytes once, for the bytes of the format and for UTF-8 at
// the same time. Rows of random bytes as a file may hold them (cut, overlong and stray
// sequences, leads at the end of a cell, before a separator or at any place in a 16-byte
// step), loaded as they are: saved, they are what the writer writes through each cell's
// text.
TEST_F(AdrBook, SaveOfRowsOfAnyBytesIsWhatTheWriterWritesThroughTheTexts)
{
    // Text as most rows hold it, then what may be wrong with a row's bytes.
    const std::vector<std::string> german = {
        "a", "Bonn ", ";", ",", "\xc3\xa4", "\xc3\x9f", "\xc2\x80", "\xdf\xbf", std::string(15, 'p'),
    };
    const std::vector<std::string> odd = {
        "\xc2", "\xdf", "\x80", "\xbf", "\xc0\x80", "\xc1\xbf", "\xe2\x82\xac", "\xe2\x82", "\xed\xa0\x80",
        "\xf0\x9f\x98\x80", "\xf4\x90\x80\x80", "\xf8", "\xff", "\"", "\\", std::string(1, '\0'),
    };
    std::mt19937 rng(29);
    agdRowsInMemory table(agdAddressColumns);
    std::vector<std::string> texts(agdAddressColumns);
    std::vector<agdUtf8Cell> cells(agdAddressColumns);
    auto addRow = [&]() {
        for (int col = 0; col < agdAddressColumns; ++col)
            cells[(size_t)col] = agdUtf8Cell{texts[(size_t)col].data(), texts[(size_t)col].size()};
        const long row = book.appendUtf8Row(cells.data(), agdAddressColumns, book.count() + 1);
        const long t = table.appendRow();
        table.setRowData(t, book.numberAt(row));
        for (int col = 0; col < agdAddressColumns; ++col)
            table.setCell(t, col, book.getCell(row, col));
    };
    // One piece of German text or one odd piece at every place of a 16-byte step, followed
    // by ASCII, in the first cell and in the last (near the row's end).
    for (const char* piece : {"\xc3\xa4", "\xc2", "\xdf", "\x80", "\xc0\x80", "\xe2\x82\xac"}) {
        for (int col : {0, agdAddressColumns - 1}) {
            for (size_t at = 0; at < 48; ++at) {
                for (std::string& t : texts)
                    t.clear();
                texts[(size_t)col] = std::string(at, 'p') + piece + (at % 2 ? "Ulm" : "");
                texts[2] = at % 3 ? "Kunde" : "";
                addRow();
            }
        }
    }
    for (long row = 0; row < 4000; ++row) {
        // Plain text; with one odd piece somewhere; odd pieces anywhere.
        const unsigned kind = rng() % 4;
        const int oddCol = (int)(rng() % agdAddressColumns);
        for (int col = 0; col < agdAddressColumns; ++col) {
            std::string& t = texts[(size_t)col];
            t.clear();
            for (unsigned k = rng() % 6; k > 0; --k)
                t += kind == 0 && rng() % 3 == 0 ? odd[rng() % odd.size()] : german[rng() % german.size()];
            if (kind == 1 && col == oddCol)
                t.insert(rng() % (t.size() + 1), odd[rng() % odd.size()]);
        }
        addRow();
    }
    for (int sep : {';', ','}) {
        SCOPED_TRACE(sep);
        agdAD->file->sep = sep;
        EXPECT_TRUE(agdAD->file->csvText(book) == agdAD->file->csvText(table));
    }
}

// The writer hands joinCells the room left in its block: a row is put there only when it
// fits, and nothing is written past the room, whatever the cells' lengths (one byte each
// below 128, more above) and however many cells at the end are empty.
TEST_F(AdrBook, JoinCellsWritesOnlyWithinTheRoomItIsGiven)
{
    const std::vector<std::vector<std::string>> cases = {
        {"ARN0000000001"},
        {"ARN0000000002", "", "Kunde", std::string(127, 'a'), "M\xc3\xbcller"},
        {"ARN0000000003", std::string(128, 'b'), "", std::string(20000, 'c'), "x"},
        {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "z"},
    };
    for (const std::vector<std::string>& cells : cases) {
        const long row = book.appendRow();
        std::string expected;
        for (int col = 0; col < agdAddressColumns; ++col) {
            const std::string cell = (size_t)col < cells.size() ? cells[(size_t)col] : std::string();
            book.setCell(row, col, wxString::FromUTF8(cell.data(), cell.size()));
            expected += cell + ";";
        }
        const size_t exact = expected.size();
        for (size_t room : {size_t(0), exact - 1, exact, exact + 1, exact + 70000}) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", room " << room);
            std::string buffer(room + 64, '#');
            const size_t n = book.joinCells(row, agdAddressColumns, ';', &buffer[0], room);
            EXPECT_EQ(n, exact);
            if (room < exact) {
                EXPECT_EQ(buffer, std::string(room + 64, '#')) << "written without room";
            } else {
                EXPECT_EQ(buffer.substr(0, exact), expected);
                EXPECT_EQ(buffer.substr(room), std::string(64, '#')) << "written past the room";
            }
        }
    }
    EXPECT_EQ(book.joinCells(book.count(), agdAddressColumns, ';', nullptr, 0), agdUtf8Rows::cannot);
}

TEST_F(AdrBook, EditsKeepEveryOtherCell)
{
    loadLines({line(ref(1), {{2, "Kunde"}, {7, "Meier"}, {19, "lang " + std::string(200, 'x')}})});
    for (int col = 2; col < agdAddressColumns; ++col)
        book.setCell(0, col, wxString::Format("c%d", col));
    book.setCell(0, 7, "");
    for (int col = 2; col < agdAddressColumns; ++col)
        EXPECT_EQ(book.getCell(0, col), col == 7 ? wxString() : wxString::Format("c%d", col));
    EXPECT_EQ(book.getCell(0, 0), ref(1));
}

} // namespace
