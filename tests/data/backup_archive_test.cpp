#include "base/backup_archive.h"
#include "base/data_dir_lock.h"
#include "support/result_checks.h"
#include "support/syscall_faults.h"
#include "support/test_env.h"
#include "support/zip_reader.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Every file below `dir` with its bytes and permission bits, by its path from there.
std::map<std::string, std::pair<std::string, unsigned>> treeOf(const wxString& dir)
{
    std::map<std::string, std::pair<std::string, unsigned>> tree;
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    for (const wxString& f : files) {
        struct stat st {};
        ::stat(f.fn_str(), &st);
        tree[std::string(f.Mid(dir.length() + 1).utf8_str())] = {zkReadBytes(f), st.st_mode & 0777};
    }
    return tree;
}

// The archive unpacked by the tools a user restores with: every name byte for byte, every
// file's bytes, and its permissions where the tool gives them back.
TEST_F(BackupArchiveTest, UnpackersRestoreNamesBytesAndModes)
{
    const wxString dir = env.at(wxString::FromUTF8("B\xc3\xbcro"));
    put(dir, wxString::FromUTF8("Belege/Rechnung M\xc3\xa4rz.txt"), "R\xc3\xbc" "ckzahlung\r\n");
    put(dir, "Adressen/Adressen.csv", "Typ;Name;\r\n");
    put(dir, wxString::FromUTF8("Vorlagen/Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac.txt"), "Euro");
    put(dir, ".versteckt", "x");
    ::chmod((dir + "/Adressen/Adressen.csv").fn_str(), 0600);
    ::chmod((dir + "/.versteckt").fn_str(), 0640);
    const auto before = treeOf(dir);
    ASSERT_EQ(before.size(), 4u);

    wxArrayString files = agdMz::dataFiles(dir);
    wxString archive = env.at("T_15.12.2026.zip");
    wxString base = dir;
    ASSERT_TRUE(zkDone(mz.DoCreate(&files, archive, base)));

    const std::string zip = std::string(archive.fn_str());
    const struct
    {
        const char* tool;
        const char* command;   // %1: the archive, %2: the folder to unpack into
        bool modes;            // the tool gives the permissions back
    } unpackers[] = {
        {"unzip", "unzip -q '%1' -d '%2'", true},
        {"python3", "python3 -m zipfile -e '%1' '%2'", false},
        // bsdtar turns each name into the locale's character set and skips a name the "C"
        // locale cannot hold, from any archive: it unpacks as under a user's UTF-8 desktop.
        {"bsdtar", "LC_ALL=C.UTF-8 bsdtar -xf '%1' -C '%2'", true},
    };
    for (const auto& u : unpackers) {
        SCOPED_TRACE(u.tool);
        if (std::system((std::string("command -v ") + u.tool + " >/dev/null").c_str()) != 0) {
            ADD_FAILURE() << u.tool << " is missing: scripts/install-deps.sh installs it";
            continue;
        }
        const wxString out = env.at(wxString("aus-") + u.tool);
        wxFileName::Mkdir(out, 0755, wxPATH_MKDIR_FULL);
        wxString cmd = wxString(u.command);
        cmd.Replace("%1", archive);
        cmd.Replace("%2", out);
        ASSERT_EQ(std::system(cmd.utf8_str()), 0) << cmd;
        const auto after = treeOf(out + wxString::FromUTF8("/B\xc3\xbcro"));
        ASSERT_EQ(after.size(), before.size());
        for (const auto& [name, file] : before) {
            const auto found = after.find(name);
            ASSERT_NE(found, after.end()) << name;
            EXPECT_EQ(found->second.first, file.first) << name;
            if (u.modes) {
                EXPECT_EQ(found->second.second, file.second) << name;
            }
        }
    }
    (void)zip;
}

// A backup cut off by a kill leaves its temporary archive; the next start removes it when
// it is older than the lock and nobody writes it, and nothing else of the backup directory.
TEST_F(BackupArchiveTest, LeftoverArchivesOfKilledBackupsGo)
{
    const wxString data = makeDataDir("daten");
    const wxString dir = env.at("sich");
    wxFileName::Mkdir(dir, 0755, wxPATH_MKDIR_FULL);
    const char* const stay[] = {"T_15.12.2026.zip", "T_15.12.2026.zip.neu.txt", "T_1.12.2026.zip.neu",
                                "t_15.12.2026.zip.neu", "Plan.zip.neu", "T_15.12.2026_0.zip.neu",
                                "T_15.12.2026_1.zip", "neu.txt", "T_15.12.2026.neu"};
    const char* const go[] = {"T_15.12.2026_1.zip.neu", "T_14.12.2026.zip.neu", "T_14.12.2026_109.zip.neu"};
    const wxDateTime old = wxDateTime::Now() - wxTimeSpan::Hours(2);
    for (const char* f : stay) {
        zkWriteBytes(dir + "/" + f, f);
        wxFileName(dir + "/" + f).SetTimes(&old, &old, nullptr);
    }
    for (const char* f : go) {
        zkWriteBytes(dir + "/" + f, f);
        wxFileName(dir + "/" + f).SetTimes(&old, &old, nullptr);
    }
    // Without the lock nothing goes.
    EXPECT_EQ(agdMz::removeLeftovers(dir), 0);
    agdDataDirLock& lock = agdDataDirLock::program();
    ASSERT_TRUE(zkDone(lock.take(data)));
    // A backup of another program still writes this one.
    const wxString busy = dir + "/T_13.12.2026.zip.neu";
    zkWriteBytes(busy, "busy");
    wxFileName(busy).SetTimes(&old, &old, nullptr);
    const int fd = ::open(busy.fn_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    EXPECT_EQ(agdMz::removeLeftovers(dir), 3);
    ::close(fd);
    for (const char* f : stay)
        EXPECT_EQ(zkReadBytes(dir + "/" + f), f) << f;
    for (const char* f : go)
        EXPECT_FALSE(wxFileName::Exists(dir + "/" + f)) << f;
    EXPECT_EQ(zkReadBytes(busy), "busy");
    lock.release();
}

} // namespace
