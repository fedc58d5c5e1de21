#include "base/backup_archive.h"
#include "support/result_checks.h"
#include "support/syscall_faults.h"
#include "support/test_env.h"
#include "support/zip_reader.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cerrno>

namespace {

class BackupArchiveTest : public ZkTest
{
protected:
    agdMz mz;

    // Writes `bytes` to `rel` below `dir`, making the directories on the way.
    void put(const wxString& dir, const wxString& rel, const std::string& bytes)
    {
        const wxString path = dir + "/" + rel;
        wxFileName::Mkdir(wxFileName(path).GetPath(), 0755, wxPATH_MKDIR_FULL);
        zkWriteBytes(path, bytes);
    }

    // A small data directory: the two data files, a hidden file and an empty subdirectory.
    wxString makeDataDir(const wxString& name)
    {
        const wxString dir = env.at(name);
        put(dir, "Adressen/Adressen.csv", "Typ;Name;\r\nFirma;M\xc3\xbcller;\r\n");
        put(dir, "Termine/Termine.csv", "15.12.2026 10:00;15.12.2026 11:00;\r\n");
        put(dir, ".versteckt", "x");
        wxFileName::Mkdir(dir + "/Meine", 0755, wxPATH_MKDIR_FULL);
        return dir;
    }

    // Every file name in `dir` (not below it).
    static std::vector<wxString> namesIn(const wxString& dir)
    {
        std::vector<wxString> names;
        wxDir d(dir);
        wxString n;
        for (bool more = d.GetFirst(&n); more; more = d.GetNext(&n))
            names.push_back(n);
        return names;
    }
};

TEST_F(BackupArchiveTest, ArchiveNameIsTheDateWithTheFirstFreeSuffix)
{
    const wxString dir = env.at("sich");
    wxFileName::Mkdir(dir, 0755, wxPATH_MKDIR_FULL);
    const wxDateTime day(14, wxDateTime::Dec, 2026);
    EXPECT_EQ(agdMz::archivePath(dir, day), dir + "/T_14.12.2026.zip");
    zkWriteBytes(dir + "/T_14.12.2026.zip", "");
    EXPECT_EQ(agdMz::archivePath(dir, day), dir + "/T_14.12.2026_1.zip");
    zkWriteBytes(dir + "/T_14.12.2026_1.zip", "");
    EXPECT_EQ(agdMz::archivePath(dir, day), dir + "/T_14.12.2026_2.zip");
    // Another day's archives do not count; a single digit day keeps its zero.
    EXPECT_EQ(agdMz::archivePath(dir, wxDateTime(5, wxDateTime::Jan, 2027)),
              dir + "/T_05.01.2027.zip");
    for (int n = 2; n <= 109; ++n)
        zkWriteBytes(dir + wxString::Format("/T_14.12.2026_%d.zip", n), "");
    EXPECT_EQ(agdMz::archivePath(dir, day), wxString());
}

TEST_F(BackupArchiveTest, EntriesStartWithTheDataDirectorysWholeName)
{
    // A name with a German letter is stored in UTF-8; one with a dot is not cut at the dot.
    for (const wxString& name : {wxString(L"B\u00fcro"), wxString("Daten.2026")}) {
        SCOPED_TRACE(std::string(name.utf8_str()));
        wxString dataDir = makeDataDir(name);
        wxString archive = env.at(name + ".zip");
        wxArrayString files = agdMz::dataFiles(dataDir);
        ASSERT_EQ(files.size(), 3u);
        size_t calls = 0;
        ASSERT_TRUE(zkDone(mz.DoCreate(&files, archive, dataDir, [&](size_t i) {
            EXPECT_EQ(i, calls++);
        }), 3));
        EXPECT_EQ(calls, 3u);

        bool ok = false;
        std::vector<ZkZipEntry> entries = zkReadZip(archive, ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(entries.size(), 4u);
        const std::string top(name.utf8_str());
        EXPECT_EQ(entries[0], ZkZipEntry(top + "/", ""));
        std::sort(entries.begin() + 1, entries.end());
        EXPECT_EQ(entries[1], ZkZipEntry(top + "/.versteckt", "x"));
        EXPECT_EQ(entries[2], ZkZipEntry(top + "/Adressen/Adressen.csv",
                                         "Typ;Name;\r\nFirma;M\xc3\xbcller;\r\n"));
        EXPECT_EQ(entries[3], ZkZipEntry(top + "/Termine/Termine.csv",
                                         "15.12.2026 10:00;15.12.2026 11:00;\r\n"));
    }
}

TEST_F(BackupArchiveTest, LargeFileAndEarlierArchivesInsideTheDataDirectory)
{
    wxString dataDir = makeDataDir("daten");
    // Larger than the buffer, and not a multiple of the chunk.
    std::string big(700 * 1024 + 17, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (char)(i * 7919 % 251);
    put(dataDir, "Termine/gross.bin", big);
    const wxString backupDir = dataDir + "/Sicherungen";
    wxFileName::Mkdir(backupDir, 0755, wxPATH_MKDIR_FULL);

    wxString first = agdMz::archivePath(backupDir, wxDateTime::Now());
    wxArrayString files = agdMz::dataFiles(dataDir);
    ASSERT_TRUE(zkDone(mz.DoCreate(&files, first, dataDir)));
    const std::string firstBytes = zkReadBytes(first);

    wxString second = agdMz::archivePath(backupDir, wxDateTime::Now());
    ASSERT_NE(second, first);
    files = agdMz::dataFiles(dataDir);
    ASSERT_TRUE(zkDone(mz.DoCreate(&files, second, dataDir), 5));

    bool ok = false;
    const std::vector<ZkZipEntry> entries = zkReadZip(second, ok);
    ASSERT_TRUE(ok);
    auto has = [&](const std::string& name, const std::string& bytes) {
        return std::find(entries.begin(), entries.end(), ZkZipEntry(name, bytes)) != entries.end();
    };
    EXPECT_TRUE(has("daten/Termine/gross.bin", big));
    EXPECT_TRUE(has("daten/Sicherungen/" + std::string(wxFileName(first).GetFullName().utf8_str()),
                    firstBytes));
    // Only the two archives are left in the backup directory, nothing temporary.
    EXPECT_EQ(namesIn(backupDir).size(), 2u);
}

TEST_F(BackupArchiveTest, FailureLeavesNoArchive)
{
    wxString dataDir = makeDataDir("daten");
    // Bytes that do not compress: the archive outgrows the full disk's room.
    std::string noise(300 * 1024, '\0');
    unsigned seed = 12345;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = (char)(seed >> 16);
    }
    put(dataDir, "Termine/gross.bin", noise);
    const wxString backupDir = env.at("sich");
    wxFileName::Mkdir(backupDir, 0755, wxPATH_MKDIR_FULL);
    wxString archive = backupDir + "/T_14.12.2026.zip";

    struct Case
    {
        const char* what;
        std::function<void(wxArrayString& files, ZkSyscallFaults& sys)> arm;
        std::string reasonStart;
    };
    const Case cases[] = {
        {"no files", [](wxArrayString& files, ZkSyscallFaults&) { files.clear(); },
         "Need at least one file to add to archive"},
        // Listed, then gone before it was read: it cannot be opened.
        {"unreadable file",
         [&](wxArrayString& files, ZkSyscallFaults&) { files.Add(dataDir + "/weg.csv"); },
         "Could not open file\n"},
        {"full disk", [](wxArrayString&, ZkSyscallFaults& sys) { sys.diskFullAfter(4096); },
         "Die Sicherung konnte nicht geschrieben werden"},
        {"failing flush", [](wxArrayString&, ZkSyscallFaults& sys) { sys.failFsync(EIO); },
         "Die Sicherung konnte nicht geschrieben werden"},
        {"failing rename", [](wxArrayString&, ZkSyscallFaults& sys) { sys.failRename(EIO); },
         "Die Sicherung konnte nicht geschrieben werden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxArrayString files = agdMz::dataFiles(dataDir);
        agdResult r = agdResult::refusedQuietly();
        {
            ZkSyscallFaults sys;
            c.arm(files, sys);
            r = mz.DoCreate(&files, archive, dataDir);
        }
        ASSERT_TRUE(r.failed()) << zkShown(r);
        EXPECT_EQ(std::string(r.reason().utf8_str()).compare(0, c.reasonStart.size(), c.reasonStart), 0)
            << zkShown(r);
        EXPECT_EQ(mz.failureCaption(), "Fehler");
        EXPECT_TRUE(namesIn(backupDir).empty());
    }
    // The same directory and name work once nothing stands in the way.
    wxArrayString files = agdMz::dataFiles(dataDir);
    EXPECT_TRUE(zkDone(mz.DoCreate(&files, archive, dataDir), 4));
    EXPECT_EQ(namesIn(backupDir), std::vector<wxString>{"T_14.12.2026.zip"});
}

// An output that takes `room` bytes and then no more.
class TightOutput : public wxOutputStream
{
public:
    explicit TightOutput(size_t bytes) : room(bytes) {}
    std::string taken;

protected:
    size_t OnSysWrite(const void* buf, size_t size) override
    {
        const size_t n = std::min(size, room - taken.size());
        taken.append((const char*)buf, n);
        if (n < size)
            m_lasterror = wxSTREAM_WRITE_ERROR;
        return n;
    }

private:
    size_t room;
};

TEST_F(BackupArchiveTest, CopyStreamDataEndsOnShortInputAndShortOutput)
{
    std::string data(300 * 1024 + 5, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (char)(i % 253);
    {
        wxMemoryInputStream in(data.data(), data.size());
        TightOutput out(data.size());
        EXPECT_TRUE(mz.CopyStreamData(in, out, data.size()));
        EXPECT_EQ(out.taken, data);
    }
    {
        // A file that delivers fewer bytes than its length: the copy ends, as a failure.
        wxMemoryInputStream in(data.data(), 1000);
        TightOutput out(data.size());
        EXPECT_FALSE(mz.CopyStreamData(in, out, data.size()));
    }
    {
        wxMemoryInputStream in(data.data(), data.size());
        TightOutput out(200 * 1024);
        EXPECT_FALSE(mz.CopyStreamData(in, out, data.size()));
    }
}

} // namespace
