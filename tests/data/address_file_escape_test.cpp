#include "address/data/line_reader.h"
#include "support/address_file_fixture.h"

#include <random>

namespace {

using AdrQuote = ZkAdrFileTest;

wxString trimmedRight(wxString s)
{
    while (!s.empty() && wxString(" \t\r\n\v\f").Find(s.Last()) != wxNOT_FOUND)
        s.RemoveLast();
    return s;
}

// Saves `rows`, loads the text again and compares every cell with what went in.
void expectRoundTrip(agdFile& file, agdRowsInMemory& rows)
{
    const std::string text = file.csvText(rows);
    agdRowsInMemory back(agdAddressColumns);
    agdLineReader reader(text);
    const int lines = file.loadRows(reader, back);
    // One line per row: nothing a value holds may break the line structure.
    EXPECT_EQ(lines, rows.rowCount() + 1);
    ASSERT_EQ(back.rowCount(), rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            ASSERT_EQ(back.getCell(r, c), trimmedRight(rows.getCell(r, c)))
                << "row " << r << " col " << c << " in\n" << text;
}

TEST_F(AdrQuote, AwkwardValuesSurviveSaveAndLoad)
{
    const wxString cases[] = {
        ";", "a;b", "\";", ";\"", "a\";b", "\"a;b\"", "\"Zitat\"", "\"", "\"\"", "\"\"\"", "x\"",
        "\"offen", "Zeile 1\nZeile 2", "a\r\nb\rc\n", "\\~", "\\~x", "\\", "\\s", "ende  ",
        "  vorn", L"Gr\u00fc\u00dfe; \u20ac", "\t", "a\tb",
    };
    for (const wxString& v : cases) {
        std::vector<wxString> cells(20);
        cells[0] = v;
        cells[10] = v;
        cells[19] = v;
        rows.appendRow(cells);
    }
    expectRoundTrip(file, rows);
}

TEST_F(AdrQuote, RandomValuesFromAwkwardCharactersSurvive)
{
    const wchar_t alphabet[] = L";\"\n\r \t\\~sqa\u00df\u20ac";
    const int letters = (int)(sizeof alphabet / sizeof alphabet[0]) - 1;
    std::mt19937 rng(20261215);
    for (int round = 0; round < 40; ++round) {
        rows.deleteAllRows();
        for (int r = 0; r < 50; ++r) {
            std::vector<wxString> cells(20);
            for (wxString& cell : cells) {
                int len = (int)(rng() % 7);
                for (int i = 0; i < len; ++i)
                    cell += alphabet[rng() % letters];
            }
            rows.appendRow(cells);
        }
        expectRoundTrip(file, rows);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(AdrQuote, PlainCellsAreWrittenAsBeforeAndPlainFilesReadAsBefore)
{
    // What the plain format can carry is written exactly as it always was.
    std::vector<wxString> cells(20);
    cells[0] = "ARN0000000001";
    cells[2] = "a;b";
    cells[3] = "x\"y";
    cells[4] = "Meier";
    rows.appendRow(cells);
    const std::string text = file.csvText(rows);
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), "ARN0000000001;;\"a;b\";x\"y;Meier;" + std::string(15, ';') + "\r\n");

    // A file from elsewhere: doubled quotes stay doubled, a quoted last field with no
    // separator after it keeps its quotes.
    agdLineReader reader("Kopf\r\nARN0000000001;\"a\"\";b\";\"x\";\"ende\"\r\n");
    file.loadRows(reader, rows);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.getCell(0, 1), "a\"\";b");
    EXPECT_EQ(rows.getCell(0, 2), "x");
    EXPECT_EQ(rows.getCell(0, 3), "\"ende\"");
}

} // namespace
