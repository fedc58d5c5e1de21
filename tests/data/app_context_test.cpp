#include "base/app_context.h"

#include <gtest/gtest.h>

namespace {

struct ScanCase
{
    const wchar_t* line;
    int start;
    int expected;
    bool quoted;
};

TEST(ScanString, FieldEnds)
{
    const ScanCase cases[] = {
        {L"a;b", 0, 1, false},
        {L"a;b", 2, 3, false},              // last field runs to the bound
        {L"\"x;y\";z", 0, 5, true},         // separator inside the quotes is skipped
        {L"\"x;y", 0, 2, true},             // unterminated quote is ignored
        {L";abc", 0, 0, false},             // empty first field
        {L"abc", 3, 3, false},              // start at the bound
        {L"\"a\"\"b;c\";d", 0, 8, true},    // doubled quote continues the quoted section
        {L"\"a\"b;c", 0, 4, true},          // text behind the closing quote belongs to the field
        {L"\"a;b\"", 0, 5, true},           // quoted field at the end of the line
        {L"abc", 0, 3, false},              // no separator at all
        // indexes count characters, not the bytes of the file's UTF-8
        {L"\u00e4\u20ac;b", 0, 2, false},
        {L"\u00e4;\"\u00fc;\u00df\";z", 2, 7, true},
        {L"x;\u00e4\"b;c", 2, 5, false},    // a quote inside a field starts nothing
    };
    agdFu fu;
    for (const ScanCase& c : cases) {
        wxString line(c.line);
        fu.quoted = !c.quoted;
        EXPECT_EQ(fu.scanString(line, ';', c.start, (int)line.length()), c.expected)
            << line << " from " << c.start;
        EXPECT_EQ(fu.quoted, c.quoted) << line;
    }
}

TEST(ScanString, LongQuotedLineStaysLinear)
{
    // Many quoted sections before the one separator: must not rescan the line each time.
    wxString line;
    for (int i = 0; i < 200000; ++i)
        line += "\"a\"";
    line += ";x";
    agdFu fu;
    EXPECT_EQ(fu.scanString(line, ';', 0, (int)line.length()), 600000);
}

} // namespace
