#include "appointments/data/lazy_rows.h"
#include "base/rows_in_memory.h"
#include "support/appointment_file_fixture.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using TLines = ZkTFileTest;

// The whole file as rows that cut their cells out when asked shows what a table of
// strings filled from the same file shows, cell for cell.
TEST_F(TLines, ShowTheSameCellsAsATableOfTheFile)
{
    writeCsv(withHeader("265640930;14.12.2026 09:30;14.12.2026 10:00;Zahnarzt;\"Meier; Sohn\";;;;;;;Ende;\r\n"
                        "\r\n"
                        "kurz;x;\r\n"
                        "265641000;14.12.2026 10:00;14.12.2026 10:30;M\xc3\xbcller;;;;;;;;;   \r\n"
                        "265641100;14.12.2026 11:00;14.12.2026 11:30;\\~a\\q\\sb;\r\n"));
    agdRowsInMemory table(11);
    agdTLazyRows lines;
    ASSERT_EQ(tfile->readCSVFile(wxString(), &table, true, ';'), 5);
    ASSERT_EQ(tfile->readCSVFile(wxString(), &lines, true, ';'), 5);
    ASSERT_EQ(lines.count(), 5);
    for (long r = 0; r < 5; ++r) {
        EXPECT_EQ(lines.data(r), table.getRowData(r)) << r;
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(lines.cell(r, c), table.getCell(r, c)) << r << "," << c;
    }
    EXPECT_EQ(lines.cell(0, 3), "Meier; Sohn");
    EXPECT_EQ(lines.cell(2, 0), "kurz");
    EXPECT_EQ(lines.cell(3, 2), wxString(L"M\u00fcller"));
    EXPECT_EQ(lines.cell(4, 2), "a\";b");

    lines.erase(1);
    EXPECT_EQ(lines.count(), 4);
    EXPECT_EQ(lines.cell(1, 0), "kurz");

    // A missing file leaves the rows; a file with only its header empties them.
    wxRemoveFile(csv);
    EXPECT_EQ(tfile->readCSVFile(wxString(), &lines, true, ';'), 0);
    EXPECT_EQ(lines.count(), 4);
    writeCsv(withHeader(""));
    EXPECT_EQ(tfile->readCSVFile(wxString(), &lines, true, ';'), 0);
    EXPECT_EQ(lines.count(), 0);
}

// A generated damaged appointment file: line ends of every kind, lone CRs, blank and
// short lines, NUL bytes, Windows-1252 lines, quoted separators, a last line without its
// end, a byte-order mark of UTF-8 or UTF-16, a header or none.
std::string damagedFile(std::mt19937& rng, int round, const std::string& header)
{
    static const std::vector<std::string> pieces = {
        "265640930;14.12.2026 09:30;14.12.2026 10:00;Zahnarzt;\"Meier; Sohn\";;;;;;;Ende;",
        "265641000;14.12.2026 10:00;14.12.2026 10:30;M\xc3\xbcller;;;   \t",
        "265641100;14.12.2026 11:00;14.12.2026 11:30;M\xfcller;\x80;",
        "265641100;x\ry;z",
        "kurz;x;",
        "123456789",
        "1234567890",
        "12345678901",
        "\xe4\xe4\xe4\xe4\xe4\xe4\xe4\xe4\xe4\xe4\xe4;x;",
        "",
        "   ",
        ";;;;;;;;;;;;;;",
        "265641200;\\~a\\q\\sb;\xe2\x82\xac;",
        std::string("265641300;a\0b;\0;", 16),
        "TNB;Beginn;Ende;",
        "265640800;14.12.2026 08:00;14.12.2026 08:30;fr\xfch;\xc3\xbc",
    };
    static const char* const ends[] = {"\r\n", "\n", "\r", "\r\r\n"};
    std::string text = round % 3 == 0 ? "" : header;
    if (round % 7 == 1)
        text = "\xef\xbb\xbf" + text;
    const int lines = (int)(rng() % 40);
    const bool crOnly = round % 4 == 3;   // only some files have a lone CR at all
    for (int i = 0; i < lines; ++i) {
        text += pieces[rng() % pieces.size()];
        if (i + 1 < lines || rng() % 2)
            text += ends[crOnly ? rng() % 4 : rng() % 2];
    }
    if (round % 11 == 5) {
        // The same text as UTF-16 with its mark (ASCII and Latin-1 bytes as they are).
        std::string wide = "\xff\xfe";
        for (unsigned char c : text) {
            wide += (char)c;
            wide += '\0';
        }
        text = wide;
    }
    return text;
}

// Rows `from` ... count()-1 of `lines` are those of the plain reading.
void expectRowsOfTable(const agdTLazyRows& lines, const agdRowsInMemory& table, long from)
{
    for (long r = from; r < lines.count(); ++r) {
        ASSERT_LT(r, table.rowCount());
        EXPECT_EQ(lines.data(r), table.getRowData(r)) << r;
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(lines.cell(r, c), table.getCell(r, c)) << r << "," << c;
    }
}

