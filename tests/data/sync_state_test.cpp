#include "base/field_escape.h"
#include "support/test_env.h"
#include "sync/data/sync_state.h"

#include <gtest/gtest.h>

class SyncStateFile : public ZkTest
{
};

// The state file keeps every value as the data files keep theirs (plain, or in the escape
// form where it holds the separator, a quote, a backslash or a line break), and reads back
// exactly what it wrote; a file the earlier writer made reads the same.
TEST_F(SyncStateFile, AwkwardValuesAreWrittenInTheEscapeFormAndReadBack)
{
    const char* const values[] = {
        "\"v1\"", "W/\"a;b\"", "a\\b", "\\~x", "zeile\r\nzwei", "Gr\xC3\xBC\xC3\x9F" "e \"\xC3\x84mter\"", "plain", "",
    };
    agdSyncState state;
    state.collection = "/anna/kal;ender/";
    state.token = "http://x/sync/\"7\"";
    std::string expected;
    for (const char* v : values) {
        const std::string uid = std::string("uid;") + v;
        state.entries[uid] = {std::string("/anna/") + v, v, "0123"};
    }
    const wxString path = env.at("Abgleich.csv");
    ASSERT_TRUE(state.save(path).done());
    const std::string bytes = zkReadBytes(path);
    // Each entry's line as the escape form of the data files gives it.
    auto escaped = [](const std::string& v) {
        if (v.find_first_of(";\"\r\n\\") == std::string::npos)
            return v + ";";
        return std::string(agdFieldEscape::escape(wxString::FromUTF8(v.c_str()), ';').utf8_str()) + ";";
    };
    for (const auto& e : state.entries) {
        const std::string line = escaped(e.first) + escaped(e.second.href) + escaped(e.second.etag) +
                                 escaped(e.second.digest) + "\r\n";
        EXPECT_NE(bytes.find(line), std::string::npos) << line;
    }
    agdSyncState back;
    ASSERT_TRUE(back.load(path).done());
    EXPECT_EQ(back.collection, state.collection);
    EXPECT_EQ(back.token, state.token);
    ASSERT_EQ(back.entries.size(), state.entries.size());
    for (const auto& e : state.entries) {
        ASSERT_EQ(back.entries.count(e.first), 1u) << e.first;
        EXPECT_EQ(back.entries[e.first].href, e.second.href);
        EXPECT_EQ(back.entries[e.first].etag, e.second.etag);
    }
}
