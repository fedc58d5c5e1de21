#include "base/safe_write.h"
#include "base/text_decoder.h"
#include "base/utf8.h"
#include "support/process_memory.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using V = std::vector<std::string>;

V linesOf(const std::string& bytes)
{
    agdTextDecoder text;
    text.setBytes(bytes);
    V out;
    agdTextDecoder::Line l;
    while (text.next(l))
        out.emplace_back(l.p, l.n);
    return out;
}

TEST(TextDecoder, LineEnds)
{
    EXPECT_EQ(linesOf(""), V{});
    EXPECT_EQ(linesOf("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(linesOf("a\r\n\r\nb\r\n"), (V{"a", "", "b"}));
    EXPECT_EQ(linesOf("a\r\r\nb\r"), (V{"a", "", "b"}));
    EXPECT_EQ(linesOf("\n\n"), (V{"", ""}));
    // the same where a line is not UTF-8
    EXPECT_EQ(linesOf("\xe4\r\nb\nc\rd\xfc"), (V{"\xc3\xa4", "b", "c", "d\xc3\xbc"}));
}

// Lines ended by any mix of CR, LF and CR LF, read twice (after rewind), are the lines a
// plain byte-by-byte split gives: the kept position of the next LF never skips one.
TEST(TextDecoder, MixedLineEndsAsAPlainSplitGivesThemAlsoAfterRewind)
{
    std::mt19937 rng(7);
    const char* ends[] = {"\r", "\n", "\r\n", "\r\r\n", "\n\r"};
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        const int lines = (int)(rng() % 40);
        for (int i = 0; i < lines; ++i) {
            bytes += std::string(rng() % 5, 'a' + i % 26);
            bytes += ends[rng() % 5];
        }
        if (rng() % 2)
            bytes += "rest";
        V plain;
        std::string cur;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                plain.push_back(cur);
                cur.clear();
                if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
            } else {
                cur += bytes[i];
            }
        }
        if (!cur.empty())
            plain.push_back(cur);
        SCOPED_TRACE(bytes);
        agdTextDecoder text;
        text.setBytes(bytes);
        for (int pass = 0; pass < 2; ++pass) {
            V out;
            agdTextDecoder::Line l;
            while (text.next(l))
                out.emplace_back(l.p, l.n);
            EXPECT_EQ(out, plain);
            text.rewind();
        }
    }
}

TEST(TextDecoder, MarkElseEachLineUtf8ElseWindows1252)
{
    const std::string ae = "\xc3\xa4"; // ä in UTF-8
    const std::string euro = "\xe2\x82\xac";
    const struct {
        std::string bytes;
        V lines;
    } cases[] = {
        {"Tr\xc3\xa4ume;\r\nx", V{"Tr" + ae + "ume;", "x"}},
        {"\xef\xbb\xbf" "ab\r\n", V{"ab"}},
        {"Tr\xe4ume;\r\n", V{"Tr" + ae + "ume;"}},
        // one pasted line does not change how the others read
        {"M\xc3\xbcller\r\nM\xfcller\r\nSch\xc3\xb6n\r\n",
         V{"M\xc3\xbcller", "M\xc3\xbcller", "Sch\xc3\xb6n"}},
        {"\xef\xbb\xbf" "\xc3\xa4\n\xe4\n", V{ae, ae}}, // a mark, and still one stray line
        {"\x80 5\n\x93x\x94\n", V{euro + " 5", "\xe2\x80\x9c" "x\xe2\x80\x9d"}},
        {"\x81\x8d\x8f\x90\x9d", V{"\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"}}, // open in 1252: kept
        {"\xc3\n\xa4", V{"\xc3\x83", "\xc2\xa4"}},  // a sequence cut by a line end
        {"\xed\xa0\x80" "x", V{"\xc3\xad\xc2\xa0" + euro + "x"}}, // an encoded surrogate
        {std::string("\xff\xfe" "a\0\xe4\0\r\0\n\0b\0", 12), V{"a" + ae, "b"}}, // UTF-16LE
        {std::string("\xfe\xff\0a\0\xe4\0\n", 8), V{"a" + ae}},                // UTF-16BE
        {std::string("\xff\xfe\0\0a\0\0\0\xe4\0\0\0", 12), V{"a" + ae}},      // UTF-32LE
        {std::string("\xff\xfe" "\x00\xd8" "a\0", 6), V{"\xef\xbf\xbd" "a"}}, // lone surrogate
        {std::string("\xff\xfe" "a\0b", 5), V{"a\xef\xbf\xbd"}},            // cut-off unit
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.bytes), c.lines) << c.bytes;
}

// The decision UTF-8 or not, and the lone CRs, wherever a sequence falls in the file.
class TextDecoderVectors : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { agdTextDecoder::limitVectors(GetParam()); }
    void TearDown() override { agdTextDecoder::limitVectors(2); }
};