// Rows taken from the file's lines only as they are asked for give, in any order of
// asking, what the plain reading into a table gives, over generated damaged files.
TEST_F(TLines, TakenAsAskedForTheyShowWhatThePlainReadingShows)
{
    std::mt19937 rng(29);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        writeCsv(damagedFile(rng, round, withHeader("")));
        agdRowsInMemory table(11);
        agdTLazyRows lines2;
        const int plain = tfile->readCSVFile(wxString(), &table, true, ';');
        ASSERT_EQ(tfile->readCSVFile(wxString(), &lines2, true, ';'), plain);
        ASSERT_EQ(lines2.count(), (long)plain);
        ASSERT_EQ(table.rowCount(), (long)plain);
        // Asked for in an order of its own: the last row first, then any.
        std::vector<long> order((size_t)plain);
        std::iota(order.begin(), order.end(), 0L);
        std::shuffle(order.begin(), order.end(), rng);
        if (plain > 0)
            order.insert(order.begin(), plain - 1);
        for (long r : order) {
            EXPECT_EQ(lines2.data(r), table.getRowData(r)) << r;
            for (int c = 0; c < 12; ++c)
                EXPECT_EQ(lines2.cell(r, c), table.getCell(r, c)) << r << "," << c;
        }
        EXPECT_EQ(lines2.count(), (long)plain);
    }
}

// Indexed a first screen and then in steps of any size, the rows are at every step the
// first rows of the plain reading, and in the end all of them: a step's end, its UTF-8
// check and the line-by-line reading of a step that is not UTF-8 lose or change nothing.
TEST_F(TLines, IndexedInStepsTheyShowWhatThePlainReadingShows)
{
    std::mt19937 rng(4);
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        writeCsv(damagedFile(rng, round, withHeader("")));
        agdRowsInMemory table(11);
        const int plain = tfile->readCSVFile(wxString(), &table, true, ';');
        agdTLazyRows lines;
        const long first = (long)(rng() % 6);
        const int shown = tfile->readCSVFile(wxString(), &lines, true, ';', first);
        EXPECT_EQ(shown, (int)lines.count());
        EXPECT_GE(lines.count(), std::min<long>(first + 1, plain));
        expectRowsOfTable(lines, table, 0);
        long before = lines.count();
        while (lines.indexing()) {
            lines.indexMore(rng() % 3 == 0 ? 1 : rng() % 200);
            ASSERT_GE(lines.count(), before);
            expectRowsOfTable(lines, table, before);
            before = lines.count();
        }
        EXPECT_EQ(lines.count(), (long)plain);
    }
}

// The first screen of a list of a whole file takes only its first lines; the rest follow
// in steps, and a change of the rows takes every line first.
TEST_F(TLines, FirstScreenTakesOnlyItsLines)
{
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += "265640930;14.12.2026 09:30;14.12.2026 10:00;Termin " + std::to_string(i) + ";;;;;;;;;\r\n";
    writeCsv(withHeader(many));
    agdTLazyRows lines;
    EXPECT_LT(tfile->readCSVFile(wxString(), &lines, true, ';', 29), 5000);
    EXPECT_TRUE(lines.indexing());
    EXPECT_GE(lines.count(), 30);
    EXPECT_LT(lines.count(), 5000);
    EXPECT_EQ(lines.cell(29, 2), "Termin 29");
    EXPECT_TRUE(lines.indexMore(1000));
    lines.reach(4999);
    EXPECT_EQ(lines.count(), 5000);
    EXPECT_EQ(lines.cell(4999, 2), "Termin 4999");
    EXPECT_FALSE(lines.indexing());

    EXPECT_LT(tfile->readCSVFile(wxString(), &lines, true, ';', 29), 5000);
    lines.erase(0);
    EXPECT_EQ(lines.count(), 4999);
    EXPECT_EQ(lines.cell(4998, 2), "Termin 4999");
}

// Rows of the day list: a row given texts of its own keeps them, one of the file's lines
// becomes such a row when a cell is set, and sorting by item data keeps rows of equal
// data in their order and tells where a followed row went, as a stable sort does.
TEST(TLinesOwnRows, OwnTextsAndSortingAsAStableSort)
{
    agdTLazyRows lines;
    const long own = lines.addOwn(3);
    lines.setCell(own, 1, "x", 3);
    lines.setCell(own, 5, "ignored", 3);
    lines.setData(own, 7);
    EXPECT_EQ(lines.cell(own, 1), "x");
    EXPECT_EQ(lines.cell(own, 0), "");
    EXPECT_EQ(lines.cell(own, 5), "");
    EXPECT_EQ(lines.data(own), 7);

    std::mt19937 rng(12);
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + (int)(rng() % 12);
        std::vector<long> data((size_t)n);
        for (long& d : data)
            d = (long)(rng() % 6);
        if (round % 2 == 0)   // sorted but for one row: the way rows are entered
            std::sort(data.begin(), data.end()), data[rng() % (size_t)n] = (long)(rng() % 6);
        agdTLazyRows rows;
        for (int r = 0; r < n; ++r) {
            rows.addOwn(1);
            rows.setData(r, data[(size_t)r]);
            rows.setCell(r, 0, wxString::Format("%d", r), 1);
        }
        std::vector<size_t> order((size_t)n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return data[a] < data[b]; });
        const long follow = (long)(rng() % (size_t)(n + 1)) - 1;
        const long moved = rows.sortByData(follow);
        for (int r = 0; r < n; ++r) {
            EXPECT_EQ(rows.cell(r, 0), wxString::Format("%zu", order[(size_t)r])) << round << " row " << r;
            if (follow >= 0 && order[(size_t)r] == (size_t)follow) {
                EXPECT_EQ(moved, r) << round;
            }
        }
        if (follow < 0) {
            EXPECT_EQ(moved, -1) << round;
        }
    }
}

} // namespace

