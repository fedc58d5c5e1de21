#include "base/rows_in_memory.h"
#include "support/appointment_file_fixture.h"

#include <wx/filename.h>

#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TFileSafe = ZkTFileTest;

// Runs `fn` in a child process and gives its exit code. The child shares nothing that
// the test checks afterwards except the files.
int inChild(const std::function<int()>& fn)
{
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(fn());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string manyLines(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "265640930;14.12.2026 09:30;14.12.2026 10:00;Termin " + std::to_string(i)
             + ";;;;;;;;;\r\n";
    return s;
}

// Every update fails, telling the user that `csv` could not be read. None of them makes
// the file smaller, so none fits where the old file does not.
int tryAllUpdates(agdTFile* file, const wxString& csv)
{
    const wxString unreadable = agdResult::unreadable(csv).reason();
    wxArrayString r;
    for (const char* f : {"14.12.2026 11:00", "14.12.2026 12:00", "Neu"})
        r.Add(f);
    wxArrayString copies;
    copies.Add("21.12.2026 11:00;21.12.2026 12:00;Kopie;\r\n");
    const agdResult saved = file->saveTeLi("265641100", &r, true, ';');
    if (!saved.failed() || saved.reason() != unreadable)
        return 1;
    const agdResult copied = file->saveCopyLi(&copies, ';');
    if (!copied.failed() || copied.reason() != unreadable)
        return 2;
    const agdResult deleted = file->delTeM("100010000", false, ';');
    if (!deleted.failed() || deleted.reason() != unreadable)
        return 3;
    return 0;
}

// A file that is there but cannot be read must not be taken for a missing one: every
// update would replace all appointments by the one new line and report success.
TEST_F(TFileSafe, UnreadableFileIsNeitherReplacedNorTakenForMissing)
{
    // Something other than a file in its place.
    ASSERT_TRUE(wxFileName::Mkdir(csv, 0777, wxPATH_MKDIR_FULL));
    EXPECT_EQ(tryAllUpdates(tfile, csv), 0);
    EXPECT_TRUE(wxFileName::DirExists(csv));
    EXPECT_FALSE(wxFileName::Exists(csv + ".neu"));
    EXPECT_FALSE(wxFileName::Exists(csv + ".bak"));
    wxFileName::Rmdir(csv);

    // A file without read permission (root reads anything: the child drops to "nobody").
    const std::string old = withHeader(manyLines(3));
    writeCsv(old);
    const wxString meine = env.dataDir + "/Termine/Meine";
    for (const wxString& d : {env.root, env.dataDir, env.dataDir + "/Termine"})
        chmod(d.fn_str(), 0755);
    chmod(meine.fn_str(), 0777);
    chmod(csv.fn_str(), 0222); // writable, not readable: only the read can fail
    const int rc = inChild([&] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0
                               || setresuid(65534, 65534, 65534) != 0))
            return 77;
        return tryAllUpdates(tfile, csv);
    });
    chmod(csv.fn_str(), 0644);
    if (rc == 77)
        GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(readCsv(), old);
    EXPECT_FALSE(wxFileName::Exists(csv + ".neu"));
    EXPECT_FALSE(wxFileName::Exists(csv + ".bak"));
}

// Damaged files: every reader copes, nothing is written, and an update keeps every line.
TEST_F(TFileSafe, DamagedFilesAreReadWithoutHarm)
{
    std::string garbage;
    uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        garbage += (char)(x >> 24);
    }
    std::string million;
    for (int i = 0; i < 1000000; ++i)
        million += std::to_string(100010000 + i) + ";x;\r\n";
    std::string longLine = "265640930;";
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
        agdRowsInMemory list(3);
        wxArrayString out, keys;
        for (const char* k : {"265640000", "265640900", "265641000", "265650000"})
            keys.Add(k);
        tfile->readCSVFile(wxString(), &list, true, ';');
        tfile->readTeLi("265640000", "265642359", &list, ';');
        tfile->readTeLi("2", "", &list, ';');
        tfile->readTeWDay(&keys, ';');
        tfile->readTFLi("14.12.2026 00:00", "15.12.2026 00:00", &list, ';');
        tfile->treadOneT("", &out, ';');
        EXPECT_LE(out.GetCount(), 100u);
        EXPECT_TRUE(readCsv() == c.bytes) << "a reader wrote";
        EXPECT_FALSE(wxFileName::FileExists(csv + ".bak"));
    }
}

TEST_F(TFileSafe, ForeignEncodingsAreReadAndRewrittenAsUtf8)
{
    const std::string utf8Line = "265640930;14.12.2026 09:30;14.12.2026 10:00;M\xc3\xbcller;;;;;;;;;\r\n";
    const std::string latin1 = "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xdf" "e;Land;Bemerkung;\r\n"
                               "265640930;14.12.2026 09:30;14.12.2026 10:00;M\xfcller;;;;;;;;;\r\n";
    std::string utf16 = "\xff\xfe";
    for (unsigned char c : latin1) {
        utf16 += (char)c;
        utf16 += '\0';
    }
    for (const std::string& bytes : {utf16, latin1}) {
        writeCsv(bytes);
        agdRowsInMemory list(11);
        ASSERT_EQ(tfile->readTeLi("265640000", "265642359", &list, ';'), 1);
        EXPECT_EQ(list.getCell(0, 2), wxString(L"M\u00fcller"));
        ASSERT_TRUE(zkDone(save(record("14.12.2026 08:00", "14.12.2026 09:00", L"Fr\u00fch"))));
        EXPECT_EQ(readCsv(), withHeader("265640800;14.12.2026 08:00;14.12.2026 09:00;Fr\xc3\xbch;;;;;;;;;\r\n"
                                        + utf8Line));
        EXPECT_EQ(zkReadBytes(csv + ".bak"), bytes);
    }
}

} // namespace
