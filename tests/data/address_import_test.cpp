#include "address/data/address_import.h"
#include "address/data/csv_records.h"
#include "support/address_file_fixture.h"
#include "support/contact_exports.h"
#include "support/result_checks.h"

namespace {

class AdrImport : public ZkAdrFileTest
{
protected:
    AdrImport() { zkEmptyMap(map); }

    agdResult import(const std::string& bytes, bool comma)
    {
        agdCsvRecords in(comma ? ',' : ';');
        in.setBytes(bytes);
        return agdImportRecords(in, map, rows, file);
    }

    short map[agdImportMapSize];
};

const int FIRMA = 1, VORNAME = 4, NAME = 5, ORT = 9, MAIL = 11, SONST = 17;
// List column of a field of the field table.
int col(int field) { return field + 2; }

TEST_F(AdrImport, ExportsFillTheMappedColumns)
{
    for (const ZkContactExport& e : zkContactExports()) {
        SCOPED_TRACE(e.what);
        rows.deleteAllRows();
        file.maxrow = 5;
        zkEmptyMap(map);
        zkAssign(map, VORNAME, e.firstName);
        zkAssign(map, NAME, e.lastName);
        zkAssign(map, FIRMA, e.company);
        zkAssign(map, ORT, e.city);
        zkAssign(map, MAIL, e.mail);
        zkAssign(map, SONST, e.note);
        ASSERT_TRUE(zkDone(import(e.bytes, e.comma), e.records));
        ASSERT_EQ(rows.rowCount(), e.records);
        EXPECT_EQ(cell(0, 0), "ARN0000000005");
        EXPECT_EQ(rows.getRowData(0), 5);
        EXPECT_EQ(file.maxrow, 5 + e.records);
        EXPECT_EQ(cell(0, 1), "");   // "M." has no source
        EXPECT_EQ(cell(0, col(VORNAME)), wxString::FromUTF8(e.firstNameText));
        EXPECT_EQ(cell(0, col(NAME)), wxString::FromUTF8(e.lastNameText));
        EXPECT_EQ(cell(0, col(FIRMA)), wxString::FromUTF8(e.companyText));
        EXPECT_EQ(cell(0, col(ORT)), wxString::FromUTF8(e.cityText));
        EXPECT_EQ(cell(0, col(MAIL)), wxString::FromUTF8(e.mailText));
        EXPECT_EQ(cell(0, col(SONST)), wxString::FromUTF8(e.noteText));
        EXPECT_EQ(cell(0, col(0)), "");  // "Typ" has no source
    }
}

TEST_F(AdrImport, EveryDataLineComesIn)
{
    std::string bytes = "Name;Ort;Nummer\r\n";
    for (int i = 1; i <= 260; ++i)
        bytes += "Name " + std::to_string(i) + ";Ort;" + std::to_string(i) + "\r\n";
    file.maxrow = 41;
    zkAssign(map, NAME, 1);
    zkAssign(map, SONST, 3);
    ASSERT_TRUE(zkDone(import(bytes, false), 260));
    ASSERT_EQ(rows.rowCount(), 260);
    EXPECT_EQ(file.maxrow, 301);
    for (long r : {0L, 199L, 200L, 259L}) {
        EXPECT_EQ(rows.getRowData(r), 41 + r);
        EXPECT_EQ(cell(r, 0), agdRefText(41 + r, "ARN"));
        EXPECT_EQ(cell(r, col(NAME)), "Name " + std::to_string(r + 1));
        EXPECT_EQ(cell(r, col(SONST)), std::to_string(r + 1));
    }
}

TEST_F(AdrImport, BlankRecordsArePassedOverShortOnesComeIn)
{
    zkAssign(map, NAME, 1);
    zkAssign(map, ORT, 5);   // beyond the fields of every record: stays empty
    const std::string bytes = "Name;Ort\r\n"
                              "\r\n"
                              "Li;Bo\r\n"
                              ";;;\r\n"
                              "  ;\t\r\n"
                              "\"\";\"\"\r\n"
                              "Ohne Zuordnung\r\n";
    ASSERT_TRUE(zkDone(import(bytes, false), 2));
    EXPECT_EQ(cell(0, col(NAME)), "Li");
    EXPECT_EQ(cell(0, col(ORT)), "");
    EXPECT_EQ(cell(1, col(NAME)), "Ohne Zuordnung");
    EXPECT_EQ(rows.getRowData(1), 2);

    // Without any assignment a record is a row with only its new number.
    zkEmptyMap(map);
    rows.deleteAllRows();
    ASSERT_TRUE(zkDone(import(bytes, false), 2));
    for (int c = 1; c < agdAddressColumns; ++c)
        EXPECT_EQ(cell(1, c), "") << c;
    EXPECT_EQ(cell(1, 0), "ARN0000000004");

    // A header alone, or nothing at all, adds nothing.
    rows.deleteAllRows();
    EXPECT_TRUE(zkDone(import("Name;Ort\r\n", false), 0));
    EXPECT_TRUE(zkDone(import("", false), 0));
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(file.maxrow, 5);
}

TEST_F(AdrImport, NumbersThatWouldNotFitRefuseTheWholeImport)
{
    file.prefix = "KDABCDEFGHI";   // eleven characters leave room for two digits
    file.prefixLen = 11;
    file.maxrow = 98;
    appendRow({"KDABCDEFGHI97", "", "Kunde"}, 97);
    zkAssign(map, NAME, 1);
    const std::string three = "Name\r\nA\r\nB\r\nC\r\n";
    const agdResult refused = import(three, true);
    ASSERT_TRUE(zkFailed(refused));
    EXPECT_EQ(refused.reason(),
              L"Die Referenznummer 100 passt mit der Vorsilbe \"KDABCDEFGHI\" nicht in 13 Zeichen "
              L"und wird nicht vergeben.\nBitte eine Vorsilbe von h\u00f6chstens 10 Zeichen "
              L"eingeben.\nEs wurde keine Adresse importiert.");
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(file.maxrow, 98);

    // Two fit: 98 and 99.
    ASSERT_TRUE(zkDone(import("Name\r\nA\r\nB\r\n", true), 2));
    EXPECT_EQ(cell(2, 0), "KDABCDEFGHI99");
    EXPECT_EQ(file.maxrow, 100);

    // Without a data directory there is no number to hand out.
    file.prefix = "ARN";
    file.prefixLen = 3;
    file.maxrow = 0;
    EXPECT_TRUE(zkFailed(import(three, true)));
    EXPECT_EQ(rows.rowCount(), 3);
}

// A foreign file may carry bytes that no address holds: NUL bytes, other control
// characters (C0, DEL, the C1 range that old Windows-1252 bytes 0x81, 0x8D... decode to).
// They never reach the rows (and so never "Adressen.csv"); the tab stays, and a line
// break stays where the form holds several lines ("sonst") and is a blank elsewhere.
TEST_F(AdrImport, ControlCharactersDoNotReachTheRows)
{
    zkAssign(map, NAME, 1);
    zkAssign(map, ORT, 2);
    zkAssign(map, SONST, 2);
    const std::string bytes = std::string("Name;Ort\r\n") +
        std::string("Mei\0er\x01\x1b;Bo\x7fnn\r\n", 16) +
        "Gr\xfc\x81n;\"Zeile 1\nZeile\t2\"\r\n" +   // Windows-1252: \xfc is \u00fc, \x81 is U+0081
        std::string("\0\0\0;\x02\r\n", 8) +           // nothing but control characters: passed over
        "Li;Bo\r\n";
    ASSERT_TRUE(zkDone(import(bytes, false), 3));
    EXPECT_EQ(cell(0, col(NAME)), "Meier");
    EXPECT_EQ(cell(0, col(ORT)), "Bonn");
    EXPECT_EQ(cell(1, col(NAME)), L"Gr\u00fcn");
    EXPECT_EQ(cell(1, col(ORT)), "Zeile 1 Zeile\t2");
    EXPECT_EQ(cell(1, col(SONST)), "Zeile 1\nZeile\t2");
    EXPECT_EQ(cell(2, col(NAME)), "Li");
    for (long r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < agdAddressColumns; ++c)
            for (wxUniChar ch : cell((int)r, c))
                EXPECT_TRUE(ch == '\t' || ch == '\n' || (ch >= 0x20 && ch != 0x7f && (ch < 0x80 || ch > 0x9f)))
                    << r << "/" << c << ": " << (int)ch.GetValue();

    // Saved and loaded again, the file holds what the rows hold.
    const wxString path = env.at("Adressen.csv");
    ASSERT_TRUE(zkDone(file.saveCSVFile(&path)));
    EXPECT_EQ(zkReadBytes(path).find('\0'), std::string::npos);
}

// The lines bound the numbers an import needs; blank lines among them do not make an
// import that fits be refused.
TEST_F(AdrImport, BlankLinesDoNotCountAgainstTheNumbersLeft)
{
    file.prefix = "KDABCDEFGHI";
    file.prefixLen = 11;
    file.maxrow = 98;
    zkAssign(map, NAME, 1);
    ASSERT_TRUE(zkDone(import("Name\r\nA\r\n\r\n,,\r\n\r\nB\r\n", true), 2));
    EXPECT_EQ(cell(1, 0), "KDABCDEFGHI99");
    EXPECT_EQ(file.maxrow, 100);
}

} // namespace
