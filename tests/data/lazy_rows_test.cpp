#include "appointments/data/lazy_rows.h"
#include "base/rows_in_memory.h"
#include "support/appointment_file_fixture.h"

#include <algorithm>
#include <numeric>
#include <random>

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

