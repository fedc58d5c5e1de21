/*
 * Tests agdTBuf, which splits bytes into lines and reads them as text decoded by a byte-order
 * mark, else as UTF-8 if valid, else as Latin-1. linesOf feeds the bytes with setBytes and calls
 * next until it returns false, copying each Line's pointer and length. Other tests cover the UTF-8
 * check at every alignment and vector level, character offsets, the field scanner against agdFu's,
 * quote removal and a long run of lone CRs.
 */
#include "app/agd_fu.h"
#include "appointments/data/agd_tbuf.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& bytes)
{
    agdTBuf buf;
    buf.setBytes(bytes);
    std::vector<std::string> out;
    agdTBuf::Line l;
    while (buf.next(l))
        out.emplace_back(l.p, l.n);
    return out;
}

using V = std::vector<std::string>;

TEST(TBuf, LineEnds)
{
    EXPECT_EQ(linesOf(""), V{});
    EXPECT_EQ(linesOf("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(linesOf("a\r\n\r\nb\r\n"), (V{"a", "", "b"}));
    // CR followed by CR LF gives an empty line between, and a final CR ends the last line without
    // adding another.
    EXPECT_EQ(linesOf("a\r\r\nb\r"), (V{"a", "", "b"}));
    EXPECT_EQ(linesOf("\n\n"), (V{"", ""}));
}

TEST(TBuf, DecodesByMarkElseUtf8ElseLatin1)
{
    const std::string ae = "\xc3\xa4"; // ä in UTF-8
    const struct {
        std::string bytes;
        V lines;
    } cases[] = {
        {"Tr\xc3\xa4ume;\r\nx", V{"Tr" + ae + "ume;", "x"}},
        {"\xef\xbb\xbf" "ab\r\n", V{"ab"}},
        {"Tr\xe4ume;\r\n", V{"Tr" + ae + "ume;"}},                      // not UTF-8: Latin-1
        {std::string("\xff\xfe" "a\0\xe4\0\r\0\n\0b\0", 12), V{"a" + ae, "b"}}, // UTF-16LE
        {std::string("\xfe\xff\0a\0\xe4\0\n", 8), V{"a" + ae}},                // UTF-16BE
        {std::string("\xff\xfe\0\0a\0\0\0\xe4\0\0\0", 12), V{"a" + ae}},      // UTF-32LE
        {std::string("\xff\xfe" "\x00\xd8" "a\0", 6), V{"\xef\xbf\xbd" "a"}}, // lone surrogate
        {"\xed\xa0\x80" "x", V{"\xc3\xad\xc2\xa0\xc2\x80" "x"}},            // encoded surrogate
    };
    // Where the bytes are not valid UTF-8, as with the three that encode a surrogate, each byte is
    // expected to become its own Latin-1 character.
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.bytes), c.lines) << c.bytes;
}

// The decision UTF-8 or not, and the lone CRs, wherever a sequence falls in the file.
class TBufVectors : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { agdTBuf::limitVectors(GetParam()); }
    // Puts the limit back to 2 so tests after this one do not run at a lowered level.
    void TearDown() override { agdTBuf::limitVectors(2); }
};