TEST_P(TextDecoderVectors, ValidationAtEveryAlignment)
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
    for (size_t pad = 0; pad < 140; ++pad) {
        for (const auto& c : cases) {
            for (const std::string& tail : {std::string(), std::string(150, 'x')}) {
                const std::string text = std::string(pad, 'a') + c.seq + tail;
                EXPECT_EQ(agdTextDecoder::validUtf8(text.data(), text.size()), c.valid)
                    << "pad " << pad << " seq " << c.seq;
                // A valid line comes out as it is, another one as Windows-1252 (longer).
                const std::string other = std::string(70, 'b') + "\xc3\xa4";
                const V got = linesOf(other + "\n" + text + "\n" + other);
                ASSERT_EQ(got.size(), 3u);
                EXPECT_EQ(got[1] == text, c.valid) << "pad " << pad << " seq " << c.seq;
                EXPECT_EQ(got[0], other);
                EXPECT_EQ(got[2], other);
            }
        }
        const V split = linesOf(std::string(pad, 'a') + "\r" + std::string(20, 'b') + "\r\nc");
        ASSERT_EQ(split.size(), 3u) << pad;
        EXPECT_EQ(split[1], std::string(20, 'b'));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, TextDecoderVectors, ::testing::Values(0, 1, 2));

// A file of lone CRs: a search for LF per line would make this quadratic (a hang).
TEST(TextDecoder, ManyLinesWithLoneCarriageReturns)
{
    std::string bytes;
    for (int i = 0; i < 300000; ++i)
        bytes += "265640930;x;\r";
    agdTextDecoder text;
    text.setBytes(bytes);
    agdTextDecoder::Line l;
    int n = 0;
    while (text.next(l)) {
        ASSERT_EQ(l.n, 12u);
        ++n;
    }
    EXPECT_EQ(n, 300000);
}

TEST(TextDecoder, Utf8BothWays)
{
    const wxString s(L"a\u00e4\u20ac\U0001F600;");
    const std::string bytes = agdUtf8::of(s);
    EXPECT_EQ(bytes, "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80;");
    EXPECT_EQ(agdTextDecoder::toWx(bytes.data(), bytes.size()), s);
    // Not UTF-8 (only text from elsewhere): each stray byte is one replacement character.
    EXPECT_EQ(agdTextDecoder::toWx("x\xc3", 2), wxString(L"x\ufffd"));
    const std::string big(100000, 'z');
    EXPECT_EQ(agdTextDecoder::toWx(big.data(), big.size()).length(), big.size());
}

using TextDecoderFile = ZkTest;

TEST(TextDecoder, MissingOrUnreadable)
{
    for (bool mapped : {false, true}) {
        agdTextDecoder text;
        auto read = [&](const wxString& path) { return mapped ? text.map(path) : text.load(path); };
        EXPECT_EQ(read(wxString()), agdTextDecoder::Missing);
        EXPECT_EQ(read("/nicht/da/Termine.csv"), agdTextDecoder::Missing);
        EXPECT_EQ(read("/"), agdTextDecoder::Unreadable);          // a directory
        EXPECT_EQ(read("/dev/zero"), agdTextDecoder::Unreadable);  // would never end
        EXPECT_EQ(text.size(), 0u);
    }
}

// A mapped file gives the same text as one read, also an empty one and one of another code
// page; cut short by another program while it is mapped, its lost part reads as zero bytes
// and the program goes on.
TEST_F(TextDecoderFile, MappedAsReadAndCutShortBehindItsBack)
{
    const wxString path = env.dataDir + ".txt";
    for (const std::string& bytes : {std::string(), std::string("a;b\r\nc\xe4;d\n"),
                                    std::string("\xef\xbb\xbfTermin;\xc3\xbc\r\n")}) {
        zkWriteBytes(path, bytes);
        agdTextDecoder read, mapped;
        ASSERT_EQ(read.load(path), agdTextDecoder::Loaded);
        ASSERT_EQ(mapped.map(path), agdTextDecoder::Loaded);
        EXPECT_EQ(std::string(mapped.text(), mapped.size()), std::string(read.text(), read.size()));
    }
    std::string big;
    while (big.size() < 64 * 1024)
        big += "265640800;14.12.2026 08:00;14.12.2026 09:00;Alpha;;;;;;;;;\r\n";
    zkWriteBytes(path, big);
    agdTextDecoder text;
    ASSERT_EQ(text.map(path), agdTextDecoder::Loaded);
    ASSERT_EQ(text.size(), big.size());
    zkWriteBytes(path, "kurz\r\n");   // in place: the file now ends after its first page
    size_t zeros = 0;
    for (size_t i = 0; i < text.size(); ++i)
        zeros += text.text()[i] == 0;
    EXPECT_GT(zeros, big.size() / 2);
    agdTextDecoder again;
    ASSERT_EQ(again.map(path), agdTextDecoder::Loaded);
    EXPECT_EQ(std::string(again.text(), again.size()), "kurz\r\n");
}

