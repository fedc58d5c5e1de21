#include "base/settings_file.h"
#include "support/result_checks.h"
#include "support/test_env.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

class ConfFileTest : public ZkTest
{
protected:
    wxString file() const { return env.at("Adressen.conf"); }
    // What wxFileConfig writes for one key, the form existing settings files have.
    static std::string writtenByWx(const wxString& key, const wxString& value)
    {
        wxMemoryInputStream none("", 0);
        wxFileConfig fc(none, wxConvUTF8);
        fc.Write(key, value);
        wxMemoryOutputStream out;
        fc.Save(out, wxConvUTF8);
        std::string bytes(out.GetSize(), '\0');
        if (!bytes.empty())
            out.CopyTo(&bytes[0], bytes.size());
        return bytes;
    }
    static wxString readByWx(const std::string& bytes, const wxString& key)
    {
        wxLogNull quiet;
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxFileConfig fc(in, wxConvUTF8);
        return fc.Read(key, "<fehlt>");
    }
};

// Every value is written exactly as wxFileConfig writes it, and each reads the other's.
TEST_F(ConfFileTest, ValuesAreStoredInTheFormOfWxFileConfig)
{
    const wchar_t* values[] = {
        L"ARN", L"/daten/B\u00fcro 2026", L"", L" vorne", L"hinten ", L"\"zitiert", L"a\"b",
        L"C:\\Daten\\", L"tab\tneue\nzeile\rx", L"=x", L"#kein Kommentar", L"[keine Gruppe]",
        L"\u20ac \u00e4\u00f6\u00fc\u00df",
    };
    for (const wchar_t* v : values) {
        const wxString value(v);
        SCOPED_TRACE(std::string(value.utf8_str()));
        std::remove(file().fn_str());
        {
            agdConfFile store(file(), wxString());
            ASSERT_TRUE(zkDone(store.write({{"path", value}})));
            wxString back;
            ASSERT_TRUE(store.read("path", back));
            EXPECT_EQ(back, value);
        }
        const std::string bytes = zkReadBytes(file());
        EXPECT_EQ(bytes, writtenByWx("path", value));
        EXPECT_EQ(readByWx(bytes, "path"), value);
        agdConfFile again(file(), wxString());
        wxString back;
        ASSERT_TRUE(again.read("path", back));
        EXPECT_EQ(back, value);
    }
}

// A line the program cannot read is kept byte for byte, keeps its place, and never
// joins the line after it; only the lines of the keys written change.
TEST_F(ConfFileTest, WritingChangesOnlyTheLinesOfItsKeys)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string before;
        const char* prefixRead;   // what "prefix" reads before the write
        std::string after;        // after writing prefix=AB and maxrow=7
    } cases[] = {
        {"zero byte", "x\0y\nprefix=KD\n"s, "KD", "x\0y\nprefix=AB\nmaxrow=7\n"s},
        {"zero byte, no line end", "prefix=KD\nx\0y"s, "KD", "prefix=AB\nx\0y\nmaxrow=7\n"s},
        {"no line end", "prefix=KD", "KD", "prefix=AB\nmaxrow=7\n"},
        {"CR LF", "prefix=KD\r\nirgendwas\r\n", "KD", "prefix=AB\r\nirgendwas\r\nmaxrow=7\r\n"},
        {"CR at the end", "a=1\r", "", "a=1\r\nprefix=AB\nmaxrow=7\n"},
        {"comments, blanks, group", "; Kommentar\n\n  prefix = KD \n[Fenster]\nmaxrow=3\n", "KD ",
         "; Kommentar\n\nprefix=AB\nmaxrow=7\n[Fenster]\nmaxrow=3\n"},
        {"damaged group line", "[[[\nprefix=KD\n", "KD", "[[[\nprefix=AB\nmaxrow=7\n"},
        {"key twice: the last counts", "prefix=A\nmaxrow=1\nprefix=B\n", "B",
         "prefix=A\nmaxrow=7\nprefix=AB\n"},
        {"other encoding", "name=M\xfcller\nprefix=KD\n", "KD",
         "name=M\xfcller\nprefix=AB\nmaxrow=7\n"},
        {"byte-order mark", "\xef\xbb\xbfprefix=KD\n", "KD", "\xef\xbb\xbfprefix=AB\nmaxrow=7\n"},
        {"nothing at all", "", "", "prefix=AB\nmaxrow=7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zkWriteBytes(file(), c.before);
        agdConfFile store(file(), wxString());
        wxString prefix;
        store.read("prefix", prefix);
        EXPECT_EQ(prefix, wxString::FromUTF8(c.prefixRead));
        ASSERT_TRUE(zkDone(store.write({{"prefix", "AB"}, {"maxrow", "7"}})));
        EXPECT_EQ(zkReadBytes(file()), c.after);
    }
    // A value in another encoding than UTF-8 is read all the same.
    zkWriteBytes(file(), "name=M\xfcller\n");
    wxString name;
    ASSERT_TRUE(agdConfFile(file(), wxString()).read("name", name));
    EXPECT_EQ(name, wxString(L"M\u00fcller"));
}

