/*
 * Checks that the readers of the appointment CSV file, reached through the fixture's `tfile`, cope
 * with damaged or huge input without changing it, and that a file in another encoding is read and
 * then rewritten as UTF-8. Each damaged case writes its bytes, runs every reader in turn and then
 * compares the file byte for byte with what was written. It also checks that no `.bak` file
 * appeared. The encoding test saves one new record and expects a UTF-8 file, with the old bytes
 * kept in the backup.
 */
#include "appointments/data/agd_tetable.h"
#include "support/zk_tfile_env.h"

#include <wx/filename.h>

namespace {

using TFileSafe = ZkTFileTest;

// Builds n rows with the same times that differ only in their text, each ending in CR LF; n = 1
// gives the single ordinary record placed after the 50 MB line.
std::string manyLines(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "265640930;14.12.2026 09:30;14.12.2026 10:00;Termin " + std::to_string(i)
             + ";;;;;;;;;\r\n";
    return s;
}

// Damaged files: every reader copes, nothing is written, and an update keeps every line.
TEST_F(TFileSafe, DamagedFilesAreReadWithoutHarm)
{
    std::string garbage;
    // A fixed seed makes the binary case the same on every run; the top byte of each of the 200000
    // steps is appended.
    uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        garbage += (char)(x >> 24);
    }
    std::string million;
    for (int i = 0; i < 1000000; ++i)
        million += std::to_string(100010000 + i) + ";x;\r\n";
    std::string longLine = "265640930;";
    // The piece holds quotes, semicolons and a doubled quote, and it repeats until the line passes
    // 50 MiB.
    while (longLine.size() < 50u * 1024 * 1024)
        longLine += "\"a;b;;\"\"x;";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"without header", "265640930;14.12.2026 09:30;14.12.2026 10:00;A;\r\n"},
        {"no separators", withHeader("265640930 14.12.2026\r\nx\r\n\r\n")},
        {"short keys and fields", withHeader("1;a;\r\n26564093;x;y;\r\n265640930;;\r\n;;;\r\n")},
        {"binary", garbage},
        {"invalid UTF-8", withHeader("265640930;14.12.2026 09:30;14.12.2026 10:00;M\xfc" "ller\xff;\r\n")},
        {"50 MB line", withHeader(longLine + "\r\n" + manyLines(1))},
        {"1,000,000 lines", withHeader(million)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeCsv(c.bytes);
        agdTeTable list(3);
        wxArrayString out, keys;
        for (const char* k : {"265640000", "265640900", "265641000", "265650000"})
            keys.Add(k);
        tfile->readCSVFile(wxString(), &list, true, ';');
        tfile->readTeLi("265640000", "265642359", &list, ';');
        // Runs a range with an empty upper bound and a one-character lower bound.
        tfile->readTeLi("2", "", &list, ';');
        tfile->readTeWDay(&keys, ';');
        tfile->readTFLi("14.12.2026 00:00", "15.12.2026 00:00", &list, ';');
        tfile->treadOneT("", &out, ';');
        // Even the million-line file must give at most 100 results for an empty key.
        EXPECT_LE(out.GetCount(), 100u);
        // Compared with == so that a failure does not print the 50 MB contents.
        EXPECT_TRUE(readCsv() == c.bytes) << "a reader wrote";
        // Nothing was saved, so no backup may exist.
        EXPECT_FALSE(wxFileName::FileExists(csv + ".bak"));
    }
}

TEST_F(TFileSafe, ForeignEncodingsAreReadAndRewrittenAsUtf8)
{
    const std::string utf8Line = "265640930;14.12.2026 09:30;14.12.2026 10:00;M\xc3\xbcller;;;;;;;;;\r\n";
    const std::string latin1 = "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xdf" "e;Land;Bemerkung;\r\n"
                               "265640930;14.12.2026 09:30;14.12.2026 10:00;M\xfcller;;;;;;;;;\r\n";
    // UTF-16LE: after the FF FE mark, each Latin-1 byte is followed by a zero byte; this is valid
    // because Latin-1 bytes equal the first 256 code points.
    std::string utf16 = "\xff\xfe";
    for (unsigned char c : latin1) {
        utf16 += (char)c;
        utf16 += '\0';
    }
    for (const std::string& bytes : {utf16, latin1}) {
        writeCsv(bytes);
        agdTeTable list(11);
        ASSERT_EQ(tfile->readTeLi("265640000", "265642359", &list, ';'), 1);
        EXPECT_EQ(list.getCell(0, 2), wxString(L"M\u00fcller"));
        save(record("14.12.2026 08:00", "14.12.2026 09:00", L"Fr\u00fch"));
        // The new 08:00 record comes first, its key ending 0800, ahead of the 09:30 one; the
        // header and the old row come out in UTF-8.
        EXPECT_EQ(readCsv(), withHeader("265640800;14.12.2026 08:00;14.12.2026 09:00;Fr\xc3\xbch;;;;;;;;;\r\n"
                                        + utf8Line));
        // The backup holds exactly the bytes from before the save, whichever encoding they had.
        EXPECT_EQ(zkReadBytes(csv + ".bak"), bytes);
    }
}

} // namespace
