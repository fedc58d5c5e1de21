// One running program per data directory: a second one is refused with the holder named,
// a killed holder leaves nothing behind that blocks, and the backup keeps the lock.
#include "base/backup_archive.h"
#include "base/data_dir_lock.h"
#include "support/other_program.h"
#include "support/result_checks.h"
#include "support/test_env.h"

#include <wx/filename.h>
#include <wx/utils.h>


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