TEST_P(TBufVectors, ValidationAtEveryAlignment)
{
    const struct {
        std::string seq;
        bool valid;
    } cases[] = {
        {"\xc3\xa4", true},          {"\xe2\x82\xac", true},     {"\xf0\x9f\x98\x80", true},
        {"\xf4\x8f\xbf\xbf", true},  {"\xc0\x80", false},         {"\xc1\xbf", false},
        {"\xe0\x80\x80", false},     {"\xed\xa0\x80", false},     {"\xf4\x90\x80\x80", false},
        {"\xf5\x80\x80\x80", false}, {"\x80", false},              {"\xc3", false},
        {"\xc3" "a", false},         {"\xe2\x82" "a", false},     {"\xf0\x9f\x98", false},
        {"\xc3" "a\xa4", false},     {"\xe2\x82" "a\xac", false},
    };
    // pad shifts each sequence across every offset up to 139, and the tail of 150 bytes puts it
    // either at the end or inside a longer run.
    for (size_t pad = 0; pad < 140; ++pad) {
        for (const auto& c : cases) {
            for (const std::string& tail : {std::string(), std::string(150, 'x')}) {
                const std::string text = std::string(pad, 'a') + c.seq + tail;
                const V got = linesOf(text);
                ASSERT_EQ(got.size(), 1u);
                // A valid sequence leaves the line equal to the input bytes; an invalid one makes
                // the Latin-1 reading change it.
                EXPECT_EQ(got[0] == text, c.valid) << "pad " << pad << " seq " << c.seq;
            }
        }
        // A lone CR must still split the line wherever it falls relative to the vector steps.
        const V split = linesOf(std::string(pad, 'a') + "\r" + std::string(20, 'b') + "\r\nc");
        ASSERT_EQ(split.size(), 3u) << pad;
        EXPECT_EQ(split[1], std::string(20, 'b'));
    }
}

// Fixed positions count characters, not bytes.
TEST(TBuf, CharacterPositions)
{
    const std::string t = "ab\xc3\xa4" "cd\xe2\x82\xac" "e";
    const agdTBuf::Line l{t.data(), t.size()};
    // For these 10 bytes: char 3 starts at byte 4 after the two-byte ä, char 6 at byte 9 after the
    // three-byte euro sign, and counts past the end stay at 10.
    const size_t offsets[] = {0, 1, 2, 4, 5, 6, 9, 10, 10};
    for (size_t chars = 0; chars < 9; ++chars)
        EXPECT_EQ(agdTBuf::charOffset(l, chars), offsets[chars]) << chars;
    EXPECT_EQ(agdTBuf::substrChars(l, 2, 3), wxString(L"\u00e4cd"));
    // Asking for more characters than remain gives only what is left.
    EXPECT_EQ(agdTBuf::substrChars(l, 6, 16), wxString(L"e"));
}

INSTANTIATE_TEST_SUITE_P(Levels, TBufVectors, ::testing::Values(0, 1, 2));

// The field scanner must split exactly as the program's own scanner does.
TEST(TBuf, ScannerMatchesProgramScanner)
{
    // A fixed seed keeps the 20000 random lines the same on every run.
    std::mt19937 rng(3);
    const char alphabet[] = {';', '"', 'a', 'b', ' '};
    agdFu fu;
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        const int len = (int)(rng() % 14);
        for (int k = 0; k < len; ++k)
            line += alphabet[rng() % 5];
        const wxString wline = wxString::FromUTF8(line.data(), line.size());
        // Every start from 0 up to and including the line's length is tried.
        for (int start = 0; start <= len; ++start) {
            const int expect = fu.scanString(wline, ';', start, len);
            ASSERT_EQ((int)agdTBuf::scanField(line.data(), (size_t)start, (size_t)len, ';'), expect)
                << line << " from " << start;
        }
    }
}

TEST(TBuf, FieldTextDropsOnlyTheWritersQuotes)
{
    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        {"\"Meier; Sohn\"", "Meier; Sohn"},
        {"\"zitiert\"", "\"zitiert\""}, // no separator inside: the quotes are the user's
        {"\"", "\""},
        {"\"a;", "\"a;"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string f = c.field;
        // Quotes are dropped only when they enclose the separator; a lone or unclosed quote stays.
        EXPECT_EQ(agdTBuf::fieldText(f.data(), 0, f.size(), ';'), wxString::FromUTF8(c.text)) << c.field;
    }
}

// A file of lone CRs: a search for LF per line would make this quadratic (a hang).
TEST(TBuf, ManyLinesWithLoneCarriageReturns)
{
    std::string bytes;
    for (int i = 0; i < 300000; ++i)
        bytes += "265640930;x;\r";
    agdTBuf buf;
    buf.setBytes(bytes);
    agdTBuf::Line l;
    int n = 0;
    while (buf.next(l)) {
        ASSERT_EQ(l.n, 12u);
        ++n;
    }
    EXPECT_EQ(n, 300000);
}

} // namespace
