#include "address/data/agd_exdata.h"
#include "address/data/agd_fields.h"
#include "address/data/agd_wbr.h"

#include <gtest/gtest.h>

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
