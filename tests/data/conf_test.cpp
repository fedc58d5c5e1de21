/*
 * Tests agdConf against its two stores, "Adressen" and "ZKP", which the ZkTest fixture exposes as
 * files in env.configDir through readStore and writeStore. Each test builds agdConf objects and
 * checks either their return values or the raw store text. The tests cover defaults on empty
 * stores, values written by one object and read by a fresh one, damaged lines that are tolerated
 * and kept, and writes that are saved at once and not again when the object is destroyed.
 */
#include "app/agd_conf.h"
#include "support/zk_test_env.h"

#include <wx/filename.h>

namespace {

using ConfTest = ZkTest;

TEST_F(ConfTest, FreshStoresGiveDefaults)
{
    agdConf conf;
    wxString s, of, until;
    // agdReadVors returns the length of the prefix it fills in: the default "ARN" gives 3, "KD"
    // gives 2 and an empty prefix gives 0.
    EXPECT_EQ(conf.agdReadVors(s), 3);
    EXPECT_EQ(s, "ARN");
    EXPECT_EQ(conf.agdGetMaxr(), 0);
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

// The inner block destroys the writing object before a new one reads, so every value checked below
// must come back from the files, not from memory.
TEST_F(ConfTest, EveryKeyRoundTripsThroughItsOwnFile)
{
    {
        agdConf conf;
        conf.agdWritePath(L"/x/Adressen.csv");
        conf.agdWriteVors(L"KD");
        conf.agdSetMaxr(42);
        conf.agdWriteTPath(L"/daten/B\u00fcro");
        conf.agdWriteTLimits("08:15", "17:45");
        conf.agdWriteTWUnit("30");
        conf.agdWriteSi("/sicher");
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
    // The store text is also checked directly: the address row limit goes to "Adressen" as maxrow,
    // and the TWUnit value 30 goes to "ZKP" under the key wline.
    EXPECT_NE(env.readStore("Adressen").find("maxrow=42"), std::string::npos);
    EXPECT_NE(env.readStore("ZKP").find("wline=30"), std::string::npos);
}

// A stored empty prefix overrides the "ARN" default, and the preset "x" shows that the output
// string is cleared, not left as it was.
TEST_F(ConfTest, EmptyStoredPrefixReadsAsEmpty)
{
    env.writeStore("Adressen", "prefix=\n");
    agdConf conf;
    wxString s = "x";
    EXPECT_EQ(conf.agdReadVors(s), 0);
    EXPECT_TRUE(s.empty());
}

// The unreadable maxrow value gives 0, and the negative maxrow in "ZKP" does not give a row limit
// either. The prefix on the line after the junk is still read, so one bad line does not stop
// parsing.
TEST_F(ConfTest, NonsenseInTheFileIsSurvivedAndKept)
{
    const std::string damaged = "maxrow=abc\nthis is not a setting\nprefix=KD\n";
    env.writeStore("Adressen", damaged);
    env.writeStore("ZKP", "maxrow=-5\n");
    {
        agdConf conf;
        wxString s;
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
        conf.agdSetMaxr(7);
        conf.agdWriteVors("AB");
    }
    const std::string text = env.readStore("Adressen");
    EXPECT_NE(text.find("this is not a setting"), std::string::npos) << text;
    EXPECT_NE(text.find("maxrow=7"), std::string::npos) << text;
    EXPECT_NE(text.find("prefix=AB"), std::string::npos) << text;
    EXPECT_FALSE(wxFileName::FileExists(env.configDir + "/Adressen.conf.neu"));
}

// The file is overwritten behind the object's back after its write. If destruction saved again,
// "prefix=AB" would replace the "prefix=CD" that is expected to survive.
TEST_F(ConfTest, ClosingAfterAWriteDoesNotRewriteTheFile)
{
    // Every write is saved at once; the store must not flush a second, unsafe time.
    agdConf* conf = new agdConf;
    conf->agdWriteVors("AB");
    zkWriteBytes(env.configDir + "/Adressen.conf", "prefix=CD\n");
    delete conf;
    EXPECT_EQ(env.readStore("Adressen"), "prefix=CD\n");
}

TEST_F(ConfTest, MissingConfigDirectoryIsCreated)
{
    // The fixture starts with no config directory, so this first write must create it.
    ASSERT_FALSE(wxFileName::DirExists(env.configDir));
    {
        agdConf conf;
        conf.agdWriteVors("X");
    }
    EXPECT_NE(env.readStore("Adressen").find("prefix=X"), std::string::npos);
}

} // namespace