// A file mapped for a reading in steps tells whether another program changed it in place
// since (then the pages not yet read hold something else); a file put in its place by a
// rename, as every save of the program does, or removed, leaves the mapped one as it was.
TEST_F(TextDecoderFile, MappedInStepsTellsAChangeInPlaceFromAReplacement)
{
    const wxString path = env.dataDir + ".txt";
    std::string big;
    while (big.size() < 64 * 1024)
        big += "265640800;14.12.2026 08:00;14.12.2026 09:00;Alpha;;;;;;;;;\r\n";
    std::string same = big;
    same.replace(same.size() - 10, 5, "Omega");
    const struct
    {
        const char* name;
        bool mapped;   // mapUnchecked, else load
        std::function<void()> change;
        bool changed;
    } cases[] = {
        {"unchanged", true, [] {}, false},
        {"cut short in place", true, [&] { zkWriteBytes(path, "kurz\r\n"); }, true},
        {"appended to", true,
         [&] { std::ofstream(path.fn_str(), std::ios::binary | std::ios::app) << "mehr\r\n"; }, true},
        {"written over, same size", true, [&] { wxMilliSleep(30); zkWriteBytes(path, same); }, true},
        {"renamed over", true,
         [&] {
             zkWriteBytes(path + ".x", "kurz\r\n");
             ASSERT_TRUE(wxRenameFile(path + ".x", path));
         },
         false},
        {"saved by the program", true,
         [&] { ASSERT_TRUE(agdSafeWrite(path, std::string("kurz\r\n"), true).done()); }, false},
        {"removed", true, [&] { ASSERT_TRUE(wxRemoveFile(path)); }, false},
        {"read, not mapped", false, [&] { zkWriteBytes(path, "kurz\r\n"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxRemoveFile(path + ".bak");
        zkWriteBytes(path, big);
        agdTextDecoder text;
        ASSERT_EQ(c.mapped ? text.mapUnchecked(path) : text.load(path), agdTextDecoder::Loaded);
        EXPECT_FALSE(text.changedInPlace());
        c.change();
        EXPECT_EQ(text.changedInPlace(), c.changed);
    }
}

// Read passing through (the pages behind the reading given back), a file gives every
// line the plain reading gives, also when read twice and when the line that is no UTF-8
// or the lone CR comes only after the first pages were given back; and the memory the
// reading holds stays far below the file's size.
TEST_F(TextDecoderFile, PassingReadGivesTheLinesOfAPlainRead)
{
    const wxString path = env.dataDir + ".txt";
    const std::string plain = "265640800;14.12.2026 08:00;14.12.2026 09:00;Termin \xc3\xbc;;;;;;;;;\r\n";
    const size_t size = 20u << 20;   // beyond two steps of the giving back
    struct Case
    {
        const char* name;
        std::string odd;    // put in at the middle and at the end
        std::string front; // the file's first bytes
    };
    const Case cases[] = {
        {"UTF-8 throughout", "", ""},
        {"mark of UTF-8", "", "\xef\xbb\xbf"},
        {"a Windows-1252 line", "265640900;M\xfcller;\r\n", ""},
        {"a lone CR", "265640900;a\rb;\r\n", ""},
        {"LF alone, blanks, NUL, empty lines", "265640900;x  \t\n\n\r\n;;\0;\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.front;
        bool placed = false;
        while (bytes.size() < size) {
            if (!placed && bytes.size() > size / 2) {
                bytes += c.odd;
                placed = true;
            }
            bytes += plain;
        }
        bytes += c.odd;
        zkWriteBytes(path, bytes);
        agdTextDecoder whole, passing;
        ASSERT_EQ(whole.load(path), agdTextDecoder::Loaded);
        const long rssBefore = zkResidentKb();
        ASSERT_EQ(passing.mapPassing(path), agdTextDecoder::Loaded);
        for (int round = 0; round < 2; ++round) {
            whole.rewind();
            passing.rewind();
            agdTextDecoder::Line a, b;
            size_t lines = 0, differ = 0;
            while (whole.next(a)) {
                ASSERT_TRUE(passing.next(b));
                differ += std::string(a.p, a.n) != std::string(b.p, b.n);
                ++lines;
            }
            EXPECT_FALSE(passing.next(b));
            EXPECT_EQ(differ, 0u) << "of " << lines;
        }
        // Read as it is (no line was converted): what it holds is a few steps of pages.
        // Under AddressSanitizer freed memory is held back and every allocation has its
        // shadow, so the resident size says nothing of the reader there.
        if (!zkUnderAddressSanitizer && (c.odd.empty() || c.odd.find('\xfc') == std::string::npos)) {
            EXPECT_LT(zkResidentKb() - rssBefore, (long)(size / 1024 / 2));
        }
    }
}

} // namespace
