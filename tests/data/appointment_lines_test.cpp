#include "appointments/data/appointment_lines.h"
#include "base/row_table.h"
#include "support/appointment_file_fixture.h"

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
                        "265641100;14.12.2026 11:00;14.12.2026 11:30;\\~a\\sb;\r\n"));
    agdRowTable table(11);
    agdTLines lines;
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
    EXPECT_EQ(lines.cell(4, 2), "a;b");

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

} // namespace
