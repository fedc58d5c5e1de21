/*
 * Tests agdCsvRecords, which reads bytes or a file as CSV records and splits a record into fields.
 * fieldsOf and recordsOf turn its results into UTF-8 strings for comparison. The cases fix four
 * things: a quote opens a field only at its start; a quoted line break joins lines into one
 * record; an unclosed quote falls back to the plain line; and the bytes are decoded before the
 * split.
 */
#include "address/data/csv_records.h"
#include "support/contact_exports.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using F = std::vector<std::string>;

// limit caps how many fields are split off. The default (size_t)-1 sets no cap, while 2 and 0 are
// tried at the end of the first test.
F fieldsOf(const std::string& record, char sep, size_t limit = (size_t)-1)
{
    std::vector<wxString> fields;
    agdCsvRecords::split(wxString::FromUTF8(record), sep, fields, limit);
    F out;
    for (const wxString& f : fields)
        out.emplace_back(f.utf8_str());
    return out;
}

std::vector<std::string> recordsOf(const std::string& bytes, char sep)
{
    // The separator is fixed at construction because it decides whether a quote stands at a field
    // start, and so whether a line break lies inside quotes.
    agdCsvRecords in(sep);
    in.setBytes(bytes);
    std::vector<std::string> out;
    wxString record;
    while (in.next(record))
        out.emplace_back(record.utf8_str());
    return out;
}

