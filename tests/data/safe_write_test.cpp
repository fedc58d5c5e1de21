#include "base/data_dir_lock.h"
#include "base/safe_write.h"
#include "support/result_checks.h"
#include "support/syscall_faults.h"
#include "support/test_env.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <vector>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using SafeWriteTest = ZkTest;

std::string native(const wxString& path)
{
    return std::string(path.fn_str());
}

mode_t modeOf(const wxString& path)
{
    struct stat st {};
    return ::stat(path.fn_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool isLink(const wxString& path)
{
    struct stat st {};
    return ::lstat(path.fn_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string linkText(const wxString& path)
{
    char buf[4096];
    const ssize_t n = ::readlink(path.fn_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

// Position of the first recorded call equal to `call`, or -1.
long indexOf(const std::vector<std::string>& calls, const std::string& call)
{
    const auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : (long)(it - calls.begin());
}

TEST_F(SafeWriteTest, ReplacesAndKeepsThePreviousVersion)
{
    const wxString target = env.at("a.csv");
    ASSERT_TRUE(zkDone(agdSafeWrite(target, "eins\r\n", true)));
    EXPECT_FALSE(wxFileName::FileExists(target + ".bak"));   // nothing to keep the first time
    ASSERT_TRUE(zkDone(agdSafeWrite(target, "zwei\r\n", true)));
    ASSERT_TRUE(zkDone(agdSafeWrite(target, "drei\r\n", true)));
    EXPECT_EQ(zkReadBytes(target), "drei\r\n");
    EXPECT_EQ(zkReadBytes(target + ".bak"), "zwei\r\n");
    EXPECT_FALSE(wxFileName::FileExists(target + ".neu"));
    ASSERT_TRUE(zkDone(agdSafeWrite(target, "", false)));
    EXPECT_EQ(zkReadBytes(target), "");
    EXPECT_EQ(zkReadBytes(target + ".bak"), "zwei\r\n");
}

// The new content is on the disk before it takes the old file's place, and the rename
// itself is made to last; the file keeps its mode whatever the umask says.
TEST_F(SafeWriteTest, FlushesBeforeTheRenameAndKeepsTheMode)
{
    const mode_t oldMask = ::umask(022);
    for (const mode_t mode : {0640, 0600, 0664, 0751}) {
        SCOPED_TRACE(mode);
        const wxString target = env.at("a.csv");
        zkWriteBytes(target, "alt\r\n");
        ASSERT_EQ(::chmod(target.fn_str(), mode), 0);
        ZkSyscallFaults faults;
        ASSERT_TRUE(zkDone(agdSafeWrite(target, "neu\r\n", true)));
        const auto& calls = faults.calls();
        const long flushed = indexOf(calls, "fsync " + native(target) + ".neu");
        const long renamed = indexOf(calls, "rename " + native(target) + ".neu " + native(target));
        const long dirSynced = indexOf(calls, "fsync " + native(env.root));
        EXPECT_GE(flushed, 0);
        EXPECT_GT(renamed, flushed);
        EXPECT_GT(dirSynced, renamed);
        EXPECT_EQ(modeOf(target), mode);
        EXPECT_EQ(zkReadBytes(target), "neu\r\n");
        EXPECT_EQ(zkReadBytes(target + ".bak"), "alt\r\n");
    }
    ::umask(oldMask);
}

// Files saved together: both new contents flushed before the first rename, the renames in
// the order given, one flush of the directory after the last; each file keeps its own
// ".bak" rule. A rename that fails stops there, and what was renamed is still made to last.
TEST_F(SafeWriteTest, FilesSavedTogetherShareOneFlushOfTheirDirectory)
{
    for (const bool secondFails : {false, true}) {
        SCOPED_TRACE(secondFails);
        const wxString a = env.at("a.csv"), b = env.at("a-UIDs.csv");
        zkWriteBytes(a, "alt a\r\n");
        zkWriteBytes(b, "alt b\r\n");
        zkWriteBytes(b + ".bak", "b davor\r\n");
        ZkSyscallFaults faults;
        if (secondFails)
            faults.failRenameOnto(EIO, "a-UIDs.csv");
        agdSafeFile first(a), second(b);
        ASSERT_TRUE(zkDone(first.write("neu a\r\n")));
        ASSERT_TRUE(zkDone(second.write("neu b\r\n")));
        const agdResult r = agdSafeFile::commitTogether({{&first, true}, {&second, false}});
        const std::string na = native(a), nb = native(b), dir = "fsync " + native(env.root);
        std::vector<std::string> expected{"fsync " + na + ".neu", "fsync " + nb + ".neu",
                                          "link " + na + " " + na + ".bak", "rename " + na + ".neu " + na,
                                          "rename " + nb + ".neu " + nb, dir};
        EXPECT_EQ(faults.calls(), expected);
        EXPECT_EQ(zkReadBytes(a), "neu a\r\n");
        EXPECT_EQ(zkReadBytes(a + ".bak"), "alt a\r\n");
        EXPECT_EQ(zkReadBytes(b + ".bak"), "b davor\r\n");
        EXPECT_TRUE(first.committed());
        EXPECT_EQ(second.committed(), !secondFails);
        if (secondFails) {
            EXPECT_TRUE(zkFailed(r));
            EXPECT_NE(r.reason().Find(b), wxNOT_FOUND) << r.reason();
            EXPECT_EQ(second.problem(), r.reason());
            EXPECT_EQ(zkReadBytes(b), "alt b\r\n");
        } else {
            EXPECT_TRUE(zkDone(r));
            EXPECT_EQ(zkReadBytes(b), "neu b\r\n");
        }
        EXPECT_FALSE(wxFileName::FileExists(a + ".neu"));
        EXPECT_FALSE(wxFileName::FileExists(b + ".neu"));
    }
}

TEST_F(SafeWriteTest, BackupIsACopyWhereHardLinksAreImpossible)
{
    const wxString target = env.at("a.csv");
    zkWriteBytes(target, "alt\r\n");
    zkWriteBytes(target + ".bak", "noch \xc3\xa4lter\r\n");
    ::chmod(target.fn_str(), 0640);
    ZkSyscallFaults faults;
    faults.failLink(EPERM);   // as on FAT and some network shares
    ASSERT_TRUE(zkDone(agdSafeWrite(target, "neu\r\n", true)));
    EXPECT_GE(indexOf(faults.calls(), "link " + native(target) + " " + native(target) + ".bak"), 0);
    EXPECT_EQ(zkReadBytes(target), "neu\r\n");
    EXPECT_EQ(zkReadBytes(target + ".bak"), "alt\r\n");
    EXPECT_EQ(modeOf(target + ".bak"), 0640u);
    EXPECT_FALSE(wxFileName::FileExists(target + ".neu"));
}

// The descriptors this process has open.
size_t openFiles()
{
    wxArrayString fds;
    wxDir::GetAllFiles("/proc/self/fd", &fds, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    return fds.size();
}

// A failed rename leaves the file as it was, also a large one (which a replacing rename
// would let go in the background), and holds nothing open.
TEST_F(SafeWriteTest, FailedRenameLeavesTheFileAndNoNewFile)
{
    const wxString target = env.at("a.csv");
    for (const off_t large : {(off_t)0, (off_t)40 << 20}) {
        SCOPED_TRACE(large);
        zkWriteBytes(target, "alt\r\n");
        if (large) {
            ASSERT_EQ(::truncate(native(target).c_str(), large), 0);   // sparse: no disk used
        }
        const std::string before = zkReadBytes(target);
        const size_t open = openFiles();
        {
            ZkSyscallFaults faults;
            faults.failRename(EIO);
            const agdResult r = agdSafeWrite(target, "neu\r\n", false);
            EXPECT_TRUE(zkFailed(r));
            EXPECT_NE(r.reason().Find(target), wxNOT_FOUND) << r.reason();
        }
        EXPECT_TRUE(zkReadBytes(target) == before);
        EXPECT_FALSE(wxFileName::FileExists(target + ".neu"));
        EXPECT_EQ(openFiles(), open);
        ASSERT_TRUE(zkDone(agdSafeWrite(target, "neu\r\n", false)));
        EXPECT_EQ(zkReadBytes(target), "neu\r\n");
    }
}

TEST_F(SafeWriteTest, FailedWriteLeavesTheOldFileAlone)
{
    const wxString target = env.at("a.csv");
    const std::string old(3000, 'x');
    zkWriteBytes(target, old);
    zkWriteBytes(target + ".bak", "alt");

    // A file size limit makes every write past 4 KiB fail, as a full disk does.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const agdResult r = agdSafeWrite(target, std::string(100000, 'y'), true);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(zkFailed(r));
    EXPECT_EQ(zkReadBytes(target), old);
    EXPECT_EQ(zkReadBytes(target + ".bak"), "alt");
    EXPECT_FALSE(wxFileName::FileExists(target + ".neu"));
}

// Whether the file system below `dir` takes writes past its cache.
bool writesPastCache(const wxString& dir)
{
#if defined(O_DIRECT)
    const std::string probe = native(dir) + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_DIRECT, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
#else
    (void)dir;
    return false;
#endif
}

// The pages of `path` that the system's cache holds.
size_t cachedPages(const wxString& path)
{
    const int fd = ::open(native(path).c_str(), O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) {
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    void* map = ::mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return 0;
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> in(((size_t)st.st_size + (size_t)page - 1) / (size_t)page);
    size_t n = 0;
    if (::mincore(map, (size_t)st.st_size, in.data()) == 0)
        for (unsigned char c : in)
            n += c & 1;
    ::munmap(map, (size_t)st.st_size);
    return n;
}

// A content produced as a stream, in pieces smaller than, as large as and larger than the
// stream's buffer: the file holds exactly those bytes in order, through the same steps as
// a content in one piece; a disk that fills up after some buffers were written leaves the
// old file and no ".neu". The same past the system's cache (whole blocks go directly, the
// end through the cache, and a write cut short in a block goes on the ordinary way).
TEST_F(SafeWriteTest, StreamedContentIsWrittenWholeOrNotAtAll)
{
    const size_t buffer = agdSafeStream::kBufferSize;
    const std::vector<size_t> pieces{1, 2, 7, buffer - 3, 1, buffer, 5, buffer + 4, 3 * buffer + 1, 0, 9};
    std::string meant;
    for (size_t i = 0; i < pieces.size(); ++i)
        meant += std::string(pieces[i], (char)('a' + i));
    meant += ";";
    const auto produce = [&](agdSafeStream& out) {
        size_t at = 0;
        for (size_t n : pieces) {
            out.append(meant.data() + at, n);
            at += n;
        }
        out += ';';
    };
    const wxString target = env.at("a.csv");
    for (const bool pastCache : {false, true}) {
        SCOPED_TRACE(pastCache ? "past the cache" : "through the cache");
        zkWriteBytes(target, "alt\r\n");
        {
            ZkSyscallFaults faults;
            ASSERT_TRUE(zkDone(agdSafeWrite(target, produce, true, pastCache)));
            const auto& calls = faults.calls();
            const long flushed = indexOf(calls, "fsync " + native(target) + ".neu");
            EXPECT_GE(flushed, 0);
            EXPECT_GT(indexOf(calls, "rename " + native(target) + ".neu " + native(target)), flushed);
        }
        if (pastCache && writesPastCache(env.at(""))) {
            EXPECT_LT(cachedPages(target), 16u) << "the blocks went past the cache";
        }
        EXPECT_TRUE(zkReadBytes(target) == meant);
        EXPECT_EQ(zkReadBytes(target + ".bak"), "alt\r\n");

        for (const long room : {0L, 100L, (long)buffer, (long)(2 * buffer + 17), (long)meant.size() - 1}) {
            SCOPED_TRACE(room);
            zkWriteBytes(target, "alt\r\n");
            zkWriteBytes(target + ".bak", "\xc3\xa4lter");
            ZkSyscallFaults faults;
            faults.diskFullAfter(room);
            const agdResult r = agdSafeWrite(target, produce, true, pastCache);
            EXPECT_TRUE(zkFailed(r));
            EXPECT_NE(r.reason().Find(target), wxNOT_FOUND) << r.reason();
            EXPECT_EQ(zkReadBytes(target), "alt\r\n");
            EXPECT_EQ(zkReadBytes(target + ".bak"), "\xc3\xa4lter");
            EXPECT_FALSE(wxFileName::FileExists(target + ".neu"));
        }
    }
}

TEST_F(SafeWriteTest, MissingDirectoryNameOrNoFileIsAFailure)
{
    EXPECT_TRUE(zkFailed(agdSafeWrite(env.at("fehlt/a.csv"), "x", true)));
    EXPECT_TRUE(zkFailed(agdSafeWrite(wxString(), "x", true)));
    const wxString dir = env.at("ordner");
    wxFileName::Mkdir(dir, 0700);
    EXPECT_TRUE(zkFailed(agdSafeWrite(dir, "x", true)));
    EXPECT_TRUE(wxFileName::DirExists(dir));
    EXPECT_FALSE(wxFileName::Exists(dir + ".neu"));
}

// Data files kept in a synced folder through links: the link stays, the file it points
// to is replaced, and ".neu" and ".bak" lie beside that file.
TEST_F(SafeWriteTest, LinkedFileIsReplacedBehindTheLink)
{
    wxFileName::Mkdir(env.at("sync/Adressen"), 0700, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(env.at("daten/Adressen"), 0700, wxPATH_MKDIR_FULL);
    const wxString real = env.at("sync/Adressen/Adressen.csv");
    const wxString middle = env.at("sync/aktuell.csv");
    const wxString link = env.at("daten/Adressen/Adressen.csv");
    zkWriteBytes(real, "eins\r\n");
    ::chmod(real.fn_str(), 0640);
    // A relative link to an absolute one, as a user's folders grow.
    ASSERT_EQ(::symlink("Adressen/Adressen.csv", middle.fn_str()), 0);
    ASSERT_EQ(::symlink(middle.fn_str(), link.fn_str()), 0);
    const std::string linkBefore = linkText(link), middleBefore = linkText(middle);

    ASSERT_TRUE(zkDone(agdSafeWrite(link, "zwei\r\n", true)));
    ASSERT_TRUE(zkDone(agdSafeWrite(link, "drei\r\n", true)));

    EXPECT_TRUE(isLink(link));
    EXPECT_TRUE(isLink(middle));
    EXPECT_EQ(linkText(link), linkBefore);
    EXPECT_EQ(linkText(middle), middleBefore);
    EXPECT_EQ(zkReadBytes(real), "drei\r\n");
    EXPECT_EQ(zkReadBytes(real + ".bak"), "zwei\r\n");
    EXPECT_EQ(modeOf(real), 0640u);
    EXPECT_FALSE(wxFileName::Exists(real + ".neu"));
    for (const wxString& beside : {link + ".bak", link + ".neu", middle + ".bak", middle + ".neu"})
        EXPECT_FALSE(wxFileName::Exists(beside)) << beside;
}

TEST_F(SafeWriteTest, LinkToAMissingFileCreatesItAndALoopIsRefused)
{
    const wxString link = env.at("a.csv");
    ASSERT_EQ(::symlink("neu/b.csv", link.fn_str()), 0);
    wxFileName::Mkdir(env.at("neu"), 0700);
    ASSERT_TRUE(zkDone(agdSafeWrite(link, "eins\r\n", true)));
    EXPECT_TRUE(isLink(link));
    EXPECT_EQ(zkReadBytes(env.at("neu/b.csv")), "eins\r\n");

    const wxString loop = env.at("kreis.csv");
    ASSERT_EQ(::symlink("kreis.csv", loop.fn_str()), 0);
    EXPECT_TRUE(zkFailed(agdSafeWrite(loop, "x", true)));
    EXPECT_TRUE(isLink(loop));
    EXPECT_FALSE(wxFileName::Exists(loop + ".neu"));
}

// Sets a file's modification time `seconds` from now.
void stamp(const wxString& path, long seconds)
{
    const wxDateTime t = wxDateTime::Now() + wxTimeSpan::Seconds(seconds);
    wxFileName(path).SetTimes(&t, &t, nullptr);
}

// What a killed save left beside the file it wrote goes at the next start, when it is
// older than the lock now held and nobody writes it; nothing else goes.
TEST_F(SafeWriteTest, OnlyTheLeftoverOfASaveOlderThanTheLockGoes)
{
    const wxString dir = env.at("daten");
    wxFileName::Mkdir(dir + "/Adressen", 0700, wxPATH_MKDIR_FULL);
    const wxString target = dir + "/Adressen/Adressen.csv";
    for (const char* f : {"/Adressen/Adressen.csv", "/Adressen/Adressen.csv.neu", "/Adressen/Adressen.csv.bak",
                          "/Adressen/Adressen.neu", "/Adressen/neu.txt"}) {
        zkWriteBytes(dir + f, "x");
        stamp(dir + f, -3600);
    }
    agdDataDirLock& lock = agdDataDirLock::program();
    // No lock held: another program may be saving right now.
    EXPECT_FALSE(agdRemoveLeftoverOf(target));
    ASSERT_TRUE(zkDone(lock.take(dir)));

    // Written by someone after the lock was taken: not a leftover of a save cut off.
    stamp(target + ".neu", 3600);
    EXPECT_FALSE(agdRemoveLeftoverOf(target));
    stamp(target + ".neu", -3600);
    // Still being written by a program that marked it.
    {
        const int fd = ::open((target + ".neu").fn_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        EXPECT_FALSE(agdRemoveLeftoverOf(target));
        ::close(fd);
    }
    EXPECT_TRUE(agdRemoveLeftoverOf(target));
    EXPECT_FALSE(agdRemoveLeftoverOf(target));
    EXPECT_FALSE(wxFileName::Exists(target + ".neu"));
    for (const char* f : {"/Adressen/Adressen.csv", "/Adressen/Adressen.csv.bak", "/Adressen/Adressen.neu",
                          "/Adressen/neu.txt"})
        EXPECT_EQ(zkReadBytes(dir + f), "x") << f;
    EXPECT_FALSE(agdRemoveLeftoverOf(env.at("fehlt/a.csv")));
    lock.release();
}

// A data directory used read-only: every save below it is refused, with the reason; files
// elsewhere are saved as before.
TEST_F(SafeWriteTest, ReadOnlyDataDirectoryRefusesEverySaveBelowIt)
{
    const wxString dir = env.at("daten");
    wxFileName::Mkdir(dir + "/Termine/Meine", 0700, wxPATH_MKDIR_FULL);
    const wxString inside = dir + "/Termine/Meine/Termine.csv";
    zkWriteBytes(inside, "alt\r\n");
    const wxString link = env.at("verweis.csv");
    ASSERT_EQ(::symlink(native(inside).c_str(), link.fn_str()), 0);
    agdDataDirLock& lock = agdDataDirLock::program();
    lock.goOnWithout(dir + "/", true);
    for (const wxString& target : {inside, wxString(dir + "/Termine/../Termine/Meine/Neu.csv"), link}) {
        const agdResult r = agdSafeWrite(target, "neu\r\n", true);
        ASSERT_TRUE(zkFailed(r)) << target;
        EXPECT_NE(r.reason().Find(L"schreibgesch\u00fctzt"), wxNOT_FOUND) << r.reason();
    }
    EXPECT_EQ(zkReadBytes(inside), "alt\r\n");
    EXPECT_FALSE(wxFileName::Exists(inside + ".neu"));
    EXPECT_FALSE(wxFileName::Exists(inside + ".bak"));
    EXPECT_FALSE(wxFileName::Exists(dir + "/Termine/Meine/Neu.csv"));
    // Beside the data directory, and a directory whose name only starts like it.
    for (const wxString& target : {env.at("woanders.csv"), env.at("daten2.csv")})
        EXPECT_TRUE(zkDone(agdSafeWrite(target, "neu\r\n", true))) << target;

    lock.release();
    EXPECT_TRUE(zkDone(agdSafeWrite(inside, "neu\r\n", true)));
}

// Hard links impossible and the disk full in the middle of the copy that takes their place:
// the ".bak" is not left half-written, and the file is whole.
TEST_F(SafeWriteTest, BackupCopyCutOffLeavesNoHalfBackup)
{
    const wxString target = env.at("a.csv");
    const std::string old(300000, 'a');
    const std::string fresh(1000, 'n');
    zkWriteBytes(target, old);
    zkWriteBytes(target + ".bak", "noch \xc3\xa4lter\r\n");
    ZkSyscallFaults faults;
    faults.failLink(EPERM);
    faults.diskFullAfter((long)fresh.size() + 100000);
    const agdResult r = agdSafeWrite(target, fresh, true);
    const std::string now = zkReadBytes(target);
    EXPECT_TRUE(now == fresh || now == old) << now.size();
    EXPECT_EQ(r.done(), now == fresh) << zkShown(r);
    const std::string bak = zkReadBytes(target + ".bak");
    EXPECT_TRUE(!wxFileName::Exists(target + ".bak") || bak == old || bak == "noch \xc3\xa4lter\r\n")
        << bak.size();
    EXPECT_FALSE(wxFileName::Exists(target + ".neu"));
}

} // namespace