// The machine-wide file gives values the user's file lacks and is never written.
TEST_F(ConfFileTest, MachineWideValuesAreDefaultsOnly)
{
    const wxString global = env.at("global.conf");
    zkWriteBytes(global, "prefix=GL\nmaxrow=9\n");
    zkWriteBytes(file(), "maxrow=2\n");
    agdConfFile store(file(), global);
    wxString prefix, maxrow;
    ASSERT_TRUE(store.read("prefix", prefix));
    ASSERT_TRUE(store.read("maxrow", maxrow));
    EXPECT_EQ(prefix + maxrow, "GL2");
    EXPECT_FALSE(store.read("path", prefix));
    ASSERT_TRUE(zkDone(store.write({{"prefix", "AB"}})));
    EXPECT_EQ(zkReadBytes(global), "prefix=GL\nmaxrow=9\n");
    EXPECT_EQ(zkReadBytes(file()), "maxrow=2\nprefix=AB\n");
}

// Each write starts from the file as it is on disk: what another program or a second
// copy of this one put there meanwhile stays.
TEST_F(ConfFileTest, WriteKeepsWhatWasAddedMeanwhile)
{
    zkWriteBytes(file(), "prefix=KD\n");
    agdConfFile store(file(), wxString());
    zkWriteBytes(file(), "prefix=KD\npath=/anderswo\n");
    ASSERT_TRUE(zkDone(store.write({{"prefix", "AB"}})));
    EXPECT_EQ(zkReadBytes(file()), "prefix=AB\npath=/anderswo\n");
}

// Storing what the file already holds leaves it alone (same inode, same bytes, no new
// file beside it); a changed value, or one the file lacks, is written.
TEST_F(ConfFileTest, StoringWhatTheFileSaysLeavesItAlone)
{
    zkWriteBytes(file(), "prefix=KD\r\nmaxrow=12\r\n");
    agdConfFile store(file(), wxString());
    struct stat before {};
    ASSERT_EQ(::stat(file().fn_str(), &before), 0);
    ASSERT_TRUE(zkDone(store.write({{"prefix", "KD"}, {"maxrow", "12"}})));
    struct stat after {};
    ASSERT_EQ(::stat(file().fn_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(zkReadBytes(file()), "prefix=KD\r\nmaxrow=12\r\n");
    wxString prefix;
    EXPECT_TRUE(store.read("prefix", prefix));
    EXPECT_EQ(prefix, "KD");

    ASSERT_TRUE(zkDone(store.write({{"maxrow", "13"}})));
    EXPECT_EQ(zkReadBytes(file()), "prefix=KD\r\nmaxrow=13\r\n");
    ASSERT_TRUE(zkDone(store.write({{"path", ""}})));
    EXPECT_EQ(zkReadBytes(file()), "prefix=KD\r\nmaxrow=13\r\npath=\r\n");
}

} // namespace