TEST(CsvRecords, FieldsAreReadAsStandardCsv)
{
    // Worked case: with ';' the record "\"Meier, Hans\",Bonn" has no separator outside the quotes.
    // It is one field: the quoted text with its comma, then ",Bonn" appended as plain text.
    const struct { const char* record; char sep; F fields; } cases[] = {
        {"a,b,c", ',', {"a", "b", "c"}},
        {"", ',', {""}},
        {"a,,", ',', {"a", "", ""}},
        {"\"Meier, Hans\",Bonn", ',', {"Meier, Hans", "Bonn"}},
        {"\"Meier, Hans\",Bonn", ';', {"Meier, Hans,Bonn"}},   // text after the quotes stays
        {"\"a;b\";c", ';', {"a;b", "c"}},
        {"\"Er sagte \"\"ja\"\"\",x", ',', {"Er sagte \"ja\"", "x"}},
        {"\"\"\"\"", ',', {"\""}},
        {"\"\",\"\"", ',', {"", ""}},
        {"\"zwei\nZeilen\",x", ',', {"zwei\nZeilen", "x"}},
        // A quote inside a field that did not begin with one is a character like others.
        {"5\" Diskette,b", ',', {"5\" Diskette", "b"}},
        {"\"abc\"def,g", ',', {"abcdef", "g"}},
        // An unclosed quote opens nothing.
        {"\"offen,b", ',', {"\"offen", "b"}},
        {" \"a,b\"", ',', {" \"a", "b\""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldsOf(c.record, c.sep), c.fields) << c.record;
    // With limit 2 the split stops after two fields and drops the rest. With limit 0 it yields no
    // field at all, unlike the empty record, which yields one empty field.
    EXPECT_EQ(fieldsOf("a,b,c,d", ',', 2), (F{"a", "b"}));
    EXPECT_EQ(fieldsOf("a,b", ',', 0), F{});
}

TEST(CsvRecords, QuotedLineBreaksJoinLinesIntoOneRecord)
{
    // In a joined record each CR LF comes back as a single LF, and the quotes stay in the record
    // text for the later split.
    const struct { const char* what; std::string bytes; char sep; std::vector<std::string> records; } cases[] = {
        {"CR LF inside quotes", "a,\"x\r\ny\r\n\r\nz\",b\r\nnext,1\r\n", ',',
         {"a,\"x\ny\n\nz\",b", "next,1"}},
        {"a doubled quote at a line end", "\"er sagte \"\"\r\n\"\"\",b\r\n", ',',
         {"\"er sagte \"\"\n\"\"\",b"}},
        {"the quote is not at a field start for this separator", "a;\"x\r\ny\";b\r\n", ',',
         {"a;\"x", "y\";b"}},
        {"blank lines stay records", "a\r\n\r\nb", ',', {"a", "", "b"}},
        {"never closed: one line, then the next", "a,\"x\r\nb,c\r\nd\r\n", ',',
         {"a,\"x", "b,c", "d"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordsOf(c.bytes, c.sep), c.records) << c.what;
}

TEST(CsvRecords, UnclosedQuoteOnTopOfALongFileLosesNoLine)
{
    // The quote on the second line is never closed, and 3000 lines follow it. Each must still come
    // back as its own record: 3002 in all with the header.
    std::string bytes = "Name,Ort\r\n\"Meier,Bonn\r\n";
    for (int i = 0; i < 3000; ++i)
        bytes += "N" + std::to_string(i) + ",Ort\r\n";
    const std::vector<std::string> records = recordsOf(bytes, ',');
    ASSERT_EQ(records.size(), 3002u);
    EXPECT_EQ(records[1], "\"Meier,Bonn");
    EXPECT_EQ(records[2], "N0,Ort");
    EXPECT_EQ(records.back(), "N2999,Ort");
}

TEST(CsvRecords, TextIsDecodedByTheProgramsDecoder)
{
    const std::string ae = "\xc3\xa4";
    // Each case holds the same header and second record in another encoding, and all must give the
    // same UTF-8 fields. The UTF-16 bytes are built with an explicit length of 22 because they
    // contain NUL bytes, which would end a plain C string.
    const struct { const char* what; std::string bytes; F fields; } cases[] = {
        {"UTF-8", "x\r\nB" + ae + "r;1 \xe2\x82\xac\r\n", {"B" + ae + "r", "1 \xe2\x82\xac"}},
        {"UTF-8 with mark", "\xef\xbb\xbfx\r\nB" + ae + "r;2\r\n", {"B" + ae + "r", "2"}},
        {"Windows-1252", "x\r\nB\xe4r;1 \x80\r\n", {"B" + ae + "r", "1 \xe2\x82\xac"}},
        {"UTF-16 with mark", std::string("\xff\xfex\0\r\0\n\0B\0\xe4\0r\0;\0\xac\x20\r\0\n\0", 22),
         {"B" + ae + "r", "\xe2\x82\xac"}},
    };
    for (const auto& c : cases) {
        agdCsvRecords in(';');
        in.setBytes(c.bytes);
        std::vector<wxString> fields;
        ASSERT_TRUE(in.next(fields)) << c.what;
        EXPECT_EQ(fields.size(), 1u) << c.what;   // the mark is not part of the header
        EXPECT_EQ(fields[0], "x") << c.what;
        ASSERT_TRUE(in.next(fields)) << c.what;
        F got;
        for (const wxString& f : fields)
            got.emplace_back(f.utf8_str());
        EXPECT_EQ(got, c.fields) << c.what;
        EXPECT_FALSE(in.next(fields)) << c.what;
    }
}

TEST(CsvRecords, ExportsOfOtherProgramsGiveTheirValues)
{
    // Each export supplies raw bytes, its separator and the 1-based column of each known value, so
    // the value for column at is read at index at - 1.
    for (const ZkContactExport& e : zkContactExports()) {
        SCOPED_TRACE(e.what);
        ZkTestEnv env;
        const wxString path = env.at("export.csv");
        zkWriteBytes(path, e.bytes);
        agdCsvRecords in(e.comma ? ',' : ';');
        ASSERT_TRUE(in.open(path));
        std::vector<wxString> header, first;
        ASSERT_TRUE(in.next(header));
        ASSERT_TRUE(in.next(first));
        EXPECT_GE(first.size(), header.size());
        // A header name must arrive without the quotes it may have had in the file.
        for (const wxString& h : header)
            EXPECT_FALSE(h.Contains("\"")) << h;
        const struct { int at; const char* text; } want[] = {
            {e.firstName, e.firstNameText}, {e.lastName, e.lastNameText},
            {e.company, e.companyText}, {e.city, e.cityText}, {e.mail, e.mailText},
            {e.note, e.noteText},
        };
        for (const auto& w : want) {
            ASSERT_LE((size_t)w.at, first.size());
            EXPECT_EQ(std::string(first[w.at - 1].utf8_str()), w.text) << w.at;
        }
    }
}

TEST(CsvRecords, MissingFileCannotBeOpened)
{
    ZkTestEnv env;
    agdCsvRecords in(',');
    // A file that cannot be opened leaves nothing to read, so next returns false straight away.
    EXPECT_FALSE(in.open(env.at("fehlt.csv")));
    wxString record;
    EXPECT_FALSE(in.next(record));
}

} // namespace
