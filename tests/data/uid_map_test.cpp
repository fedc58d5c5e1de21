/*
 * Tests `agdUidMap`, a two-way mapping between record keys and UIDs kept in a "key;UID" file
 * beside the data file. The tests cover the form of fresh UIDs and the load and save of pairs,
 * where load is checked through `zkDone` together with the number of pairs. They also cover move,
 * drop, dropUpTo and keepOnly, lines that are passed over, values that are refused, and a file
 * that cannot be read. A seeded random run keeps a `std::map` alongside the map and compares the
 * two after every round of changes and after every reload.
 */
#include "base/uid_map.h"
#include "support/result_checks.h"
#include "support/test_env.h"

#include <wx/filename.h>

#include <map>
#include <random>
#include <regex>
#include <set>
#include <unordered_set>

using namespace std::string_literals;

namespace {

using UidMapTest = ZkTest;

TEST_F(UidMapTest, FreshUidsHaveTheRfc4122FormAndDiffer)
{
    // This is the version 4 form: the third group starts with 4, and the fourth group starts with
    // 8, 9, a or b.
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
    // The UID file sits in the same directory, with "-UIDs" added to the data file's base name.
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
    // Four pairs: three made by `uidOf` and the foreign one added by `set`.
    ASSERT_TRUE(zkDone(again.load(), 4));
    EXPECT_EQ(again.find("265640930"), a);
    EXPECT_EQ(again.keyOf("foreign@example.org"), "265700000");

    again.move("265640930", "265660930");   // "ändern" to another day
    EXPECT_EQ(again.find("265640930"), "");
    EXPECT_EQ(again.find("265660930"), a);
    EXPECT_EQ(again.keyOf(a), "265660930");
    // The target's old UID c leaves the map entirely, and the source key 265641000 is gone too.
    again.move("265641000", "265650800");   // onto a taken minute: the moved one's UID wins
    EXPECT_EQ(again.find("265650800"), b);
    EXPECT_EQ(again.keyOf(c), "");
    again.drop("265700000");
    EXPECT_EQ(again.keyOf("foreign@example.org"), "");
    ASSERT_TRUE(zkDone(again.save()));
    // Saving a changed map keeps the previous file as `.bak`.
    EXPECT_TRUE(wxFileName::FileExists(file + ".bak"));

    agdUidMap third(file);
    // Two pairs are left: a under 265660930 and b under 265650800, because the foreign pair and c
    // were dropped.
    ASSERT_TRUE(zkDone(third.load(), 2));
    third.dropUpTo("265650800", true);   // the mass delete up to a minute
    // With `true` the bound itself goes as well: 265650800 is removed, leaving only 265660930.
    EXPECT_EQ(third.size(), 1u);
    EXPECT_EQ(third.find("265660930"), a);
}

TEST_F(UidMapTest, DamagedLinesArePassedOverAndTheRestKept)
{
    const wxString file = env.at("m.csv");
    // Only three lines are valid: those of 265640930, 265640932 and 265640934. The lines without a
    // semicolon, with an empty key or UID, or with binary bytes, and the repeated key or UID, are
    // all passed over.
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
    // "aaa" already belongs to 265640930, so this key gets a new UID.
    EXPECT_NE(map.uidOf("265640933"), "aaa");   // a fresh one instead
}

TEST_F(UidMapTest, AnUnreadableFileIsNeverReplaced)
{
    // A directory stands where the file should be; load fails, and save must refuse rather than
    // put a file in its place.
    const wxString dir = env.at("ist-ein-Ordner");
    ASSERT_TRUE(wxFileName::Mkdir(dir));
    agdUidMap map(dir);
    EXPECT_TRUE(zkFailed(map.load()));
    // Adds a pair so that save has something to write.
    map.uidOf("265640930");
    EXPECT_TRUE(zkFailed(map.save()));
    EXPECT_TRUE(wxFileName::DirExists(dir));
}

TEST_F(UidMapTest, UidsThatCannotBeKeptAreRefused)
{
    agdUidMap map(env.at("m.csv"));
    ASSERT_TRUE(zkDone(map.load()));
    // An empty UID, or one with a line break, could not be read back from a line-based file.
    for (const char* uid : {"", "a\r\nb", "a\nb"})
        EXPECT_FALSE(map.set("265640930", uid)) << uid;
    // A semicolon in a key would move the split point of its line.
    EXPECT_FALSE(map.set("a;b", "uid"));
    // Refused calls leave the map unchanged.
    EXPECT_FALSE(map.changed());
    ASSERT_TRUE(map.set("265640930", "x;y"));   // a semicolon in a UID is fine
    ASSERT_TRUE(zkDone(map.save()));
    agdUidMap back(env.at("m.csv"));
    ASSERT_TRUE(zkDone(back.load(), 1));
    EXPECT_EQ(back.find("265640930"), "x;y");
}


// Keys out of `spread` numbers through every change, against a plain ordered map of the same
// pairs, saved and read again after each round of `changes`.
void changeAndCompare(const wxString& file, unsigned spread, int changes)
{
    agdUidMap map(file);
    ASSERT_TRUE(zkDone(map.load(), 0));
    std::map<std::string, std::string> plain;   // key -> UID
    // A fixed seed makes every run the same.
    std::mt19937 rnd(25);
    // Keys are "ARN100000" up to "ARN" plus (100000 + spread − 1); with a spread of 60 they
    // collide often, and with 6000 the tables must grow.
    auto key = [&] { return "ARN" + std::to_string(100000 + rnd() % spread); };
    auto check = [&](const agdUidMap& m, const char* when) {
        ASSERT_EQ(m.size(), plain.size()) << when;
        for (const auto& kv : plain) {
            ASSERT_EQ(m.find(kv.first), kv.second) << when << " " << kv.first;
            ASSERT_EQ(m.keyOf(kv.second), kv.first) << when << " " << kv.second;
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < changes; ++i) {
            const std::string k = key();
            // Weights out of 7: 0 and 1 call uidFor, 2 sets, 3 moves, 4 asks in a batch, and 5 and
            // 6 drop.
            switch (rnd() % 7) {
            case 0: case 1: {
                // uidFor gives back the stored UID or makes one; a key already present must keep
                // the UID it had.
                const std::string u(map.uidFor(k));
                if (plain.count(k)) {
                    ASSERT_EQ(u, plain[k]);
                }
                plain[k] = u;
                break;
            }
            case 2: {
                const std::string u = "u" + std::to_string(rnd() % 8000);
                ASSERT_TRUE(map.set(k, u));
                // A UID set on k leaves the key that held it before, as the model mirrors.
                for (auto it = plain.begin(); it != plain.end(); ++it)
                    if (it->second == u) {
                        plain.erase(it);
                        break;
                    }
                plain[k] = u;
                break;
            }
            case 3: {
                const std::string to = key();
                map.move(k, to);
                // In the model, moving an absent key or moving a key onto itself changes nothing,
                // and moving onto a taken key replaces that key's UID.
                if (plain.count(k) && k != to) {
                    const std::string u = plain[k];
                    plain.erase(k);
                    plain[to] = u;
                }
                break;
            }
            case 4: {   // a run of keys as an export asks, some twice, in groups
                std::vector<std::string> keys;
                for (int j = 0, n = (int)(rnd() % 40); j < n; ++j)
                    keys.push_back(rnd() % 4 ? key() : keys.empty() ? k : keys[rnd() % keys.size()]);
                std::vector<std::string_view> asked(keys.begin(), keys.end());
                // The same array serves as input and output, so each view is replaced in place by
                // the UID for its key.
                map.uidsFor(asked.data(), asked.size(), asked.data());
                for (size_t j = 0; j < keys.size(); ++j) {
                    if (plain.count(keys[j])) {
                        ASSERT_EQ(asked[j], plain[keys[j]]) << keys[j];
                    }
                    // The answer is copied into the model before the map changes again.
                    plain[keys[j]] = std::string(asked[j]);
                }
                break;
            }
            default:
                map.drop(k);
                plain.erase(k);
                ASSERT_EQ(map.find(k), "");
            }
        }
        check(map, "after the changes");
        ASSERT_TRUE(zkDone(map.save()));
        std::string expected;
        for (const auto& kv : plain)
            expected += kv.first + ";" + kv.second + "\r\n";
        // The file must hold exactly the pairs in key order, each as "key;UID" with CR LF.
        EXPECT_EQ(zkReadBytes(file), expected);   // ordered by key
        // Loading into the same object must give exactly the saved pairs again.
        ASSERT_TRUE(zkDone(map.load(), (int)plain.size()));
        check(map, "loaded again");
    }
    std::unordered_set<std::string> kept;
    for (const auto& kv : plain)
        if (rnd() % 2)
            kept.insert(kv.first);
    map.keepOnly(kept);
    for (auto it = plain.begin(); it != plain.end();)
        it = kept.count(it->first) ? std::next(it) : plain.erase(it);
    check(map, "after keepOnly");
    map.dropUpTo("ARN103000", true);
    // upper_bound takes "ARN103000" itself as well, matching `true` on the line above.
    plain.erase(plain.begin(), plain.upper_bound("ARN103000"));
    check(map, "after dropUpTo");
}

// The tables grow, entries leave from the middle of a probe run and from runs that wrap
// round the end of a small table, and what is saved reads back the same.
TEST_F(UidMapTest, ManyChangesAgreeWithAPlainMapAndSurviveSaveAndLoad)
{
    // A spread of 60 keeps the map small and full of reused keys; 6000 makes it grow.
    for (unsigned spread : {60u, 6000u}) {
        SCOPED_TRACE(spread);
        changeAndCompare(env.at("UIDs-" + std::to_string(spread) + ".csv"), spread, 20000);
    }
}

} // namespace
