#include "base/uid_map.h"
#include "support/result_checks.h"
#include "support/test_env.h"

#include <wx/filename.h>

#include <regex>
#include <set>

using namespace std::string_literals;

namespace {

using UidMapTest = ZkTest;

TEST_F(UidMapTest, FreshUidsHaveTheRfc4122FormAndDiffer)
{
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string u = agdUidMap::freshUid();
        ASSERT_TRUE(std::regex_match(u, form)) << u;
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST_F(UidMapTest, UidsSurviveSaveLoadMoveAndGoWithDrop)
{
    const wxString file = env.at("Termine-UIDs.csv");
    EXPECT_EQ(agdUidMap::fileBeside(env.at("Termine.csv")), file);
    agdUidMap map(file);
    ASSERT_TRUE(zkDone(map.load(), 0));   // no file yet: an empty map
    const std::string a = map.uidOf("265640930");
    EXPECT_EQ(map.uidOf("265640930"), a);   // the same on every export
    const std::string b = map.uidOf("265641000");
    const std::string c = map.uidOf("265650800");
    ASSERT_TRUE(map.set("265700000", "foreign@example.org"));
    ASSERT_TRUE(zkDone(map.save()));
    EXPECT_TRUE(zkQuiet(map.save()));   // unchanged: nothing written

    agdUidMap again(file);
    ASSERT_TRUE(zkDone(again.load(), 4));
    EXPECT_EQ(again.find("265640930"), a);
    EXPECT_EQ(again.keyOf("foreign@example.org"), "265700000");

    again.move("265640930", "265660930");   // "ändern" to another day
    EXPECT_EQ(again.find("265640930"), "");
    EXPECT_EQ(again.find("265660930"), a);
    EXPECT_EQ(again.keyOf(a), "265660930");
    again.move("265641000", "265650800");   // onto a taken minute: the moved one's UID wins
    EXPECT_EQ(again.find("265650800"), b);
    EXPECT_EQ(again.keyOf(c), "");
    again.drop("265700000");
    EXPECT_EQ(again.keyOf("foreign@example.org"), "");
    ASSERT_TRUE(zkDone(again.save()));
    EXPECT_TRUE(wxFileName::FileExists(file + ".bak"));

    agdUidMap third(file);
    ASSERT_TRUE(zkDone(third.load(), 2));
    third.dropUpTo("265650800", true);   // the mass delete up to a minute
    EXPECT_EQ(third.size(), 1u);
    EXPECT_EQ(third.find("265660930"), a);
}

TEST_F(UidMapTest, DamagedLinesArePassedOverAndTheRestKept)
{
    const wxString file = env.at("m.csv");
    zkWriteBytes(file, "265640930;aaa\r\n"
                       "kein Semikolon\r\n"
                       ";leerer Schl\xc3\xbcssel\r\n"
                       "265640931;\r\n"
                       "265640932;bbb\n"              // LF only
                       "265640930;zweite-uid\r\n"    // key twice: the first counts
                       "265640933;aaa\r\n"           // UID twice: the first counts
                       "\xff\xfe\x00;x\r\n"          // binary bytes
                       "265640934;ccc"s);             // cut off: no line end
    agdUidMap map(file);
    ASSERT_TRUE(zkDone(map.load(), 3));
    EXPECT_EQ(map.find("265640930"), "aaa");
    EXPECT_EQ(map.find("265640932"), "bbb");
    EXPECT_EQ(map.find("265640933"), "");
    EXPECT_EQ(map.find("265640934"), "ccc");
    EXPECT_NE(map.uidOf("265640933"), "aaa");   // a fresh one instead
}

TEST_F(UidMapTest, AnUnreadableFileIsNeverReplaced)
{
    const wxString dir = env.at("ist-ein-Ordner");
    ASSERT_TRUE(wxFileName::Mkdir(dir));
    agdUidMap map(dir);
    EXPECT_TRUE(zkFailed(map.load()));
    map.uidOf("265640930");
    EXPECT_TRUE(zkFailed(map.save()));
    EXPECT_TRUE(wxFileName::DirExists(dir));
}

TEST_F(UidMapTest, UidsThatCannotBeKeptAreRefused)
{
    agdUidMap map(env.at("m.csv"));
    ASSERT_TRUE(zkDone(map.load()));
    for (const char* uid : {"", "a\r\nb", "a\nb"})
        EXPECT_FALSE(map.set("265640930", uid)) << uid;
    EXPECT_FALSE(map.set("a;b", "uid"));
    EXPECT_FALSE(map.changed());
    ASSERT_TRUE(map.set("265640930", "x;y"));   // a semicolon in a UID is fine
    ASSERT_TRUE(zkDone(map.save()));
    agdUidMap back(env.at("m.csv"));
    ASSERT_TRUE(zkDone(back.load(), 1));
    EXPECT_EQ(back.find("265640930"), "x;y");
}

} // namespace
