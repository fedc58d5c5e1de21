/*
 * Tests agdConf, which keeps its settings in two stores, "Adressen" and "ZKP", read back here
 * through env.readStore. Fresh stores give fixed defaults, and every key round-trips through a new
 * agdConf. Lines it cannot read survive both reads and writes. A settings file reached through a
 * link stays a link, and a missing config directory is created. Each write is saved at once, so
 * destroying an agdConf must not write again. The reminder keys live in "ZKP" and fall back to
 * their defaults when damaged.
 */
#include "base/settings.h"
#include "support/result_checks.h"
#include "support/test_env.h"

#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using ConfTest = ZkTest;

TEST_F(ConfTest, FreshStoresGiveDefaults)
{
    agdConf conf;
    wxString s, of, until;
    // agdReadVors returns the length of the prefix it read: 3 for the default "ARN", 2 for "KD"
    // below, 0 for an empty stored prefix.
    EXPECT_EQ(conf.agdReadVors(s), 3);
    EXPECT_EQ(s, "ARN");
    EXPECT_EQ(conf.agdGetMaxr(), 0);
    // Both paths return 0 when never set; what they leave in s is not checked.
    EXPECT_EQ(conf.agdReadPath(s), 0);
    EXPECT_EQ(conf.agdReadTPath(s), 0);
    conf.agdReadSi(s);
    EXPECT_TRUE(s.empty());
    conf.agdReadTLimits(of, until);
    EXPECT_EQ(of, "07:00");
    EXPECT_EQ(until, "20:00");
    conf.agdReadTWUnit(s);
    EXPECT_EQ(s, "60");
}

TEST_F(ConfTest, EveryKeyRoundTripsThroughItsOwnFile)
{
    {
        agdConf conf;
        EXPECT_TRUE(zkDone(conf.agdWritePath(L"/x/Adressen.csv")));
        EXPECT_TRUE(zkDone(conf.agdWriteVors(L"KD")));
        EXPECT_TRUE(zkDone(conf.agdSetMaxr(42)));
        EXPECT_TRUE(zkDone(conf.agdWriteTPath(L"/daten/B\u00fcro")));
        EXPECT_TRUE(zkDone(conf.agdWriteTLimits("08:15", "17:45")));
        EXPECT_TRUE(zkDone(conf.agdWriteTWUnit("30")));
        EXPECT_TRUE(zkDone(conf.agdWriteSi("/sicher")));
    }
    agdConf conf;
    wxString s, of, until;
    conf.agdReadPath(s);
    EXPECT_EQ(s, "/x/Adressen.csv");   // "path" of "Adressen" and of "ZKP" are distinct
    conf.agdReadTPath(s);
    EXPECT_EQ(s, L"/daten/B\u00fcro");
    EXPECT_EQ(conf.agdReadVors(s), 2);
    EXPECT_EQ(conf.agdGetMaxr(), 42);
    conf.agdReadTLimits(of, until);
    EXPECT_EQ(of + "-" + until, "08:15-17:45");
    conf.agdReadTWUnit(s);
    EXPECT_EQ(s, "30");
    conf.agdReadSi(s);
    EXPECT_EQ(s, "/sicher");
    // maxrow lands in the "Adressen" store and wline, the unit written by agdWriteTWUnit, in
    // "ZKP".
    EXPECT_NE(env.readStore("Adressen").find("maxrow=42"), std::string::npos);
    EXPECT_NE(env.readStore("ZKP").find("wline=30"), std::string::npos);
}

TEST_F(ConfTest, EmptyStoredPrefixReadsAsEmpty)
{
    env.writeStore("Adressen", "prefix=\n");
    agdConf conf;
    wxString s = "x";
    EXPECT_EQ(conf.agdReadVors(s), 0);
    EXPECT_TRUE(s.empty());
}

TEST_F(ConfTest, NonsenseInTheFileIsSurvivedAndKept)
{
    const std::string damaged = "maxrow=abc\nthis is not a setting\nprefix=KD\n";
    env.writeStore("Adressen", damaged);
    env.writeStore("ZKP", "maxrow=-5\n");
    {
        agdConf conf;
        wxString s;
        // Neither "abc" in "Adressen" nor -5 in "ZKP" gives a row count, and agdGetMaxr falls back
        // to 0.
        EXPECT_EQ(conf.agdGetMaxr(), 0);
        EXPECT_EQ(conf.agdReadVors(s), 2);
    }
    // Reading alone does not rewrite the file.
    EXPECT_EQ(env.readStore("Adressen"), damaged);
}

TEST_F(ConfTest, WritingKeepsLinesItCannotRead)
{
    env.writeStore("Adressen", "maxrow=abc\nthis is not a setting\nprefix=KD\n");
    {
        agdConf conf;
        EXPECT_TRUE(zkDone(conf.agdSetMaxr(7)));
        EXPECT_TRUE(zkDone(conf.agdWriteVors("AB")));
    }
    const std::string text = env.readStore("Adressen");
    EXPECT_NE(text.find("this is not a setting"), std::string::npos) << text;
    EXPECT_NE(text.find("maxrow=7"), std::string::npos) << text;
    EXPECT_NE(text.find("prefix=AB"), std::string::npos) << text;
    // No ".neu" is left in the config directory, so each save went through to its end.
    EXPECT_FALSE(wxFileName::FileExists(env.configDir + "/Adressen.conf.neu"));
}

