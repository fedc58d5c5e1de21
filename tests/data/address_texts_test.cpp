#include "address/data/address_exchange.h"
#include "address/data/address_fields.h"
#include "address/data/address_texts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AdrRecord, ReferenceTextsAndTheirNumbers)
{
    const struct { const char* prefix; long number; const char* text; } cases[] = {
        {"ARN", 1, "ARN0000000001"},
        {"ARN", 4711, "ARN0000004711"},
        {"KUNDE", 1, "KUNDE00000001"},
        {"KUNDE", 99999999, "KUNDE99999999"},
    };
    for (const auto& c : cases) {
        const wxString text = agdRefText(c.number, c.prefix);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text.length(), (size_t)agdRefLen);
        EXPECT_EQ(agdRefNumber(text, (int)strlen(c.prefix)), c.number) << c.text;
    }
}

TEST(AdrRecord, ReferenceNumberReadsLikeStrtol)
{
    const struct { const char* text; int prefixLen; long number; } cases[] = {
        {"ARN0000000042", 3, 42},
        {"ARN   -000012", 3, -12},   // blanks and a sign are accepted
        {"ARN00042abc00", 3, 42},    // the conversion stops at the first other character
        {"ARNabc", 3, 0},            // no digits
        {"AR", 3, 0},                // shorter than the prefix
        {"ARN12345678901234", 3, 1234567890L},// only 13 minus prefix characters count
        {"ARN0000000042", 13, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(agdRefNumber(c.text, c.prefixLen), c.number) << c.text;
}

TEST(AdrRecord, NumberFitsExactlyWhenItsTextReadsBackAsItself)
{
    // Whatever the prefix, a number is handed out only when its text is 13 characters
    // and reads back as that number; a longer text reads back as another one.
    const long numbers[] = {1, 9, 10, 32, 99, 100, 999, 1000, 99999999, 100000000,
                            999999999, 2147483647L};
    for (long n : numbers) {
        for (int len = 0; len <= 13; ++len) {
            const wxString prefix(len, 'P');
            const wxString text = agdRefText(n, prefix);
            const bool readsBack = text.length() == (size_t)agdRefLen && agdRefNumber(text, len) == n;
            EXPECT_EQ(agdRefFits(n, len), readsBack) << n << " " << len;
            EXPECT_EQ(agdRefFits(n, len), len <= agdRefPrefixRoom(n)) << n << " " << len;
            EXPECT_EQ(agdRefRefusal(n, prefix).empty(), readsBack) << n << " " << len;
        }
    }
    const struct { long number; int room; } rooms[] = {{1, 12}, {9, 12}, {10, 11}, {32, 11},
                                                       {100, 10}, {2147483647L, 3}};
    for (const auto& r : rooms)
        EXPECT_EQ(agdRefPrefixRoom(r.number), r.room) << r.number;
    EXPECT_FALSE(agdRefFits(0, 3));
    EXPECT_FALSE(agdRefFits(-1, 3));
}

TEST(AdrRecord, RefusalsSayWhy)
{
    EXPECT_EQ(agdRefRefusal(32, "KDABCDEFGHIJ"),
              L"Die Referenznummer 32 passt mit der Vorsilbe \"KDABCDEFGHIJ\" nicht in 13 Zeichen "
              L"und wird nicht vergeben.\nBitte eine Vorsilbe von h\u00f6chstens 11 Zeichen "
              L"eingeben.");
    EXPECT_EQ(agdRefRefusal(0, "ARN"), L"Die Referenznummer 0 kann nicht vergeben werden.");

    // The text of an address to be stored: up to 13 characters it is read as it is.
    const struct { const char* text; const char* starts; } texts[] = {
        {"ARN0000000003", ""},
        {"ARN", ""},
        {"KDABCDEFGHIJ3", ""},
        {"KDABCDEFGHIJ32", "Die Referenznummer 32 passt"},   // the next number, shown
        {"ARN00000000032", "Die Referenznummer \"ARN00000000032\" hat mehr als 13 Zeichen"},
        {"KDABCDEFGHIJ33", "Die Referenznummer \"KDABCDEFGHIJ33\" hat"},
    };
    for (const auto& t : texts) {
        const wxString why = agdRefTextRefusal(t.text, 32, "KDABCDEFGHIJ");
        EXPECT_EQ(why.empty(), !*t.starts) << t.text;
        EXPECT_TRUE(why.StartsWith(wxString::FromUTF8(t.starts))) << why;
    }
}

TEST(AdrRecord, HolderGivesTabLinesAndExchangeRecords)
{
    agdWBr holder;
    agdExData ex;
    ex.refNr = 7;
    ex.line = "alt";
    EXPECT_FALSE(holder.fillExData(ex));
    EXPECT_EQ(ex.line, "alt");

    // As the entry form fills it: reference, mark, then the 18 fields, all empty.
    EXPECT_EQ(holder.push("Ref.Nr.", "ARN0000000003"), 1);
    EXPECT_EQ(holder.push("Markierung", "M"), 2);
    for (int i = 0; stLiob[i].label[0]; ++i)
        holder.push(stLiob[i].label, wxString());
    EXPECT_EQ(holder.count(), 20);
    ASSERT_TRUE(holder.fillExData(ex));
    EXPECT_EQ(ex.refNr, 7);
    EXPECT_EQ(ex.refText, "ARN0000000003");
    EXPECT_EQ(ex.markText, "M");
    EXPECT_EQ(ex.line, "ARN0000000003\tM\t" + wxString(18, '\t'));

    // A position inside replaces, the end appends.
    EXPECT_EQ(holder.push("Markierung", "X", 1), 21);
    EXPECT_EQ(holder.count(), 20);
    EXPECT_EQ(holder.getValue(1), "X");
    EXPECT_EQ(holder.push("neu", "Y", 20), 21);
    EXPECT_EQ(holder.getLabel(20), "neu");

    wxString line;
    holder.clearall();
    EXPECT_EQ(holder.getString(line), 0);
    EXPECT_TRUE(line.empty());
}

} // namespace
