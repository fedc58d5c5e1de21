/*
 * Checks that agdFileBytes tells a missing path from an unreadable one: written bytes, NUL and CR
 * LF included, and an empty file load whole; an empty path or an absent file or directory gives
 * Missing, while a directory or /dev/zero gives Unreadable.
 */
#include "base/file_bytes.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FileBytes = ZkTest;

TEST_F(FileBytes, MissingIsToldFromUnreadable)
{
    // The length 6 keeps the embedded NUL; without it the string would end after "a".
    const std::string content("a\0\xff\r\nb", 6);
    const wxString file = env.at("datei.csv");
    zkWriteBytes(file, content);
    std::string out = "alt";
    EXPECT_EQ(agdFileBytes::read(file, out), agdFileBytes::Loaded);
    EXPECT_EQ(out, content);
    zkWriteBytes(file, "");
    EXPECT_EQ(agdFileBytes::read(file, out), agdFileBytes::Loaded);
    EXPECT_EQ(out, "");

    const struct {
        wxString path;
        int status;
    } cases[] = {
        {wxString(), agdFileBytes::Missing},
        {env.at("nicht-da.csv"), agdFileBytes::Missing},
        {env.at("nicht-da/datei.csv"), agdFileBytes::Missing},
        {env.root, agdFileBytes::Unreadable},        // a directory
        {"/dev/zero", agdFileBytes::Unreadable},     // would never end
    };
    for (const auto& c : cases) {
        // Both start non-empty, so the checks below show that a failing load or read clears them.
        out = "alt";
        agdFileBytes bytes;
        bytes.assign("x", 1);
        EXPECT_EQ(bytes.load(c.path), c.status) << c.path;
        EXPECT_EQ(bytes.size(), 0u) << c.path;
        EXPECT_EQ(agdFileBytes::read(c.path, out), c.status) << c.path;
        EXPECT_EQ(out, "") << c.path;
    }
}

} // namespace
