/*
 * These tests make saveCSVFile fail through a file size limit, a full 64k tmpfs, or a read-only
 * directory or file. Each failure must return -1 with a reason, leave the old bytes in place and
 * leave no ".neu" file behind. Each case runs in a forked child, so the rlimit, the mount
 * namespace and the dropped user never reach the test process. A child returns kSkip when the
 * system cannot set up its case.
 */
#include "support/zk_adr_file.h"

#include <wx/filename.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exit codes of the child processes below.
enum { kOk = 0, kSaved = 2, kChanged = 3, kLeftNeu = 4, kNoReason = 5, kSkip = 77 };

// Runs `body` in a child process (its limits, mounts and user stay there) and returns its
// exit code.
int inChild(const std::function<int()>& body)
{
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    // A failed fork or wait, or a child killed by a signal, gives -1, which matches none of the
    // exit codes.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class AdrSaveFails : public ZkAdrFileTest
{
protected:
    // Enough rows that the new file is far larger than the old one.
    void fillRows()
    {
        for (int i = 1; i <= 2000; ++i)
            addRow({wxString::Format("ARN%010d", i), "M", "Kunde", "Firma mit langem Namen"}, i);
    }
    // Saves over `target` (holding `old`) and checks that the failure was reported and
    // left the file as it was; runs inside the child.
    int saveMustFail(const wxString& target, const std::string& old)
    {
        wxString error;
        // The checks run in a fixed order, so the exit code names the first thing that went wrong.
        if (file.saveCSVFile(&target, &error) != -1)
            return kSaved;
        if (error.empty())
            return kNoReason;
        if (zkReadBytes(target) != old)
            return kChanged;
        if (wxFileName::FileExists(target + ".neu"))
            return kLeftNeu;
        return kOk;
    }
    const std::string old = "Ref.Nr.;M.;\r\nARN0000000001;;alt;\r\n";
};

TEST_F(AdrSaveFails, FileSizeLimitLeavesTheOldFile)
{
    fillRows();
    const wxString target = env.at("Adressen.csv");
    zkWriteBytes(target, old);
    const int rc = inChild([&] {
        // Without ignoring SIGXFSZ, a write past the limit would kill the child instead of failing
        // with an error.
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0)
            return (int)kSkip;
        return saveMustFail(target, old);
    });
    if (rc == kSkip)
        GTEST_SKIP() << "no file size limit";
    EXPECT_EQ(rc, kOk);
    EXPECT_EQ(zkReadBytes(target), old);
}

TEST_F(AdrSaveFails, FullDiskLeavesTheOldFile)
{
    fillRows();
    const wxString dir = env.at("klein");
    wxFileName::Mkdir(dir, 0700);
    const wxString target = dir + "/Adressen.csv";
    const int rc = inChild([&] {
        // The private recursive remount of / keeps the 64k tmpfs out of the parent's mount table.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("zk", dir.fn_str(), "tmpfs", 0, "size=64k") != 0)
            return (int)kSkip;
        // The old file is written after the mount, so it lives in the small file system.
        zkWriteBytes(target, old);
        if (zkReadBytes(target) != old)
            return (int)kSkip;
        return saveMustFail(target, old);
    });
    if (rc == kSkip)
        GTEST_SKIP() << "no private mount of a small file system";
    EXPECT_EQ(rc, kOk);
}

TEST_F(AdrSaveFails, ReadOnlyDirectoryAndFileAreRefused)
{
    fillRows();
    const wxString roDir = env.at("nurlesen");
    const wxString rwDir = env.at("schreibbar");
    wxFileName::Mkdir(roDir, 0755);
    wxFileName::Mkdir(rwDir, 0777);
    const wxString inRoDir = roDir + "/Adressen.csv";
    const wxString roFile = rwDir + "/Adressen.csv";
    zkWriteBytes(inRoDir, old);
    zkWriteBytes(roFile, old);
    // The directories on the path must be searchable for user 65534.
    chmod(env.root.fn_str(), 0755);
    chmod(rwDir.fn_str(), 0777);
    chmod(roFile.fn_str(), 0444);
    chmod(roDir.fn_str(), 0555);
    const bool root = geteuid() == 0;
    const int rc = inChild([&] {
        // The superuser ignores permissions: become an ordinary user first.
        if (root && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            return (int)kSkip;
        int r = saveMustFail(inRoDir, old);
        // The read-only file is tried only when the read-only directory case passed.
        return r != kOk ? r : saveMustFail(roFile, old);
    });
    // Write access is restored so the test environment can remove the directory.
    chmod(roDir.fn_str(), 0755);
    if (rc == kSkip)
        GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(rc, kOk);
    EXPECT_EQ(zkReadBytes(inRoDir), old);
    EXPECT_EQ(zkReadBytes(roFile), old);
}

} // namespace
