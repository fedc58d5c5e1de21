// One running program per data directory: a second one is refused with the holder named,
// a killed holder leaves nothing behind that blocks, and the backup keeps the lock.
#include "base/backup_archive.h"
#include "base/data_dir_lock.h"
#include "support/other_program.h"
#include "support/result_checks.h"
#include "support/syscall_faults.h"
#include "support/test_env.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cerrno>
#include <sys/wait.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>


namespace {

using DataDirLock = ZkTest;

TEST_F(DataDirLock, SecondProgramIsRefusedUntilTheFirstIsGone)
{
    wxFileName::Mkdir(env.dataDir, 0700, wxPATH_MKDIR_FULL);
    ZkOtherProgram first(env.dataDir);
    ASSERT_TRUE(first.holds);

    agdDataDirLock lock;
    const agdResult refused = lock.take(env.dataDir);
    ASSERT_TRUE(zkFailed(refused));
    EXPECT_NE(refused.reason().Find(env.dataDir), wxNOT_FOUND);
    EXPECT_NE(refused.reason().Find(wxString::Format("Prozess %d", (int)first.pid)), wxNOT_FOUND)
        << refused.reason().utf8_str();
    EXPECT_TRUE(lock.heldDir().empty());

    // Killed, not ended: the next program takes the directory all the same.
    first.kill();
    EXPECT_TRUE(zkDone(lock.take(env.dataDir)));
    EXPECT_TRUE(zkDone(lock.take(env.dataDir + "/")));   // held already
    ZkOtherProgram second(env.dataDir);
    EXPECT_FALSE(second.holds);

    // Released, or moved to another directory, it is free again.
    lock.release();
    ZkOtherProgram third(env.dataDir);
    EXPECT_TRUE(third.holds);
}

TEST_F(DataDirLock, NoDirectoryIsAQuietRefusal)
{
    agdDataDirLock lock;
    EXPECT_TRUE(zkQuiet(lock.take(env.at("fehlt"))));
    EXPECT_TRUE(zkQuiet(lock.take(wxString())));
}

// A lock file that cannot be opened is no other program: the failure says why, and is
// told apart from "in use".
TEST_F(DataDirLock, LockFileThatCannotBeOpenedIsNotAnotherProgram)
{
    wxFileName::Mkdir(env.dataDir, 0700, wxPATH_MKDIR_FULL);
    agdDataDirLock lock;
    for (int err : {EACCES, EROFS, EIO}) {
        SCOPED_TRACE(err);
        ZkSyscallFaults faults;
        faults.failOpen(err, "/Zeitkontor.lock");
        const agdResult r = lock.take(env.dataDir);
        ASSERT_TRUE(zkFailed(r));
        EXPECT_FALSE(lock.heldByOther());
        EXPECT_NE(r.reason().Find(L"kann nicht gesperrt werden"), wxNOT_FOUND) << r.reason();
        EXPECT_NE(r.reason().Find(env.dataDir), wxNOT_FOUND);
        EXPECT_EQ(r.reason().Find(L"anderen laufenden Zeitkontor"), wxNOT_FOUND) << r.reason();
        EXPECT_TRUE(lock.heldDir().empty());
    }
    // Held by another program it is "in use".
    ZkOtherProgram other(env.dataDir);
    ASSERT_TRUE(other.holds);
    EXPECT_TRUE(zkFailed(lock.take(env.dataDir)));
    EXPECT_TRUE(lock.heldByOther());
}

// A backup or an import that opens the lock file and closes it again leaves the lock held.
TEST_F(DataDirLock, ClosingAnotherDescriptorOfTheLockFileKeepsTheLock)
{
    wxFileName::Mkdir(env.dataDir, 0700, wxPATH_MKDIR_FULL);
    agdDataDirLock lock;
    ASSERT_TRUE(zkDone(lock.take(env.dataDir)));
    const wxString file = env.dataDir + "/Zeitkontor.lock";
    for (int flags : {O_RDONLY, O_RDWR}) {
        const int fd = ::open(file.fn_str(), flags);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(zkReadBytes(file).substr(0, 7), "Rechner");
    ZkOtherProgram other(env.dataDir);
    EXPECT_FALSE(other.holds);
}

// What a process of another user finds when it takes the lock of `dir`: 'H' holds it, 'B'
// another program holds it, 'N' it cannot be had. It keeps what it took until ended.
class OtherUser
{
public:
    OtherUser(const wxString& dir, uid_t uid, gid_t gid)
    {
        int answer[2];
        if (pipe(answer) != 0)
            return;
        fflush(nullptr);
        pid = fork();
        if (pid == 0) {
            // Another program shares none of this one's open files (the lock included).
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != answer[1])
                    close(fd);
            // The group shares the directory; the user's umask keeps others' write bits.
            const gid_t groups[] = {gid};
            if (setgroups(1, groups) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                _exit(1);
            umask(022);
            agdDataDirLock lock;
            const agdResult r = lock.take(dir);
            const char c = r.done() ? 'H' : lock.heldByOther() ? 'B' : r.failed() ? 'N' : 'Q';
            if (write(answer[1], &c, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        close(answer[1]);
        if (read(answer[0], &found, 1) != 1)
            found = '?';
        close(answer[0]);
    }
    ~OtherUser() { end(); }
    void end()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    char found = '?';

private:
    pid_t pid = -1;
};

// Two users of a group that shares the data directory: the second is held off while the
// first runs, and takes the lock once the first has ended, although the first user's lock
// file is not writable for the second. A top level that the user may not write in does
// not quietly go without a lock.
TEST_F(DataDirLock, TwoUsersOfAGroupDirectory)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    const gid_t group = 4242;
    wxFileName::Mkdir(env.dataDir, 0755, wxPATH_MKDIR_FULL);
    ASSERT_EQ(::chmod(env.root.fn_str(), 0755), 0);
    ASSERT_EQ(::chown(env.dataDir.fn_str(), 0, group), 0);
    ASSERT_EQ(::chmod(env.dataDir.fn_str(), 02775), 0);
    {
        OtherUser first(env.dataDir, 4301, group);
        ASSERT_EQ(first.found, 'H');
        struct stat st {};
        ASSERT_EQ(::stat((env.dataDir + "/Zeitkontor.lock").fn_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4301u);
        // The group may write it, whatever the first user's umask.
        EXPECT_EQ(st.st_mode & 0777, 0664u);
        OtherUser second(env.dataDir, 4302, group);
        EXPECT_EQ(second.found, 'B');
        first.end();
        OtherUser third(env.dataDir, 4302, group);
        EXPECT_EQ(third.found, 'H');
        // A lock file that the second user may only read, as an older version left it.
        third.end();
        ASSERT_EQ(::chmod((env.dataDir + "/Zeitkontor.lock").fn_str(), 0644), 0);
        OtherUser fourth(env.dataDir, 4302, group);
        EXPECT_EQ(fourth.found, 'H');
        OtherUser fifth(env.dataDir, 4303, group);
        EXPECT_EQ(fifth.found, 'B');
    }

    // The top level is read-only for the user, its subdirectories are not.
    const wxString top = env.at("oben");
    wxFileName::Mkdir(top + "/Termine", 0777, wxPATH_MKDIR_FULL);
    ASSERT_EQ(::chmod(top.fn_str(), 0555), 0);
    ASSERT_EQ(::chmod((top + "/Termine").fn_str(), 0777), 0);
    OtherUser reader(top, 4303, group);
    EXPECT_EQ(reader.found, 'N');
}

// The backup reads every file of the directory but the lock: reading it would end it.
TEST_F(DataDirLock, BackupLeavesTheLockOutAndInPlace)
{
    wxFileName::Mkdir(env.dataDir + "/Adressen", 0700, wxPATH_MKDIR_FULL);
    zkWriteBytes(env.dataDir + "/Adressen/Adressen.csv", "Ref.Nr.;\r\n");
    agdDataDirLock lock;
    ASSERT_TRUE(zkDone(lock.take(env.dataDir)));
    wxArrayString files = agdMz::dataFiles(env.dataDir);
    EXPECT_EQ(files.GetCount(), 1u);
    agdMz archiver;
    wxString archive = env.at("sicherung.zip");
    wxString base = env.dataDir;
    EXPECT_TRUE(zkDone(archiver.DoCreate(&files, archive, base)));
    ZkOtherProgram other(env.dataDir);
    EXPECT_FALSE(other.holds);
}

} // namespace