// A start and an end of the program (read everything, write "maxrow" and "prefix") with
// a damaged line in front of the prefix: the damaged line stays as it is, and the prefix
// stays its own line.
TEST_F(ConfTest, DamagedLineDoesNotSwallowTheNextKey)
{
    // The length is given so the zero byte and "y" belong to the string; without it the string
    // would end after 'x'.
    const std::string damaged("x\0y\n", 4);
    env.writeStore("Adressen", damaged + "prefix=KD\n");
    // The second run reads what the first wrote, so a prefix line merged into the damaged one
    // would make its read fail.
    for (int run = 0; run < 2; ++run) {
        agdConf conf;
        wxString prefix;
        EXPECT_EQ(conf.agdReadVors(prefix), 2);
        EXPECT_EQ(prefix, "KD");
        EXPECT_TRUE(zkDone(conf.agdSetMaxr(1)));
        EXPECT_TRUE(zkDone(conf.agdWriteVors(prefix)));
    }
    // maxrow, absent before, is added at the end, while the unchanged prefix keeps its own line.
    EXPECT_EQ(env.readStore("Adressen"), damaged + "prefix=KD\nmaxrow=1\n");
}

// Settings files kept elsewhere through a link (a dotfile folder) stay linked.
TEST_F(ConfTest, LinkedSettingsFileStaysALink)
{
    const wxString real = env.at("punktdateien/ZKP.conf");
    wxFileName::Mkdir(env.at("punktdateien"), 0700);
    wxFileName::Mkdir(env.configDir, 0700, wxPATH_MKDIR_FULL);
    zkWriteBytes(real, "of=08:00\n");
    // An absolute link from the config directory to the real file.
    ASSERT_EQ(symlink(real.fn_str(), (env.configDir + "/ZKP.conf").fn_str()), 0);
    {
        agdConf conf;
        ASSERT_TRUE(zkDone(conf.agdWriteTLimits("09:00", "18:00")));
    }
    struct stat st {};
    ASSERT_EQ(lstat((env.configDir + "/ZKP.conf").fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The real file was rewritten as a whole: "of" changed in place and "until" appended.
    EXPECT_EQ(zkReadBytes(real), "of=09:00\nuntil=18:00\n");
}

TEST_F(ConfTest, ClosingAfterAWriteDoesNotRewriteTheFile)
{
    // Every write is saved at once; the store must not flush a second, unsafe time.
    agdConf* conf = new agdConf;
    EXPECT_TRUE(zkDone(conf->agdWriteVors("AB")));
    // The file is changed behind the store's back; if deleting conf saved again, "prefix=AB" would
    // come back.
    zkWriteBytes(env.configDir + "/Adressen.conf", "prefix=CD\n");
    delete conf;
    EXPECT_EQ(env.readStore("Adressen"), "prefix=CD\n");
}

TEST_F(ConfTest, MissingConfigDirectoryIsCreated)
{
    // The test environment starts without its config directory.
    ASSERT_FALSE(wxFileName::DirExists(env.configDir));
    {
        agdConf conf;
        EXPECT_TRUE(zkDone(conf.agdWriteVors("X")));
    }
    EXPECT_NE(env.readStore("Adressen").find("prefix=X"), std::string::npos);
}

} // namespace

namespace {

TEST_F(ConfTest, ReminderKeysDefaultRoundTripAndSurviveDamage)
{
    {
        agdConf conf;
        // Defaults read with no file present: lead 15, off false, missed true, and a last time of
        // 0.
        int lead = -1;
        bool off = true, missed = false;
        conf.agdReadRemind(lead, off, missed);
        EXPECT_EQ(lead, 15);
        EXPECT_FALSE(off);
        EXPECT_TRUE(missed);
        EXPECT_EQ(conf.agdReadRemindLast(), 0);
        EXPECT_TRUE(zkDone(conf.agdWriteRemind(1440, true, false)));
        EXPECT_TRUE(zkDone(conf.agdWriteRemindLast(202612140945LL)));
    }
    // The bools are stored as 1 and 0, and the four keys stand in the order they were first
    // written.
    EXPECT_EQ(env.readStore("ZKP"), "remindlead=1440\nremindoff=1\nremindmissed=0\nremindlast=202612140945\n");
    {
        agdConf conf;
        int lead = 0;
        bool off = false, missed = true;
        conf.agdReadRemind(lead, off, missed);
        EXPECT_EQ(lead, 1440);
        EXPECT_TRUE(off);
        EXPECT_FALSE(missed);
        EXPECT_EQ(conf.agdReadRemindLast(), 202612140945LL);
    }
    // A lead time out of range or no number reads as the default.
    for (const char* damaged : {"remindlead=1441\n", "remindlead=-5\n", "remindlead=zehn\n"}) {
        env.writeStore("ZKP", damaged);
        agdConf conf;
        int lead = 0;
        bool off, missed;
        conf.agdReadRemind(lead, off, missed);
        EXPECT_EQ(lead, 15) << damaged;
    }
}

} // namespace
