/*
 * Checks agdSafeWrite in the form that returns a bool and, given a pointer, fills an error text. A
 * save replaces the file, and moves the previous content to ".bak" only when asked to. A write cut
 * off by a file size limit leaves the old file and its ".bak" untouched and no ".neu" behind. A
 * missing directory or an empty name fails.
 */
#include "app/agd_safefile.h"
#include "support/zk_test_env.h"

#include <wx/filename.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using SafeWriteTest = ZkTest;

TEST_F(SafeWriteTest, ReplacesAndKeepsThePreviousVersion)
{
    const wxString target = env.at("a.csv");
    ASSERT_TRUE(agdSafeWrite(target, "eins\r\n", true));
    EXPECT_FALSE(wxFileName::FileExists(target + ".bak"));   // nothing to keep the first time
    ASSERT_TRUE(agdSafeWrite(target, "zwei\r\n", true));
    ASSERT_TRUE(agdSafeWrite(target, "drei\r\n", true));
    EXPECT_EQ(zkReadBytes(target), "drei\r\n");
    EXPECT_EQ(zkReadBytes(target + ".bak"), "zwei\r\n");
    EXPECT_FALSE(wxFileName::FileExists(target + ".neu"));
    // With false this write keeps no backup: ".bak" still holds "zwei", not the "drei" it
    // replaced.
    ASSERT_TRUE(agdSafeWrite(target, "", false));
    EXPECT_EQ(zkReadBytes(target), "");
    EXPECT_EQ(zkReadBytes(target + ".bak"), "zwei\r\n");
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
    // SIGXFSZ is ignored so a write past the limit fails with an error instead of ending the
    // process; limit and handler are put back right after the call, so the checks below run
    // without them.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    wxString error;
    const bool ok = agdSafeWrite(target, std::string(100000, 'y'), true, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(zkReadBytes(target), old);
    EXPECT_EQ(zkReadBytes(target + ".bak"), "alt");
    EXPECT_FALSE(wxFileName::FileExists(target + ".neu"));
}

TEST_F(SafeWriteTest, MissingDirectoryOrNameIsAFailure)
{
    wxString error;
    EXPECT_FALSE(agdSafeWrite(env.at("fehlt/a.csv"), "x", true, &error));
    EXPECT_FALSE(error.empty());
    // Only the result is checked for the empty name; error may still hold the text of the call
    // before.
    EXPECT_FALSE(agdSafeWrite(wxString(), "x", true, &error));
}

} // namespace
