#include "base/app_context.h"
#include "appointments/data/decoded_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Fixed positions count characters, not bytes.
TEST(TBuf, CharacterPositions)
{
    const std::string t = "ab\xc3\xa4" "cd\xe2\x82\xac" "e";
    const agdTDecodedFile::Line l{t.data(), t.size()};
    const size_t offsets[] = {0, 1, 2, 4, 5, 6, 9, 10, 10};
    for (size_t chars = 0; chars < 9; ++chars)
        EXPECT_EQ(agdTDecodedFile::charOffset(l, chars), offsets[chars]) << chars;
    EXPECT_EQ(agdTDecodedFile::substrChars(l, 2, 3), wxString(L"\u00e4cd"));
    EXPECT_EQ(agdTDecodedFile::substrChars(l, 6, 16), wxString(L"e"));
}

// The field scanner must split exactly as the program's own scanner does.
TEST(TBuf, ScannerMatchesProgramScanner)
{
    std::mt19937 rng(3);
    const char alphabet[] = {';', '"', 'a', 'b', ' '};
    agdFu fu;
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        const int len = (int)(rng() % 14);
        for (int k = 0; k < len; ++k)
            line += alphabet[rng() % 5];
        const wxString wline = wxString::FromUTF8(line.data(), line.size());
        for (int start = 0; start <= len; ++start) {
            const int expect = fu.scanString(wline, ';', start, len);
            ASSERT_EQ((int)agdTDecodedFile::scanField(line.data(), (size_t)start, (size_t)len, ';'), expect)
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
        {"\\~a\\sb \\qc\\q\\n\\\\", "a;b \"c\"\n\\"}, // the escape form
        {"\"\\~x;\"", "\\~x;"}, // the plain form of a value that begins with the mark
        {"\\~x", "\\~x"},         // the escape form stands only for what needs it
        {"\\~\\\\~x", "\\~x"},    // as the writer before wrote it
        {"\\x", "\\x"},
    };
    for (const auto& c : cases) {
        const std::string f = c.field;
        EXPECT_EQ(agdTDecodedFile::fieldText(f.data(), 0, f.size(), ';'), wxString::FromUTF8(c.text)) << c.field;
    }
}

// Line one is the header unless it is an appointment (its first field a sort number).
TEST(TBuf, HeaderOrFirstAppointment)
{
    const struct {
        const char* line;
        bool header;
    } cases[] = {
        {"TNB;von;bis;", true},
        {"", true},
        {";x;", true},
        {"12a;x;", true},
        {"265640930;14.12.2026 09:30;", false},
        {"95812359;31.12.2009 23:59;", false},
        {"265640930", false},
    };
    for (const auto& c : cases) {
        const agdTDecodedFile::Line l{c.line, strlen(c.line)};
        EXPECT_EQ(agdTDecodedFile::isHeader(l, ';'), c.header) << c.line;
    }
}

} // namespace
