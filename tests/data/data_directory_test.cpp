/*
 * Tests how agdFile sets up a data directory. newDB creates the missing subdirectories, points the
 * address file into the directory and stores the directory in the settings. delDB forgets the file
 * and the setting but keeps the directory. An agdTFile takes its directory from an agdFile while
 * one exists.
 */
#include "address/data/address_file.h"
#include "appointments/data/appointment_file.h"
#include "base/settings.h"
#include "support/result_checks.h"
#include "support/test_env.h"

#include <wx/dir.h>
#include <wx/filename.h>

namespace {

using DataDirTest = ZkTest;

TEST_F(DataDirTest, NewDbCreatesExactlyTheMissingSubdirectories)
{
    wxFileName::Mkdir(env.dataDir + "/Termine", 0777, wxPATH_MKDIR_FULL);
    zkWriteBytes(env.dataDir + "/Termine/Termine.csv", "x");
    // maxrow starts at 17 so that the later check can see newDB reset it to 1.
    agdFile file(new agdConf);
    file.maxrow = 17;
    ASSERT_TRUE(zkDone(file.newDB(env.dataDir)));
    for (int i = 0; i < agdDataSubdirCount; ++i)
        EXPECT_TRUE(wxDir::Exists(env.dataDir + "/" + agdDataSubdirs[i])) << agdDataSubdirs[i];
    // The existing file keeps its content: newDB only adds what is missing.
    EXPECT_EQ(zkReadBytes(env.dataDir + "/Termine/Termine.csv"), "x");
    EXPECT_EQ(file.getDB(), env.dataDir);
    EXPECT_EQ(file.path, env.dataDir + "/Adressen/Adressen.csv");
    EXPECT_EQ(file.name, "Adressen");
    EXPECT_EQ(file.maxrow, 1);
    wxString stored;
    file.conf->agdReadTPath(stored);
    EXPECT_EQ(stored, env.dataDir);
}

TEST_F(DataDirTest, NewDbWithoutParentRefusesQuietlyAndChangesOnlyDb)
{
    agdFile file(new agdConf);
    const wxString dir = env.at("fehlt/daten");
    // Without the parent directory, newDB fails quietly. getDB already reports the new directory,
    // while path stays empty and the settings store nothing.
    EXPECT_TRUE(zkQuiet(file.newDB(dir)));
    EXPECT_EQ(file.getDB(), dir);
    EXPECT_TRUE(file.path.empty());
    wxString stored;
    EXPECT_EQ(file.conf->agdReadTPath(stored), 0);
}

TEST_F(DataDirTest, DelDbForgetsSettingAndFileButKeepsDb)
{
    agdFile file(new agdConf);
    ASSERT_TRUE(zkDone(file.newDB(env.dataDir)));
    EXPECT_TRUE(zkDone(file.delDB()));
    EXPECT_EQ(file.getDB(), env.dataDir);
    EXPECT_TRUE(file.path.empty());
    EXPECT_TRUE(file.name.empty());
    EXPECT_EQ(file.maxrow, 0);
    wxString stored;
    EXPECT_EQ(file.conf->agdReadTPath(stored), 0);
    EXPECT_TRUE(wxDir::Exists(env.dataDir + "/Adressen"));   // nothing on disk is deleted
}

TEST_F(DataDirTest, AppointmentFileFollowsTheLivingAddressFileElseKeepsItsOwn)
{
    agdTFile appointments(env.at("eigen"));
    {
        // While this agdFile exists, the agdTFile reports the agdFile's directory and follows each
        // setDB made on it.
        agdFile file(new agdConf);
        EXPECT_EQ(appointments.getDB(), wxString());   // a living address file without directory
        file.setDB(env.dataDir);
        EXPECT_EQ(appointments.getDB(), env.dataDir);
        file.setDB(env.at("anders"));
        EXPECT_EQ(appointments.getDB(), env.at("anders"));
    }
    appointments.setDB(env.at("eigen"));
    EXPECT_EQ(appointments.getDB(), env.at("eigen"));   // none lives: its own again
}

} // namespace
