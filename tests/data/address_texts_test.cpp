/*
 * These tests check the 13-character reference texts: a prefix followed by the zero-padded number,
 * read back the way strtol reads, with checks for whether a number fits a prefix and the refusal
 * messages when it does not. They also check the label/value holder agdWBr: pushing and replacing
 * fields, tab lines and exchange records, the copy text, the postal block built from the stAnS
 * layout, and an XML export whose escaping is confirmed by parsing the written file.
 */
#include "address/data/address_exchange.h"
#include "address/data/address_fields.h"
#include "address/data/address_texts.h"
#include "base/utf8.h"
#include "support/test_env.h"
#include "support/xml_parser.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AdrRecord, ReferenceTextsAndTheirNumbers)
{
    // The digits fill whatever the prefix leaves of agdRefLen: "KUNDE" has 5 characters, so 1
    // becomes 8 digits, "00000001".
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
    // With prefix length 13 on a 13-character text no characters are left to convert, so the
    // result is 0.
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
        // The prefix length runs up to 13, so it includes prefixes that leave no room even for one
        // digit.
        for (int len = 0; len <= 13; ++len) {
            const wxString prefix(len, 'P');
            const wxString text = agdRefText(n, prefix);
            const bool readsBack = text.length() == (size_t)agdRefLen && agdRefNumber(text, len) == n;
            // All three checks must agree for every pair: fits, reads back as itself, and gives an
            // empty refusal.
            EXPECT_EQ(agdRefFits(n, len), readsBack) << n << " " << len;
            EXPECT_EQ(agdRefFits(n, len), len <= agdRefPrefixRoom(n)) << n << " " << len;
            EXPECT_EQ(agdRefRefusal(n, prefix).empty(), readsBack) << n << " " << len;
        }
    }
    // The room is 13 minus the digit count: 32 has 2 digits, giving 11, and 2147483647 has 10,
    // giving 3.
    const struct { long number; int room; } rooms[] = {{1, 12}, {9, 12}, {10, 11}, {32, 11},
                                                       {100, 10}, {2147483647L, 3}};
    for (const auto& r : rooms)
        EXPECT_EQ(agdRefPrefixRoom(r.number), r.room) << r.number;
    // Zero and negative numbers never fit, whatever the prefix.
    EXPECT_FALSE(agdRefFits(0, 3));
    EXPECT_FALSE(agdRefFits(-1, 3));
}

TEST(AdrRecord, RefusalsSayWhy)
{
    // A 12-character prefix plus the two digits of 32 makes 14 characters, so the message offers
    // the room of 11 characters.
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
        // 32 is passed as the number to be handed out next; a text over 13 characters that equals
        // the prefix plus 32 gets the fit refusal, and any other long text gets the length
        // refusal.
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
    // An empty holder fills nothing and leaves the record as it was, down to its line.
    EXPECT_FALSE(holder.fillExData(ex));
    EXPECT_EQ(ex.line, "alt");

    // As the entry form fills it: reference, mark, then the 18 fields, all empty.
    EXPECT_EQ(holder.push("Ref.Nr.", "ARN0000000003"), 1);
    EXPECT_EQ(holder.push("Markierung", "M"), 2);
    for (int i = 0; stLiob[i].label[0]; ++i)
        holder.push(stLiob[i].label, wxString());
    EXPECT_EQ(holder.count(), 20);
    ASSERT_TRUE(holder.fillExData(ex));
    // fillExData keeps the record's refNr and takes only the texts from the holder.
    EXPECT_EQ(ex.refNr, 7);
    EXPECT_EQ(ex.refText, "ARN0000000003");
    EXPECT_EQ(ex.markText, "M");
    // Every value, including the last, is followed by a tab: 20 values give 20 tabs.
    EXPECT_EQ(ex.line, "ARN0000000003\tM\t" + wxString(18, '\t'));

    // A position inside replaces, the end appends.
    EXPECT_EQ(holder.push("Markierung", "X", 1), 21);
    EXPECT_EQ(holder.count(), 20);
    EXPECT_EQ(holder.getValue(1), "X");
    EXPECT_EQ(holder.push("neu", "Y", 20), 21);
    EXPECT_EQ(holder.getLabel(20), "neu");

    wxString line;
    holder.clearall();
    // After clearall, getString returns 0 and leaves the line empty.
    EXPECT_EQ(holder.getString(line), 0);
    EXPECT_TRUE(line.empty());
}

// A holder as the entry form fills it, with the given field values.
agdWBr formHolder(std::initializer_list<std::pair<int, const wchar_t*>> values,
                  const wxString& ref = "ARN0000000001", const wxString& mark = "M")
{
    // Values are keyed by index into stLiob and land at holder position index + 2, behind the
    // reference and the mark; when an index appears twice, the later pair wins.
    agdWBr h;
    h.push("Ref.Nr.", ref);
    h.push("Markierung", mark);
    for (int i = 0; stLiob[i].label[0]; ++i) {
        wxString v;
        for (const auto& p : values)
            if (p.first == i)
                v = p.second;
        h.push(stLiob[i].label, v);
    }
    return h;
}

TEST(AdrTexts, CopyTextListsEveryPairOnItsLine)
{
    const agdWBr h = formHolder({{1, L"M\u00fcller & S\u00f6hne"}, {5, L"O'Neil"}});
    wxString out = "alt";
    // getCopyStr replaces "alt" and returns the pair count; each pair is written as label, tab,
    // value, CR LF.
    EXPECT_EQ(h.getCopyStr(out), 20);
    EXPECT_EQ(out.Freq('\n'), 20u);
    EXPECT_EQ(out.Freq('\r'), 20u);
    EXPECT_EQ(out.Freq('\t'), 20u);
    EXPECT_TRUE(out.StartsWith("Ref.Nr.\tARN0000000001\r\nMarkierung\tM\r\nTyp\t\r\n"
                               L"Firma\tM\u00fcller & S\u00f6hne\r\n")) << out;
    EXPECT_TRUE(out.Contains("\r\nName\tO'Neil\r\n"));
    EXPECT_TRUE(out.EndsWith("\r\nsonst\t\r\n"));
}

TEST(AdrTexts, PostalBlockFollowsTheLayout)
{
    // An empty field still leaves its separators: an empty salutation gives an empty first line,
    // and an empty holder gives an empty text.
    const struct { const char* what; agdWBr holder; const wchar_t* text; } cases[] = {
        {"full", formHolder({{3, L"Frau"}, {4, L"Eva"}, {5, L"Wei\u00df"}, {6, L"Ring"}, {7, L"2"},
                             {8, L"53111"}, {9, L"Bonn"}, {11, L"eva@example.org"}}),
         L"Frau\r\nEva\tWei\u00df\r\nRing\t2\r\n53111\tBonn\r\n\r\neva@example.org\r\n"},
        {"empty \"Anrede\"", formHolder({{5, L"Huber"}}), L"\r\n\tHuber\r\n\t\r\n\t\r\n\r\n\r\n"},
        {"empty holder", agdWBr(), L""},
    };
    for (const auto& c : cases) {
        wxString out = "alt";
        c.holder.getAnStr(out, stAnS);
        EXPECT_EQ(out, c.text) << c.what;
    }
}

TEST(AdrTexts, XmlEscapesAfterTheCharacterTable)
{
    // The inputs mix characters the table turns into numeric references (umlauts, ß) with others
    // (é, backslash) that must pass through unchanged.
    const agdWBr h = formHolder({{1, L"M\u00fcller & S\u00f6hne"}, {5, L"O'Neil <\"x\">"},
                                 {6, L"Caf\u00e9 \\ \u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df"},
                                 {17, L"a\nb\tc"}});
    wxString xml;
    h.expXML(xml);
    EXPECT_TRUE(xml.StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Adresse>\n"
                               "<Ref.Nr.>ARN0000000001</Ref.Nr.>\n<Markierung>M</Markierung>\n"
                               "<Typ></Typ>\n")) << xml;
    EXPECT_TRUE(xml.Contains("\n<Firma>M&#252;ller &amp; S&#246;hne</Firma>\n")) << xml;
    EXPECT_TRUE(xml.Contains("\n<Name>O&apos;Neil &lt;&quot;x&quot;&gt;</Name>\n")) << xml;
    EXPECT_TRUE(xml.Contains(L"\n<Stra\u00dfe>Caf\u00e9 \\ &#196;&#214;&#220;&#228;&#246;&#252;&#223;"
                             L"</Stra\u00dfe>\n")) << xml;
    EXPECT_TRUE(xml.EndsWith("\n<sonst>a\nb\tc</sonst>\n</Adresse>\n")) << xml;
    EXPECT_EQ(xml.Freq('\r'), 0u);
    // The count is 1 + 2 + 20 + 1 = 24; the tab inside the value is kept as it is.
    EXPECT_EQ(xml.Freq('\n'), 24u);   // declaration, two tags, 20 elements, one break in a value
}

TEST(AdrTexts, XmlOfAnyValueIsReadByAParser)
{
    ZkTestEnv env;
    // Values a user can type or import, with what a parser must read back.
    wxString controls;
    // The control characters run from 1 to 31; of these, only tab, LF and CR survive the round
    // trip.
    for (int c = 1; c < 0x20; ++c)
        controls += wxUniChar(c);
    wxString odd;
    // Lone surrogates, U+FFFE and U+FFFF must not reach the file; x, U+1F600 and U+FFFD must come
    // back intact.
    odd << wxUniChar(0xD800) << "x" << wxUniChar(0xDFFF) << wxUniChar(0xFFFE) << wxUniChar(0xFFFF)
        << wxUniChar(0x1F600) << wxUniChar(0xFFFD);
    const struct { int field; wxString value; std::string read; } cases[] = {
        {1, L"M\u00fcller & S\u00f6hne", "M\xc3\xbcller & S\xc3\xb6hne"},
        {2, controls, "\t\n\n"},   // a carriage return reads as a line feed
        {5, odd, "x\xf0\x9f\x98\x80\xef\xbf\xbd"},
        {6, "]]> <![CDATA[ &#0; <!-- -->", "]]> <![CDATA[ &#0; <!-- -->"},
        {17, L"Caf\u00e9 \u20ac\u2013\u00a0", "Caf\xc3\xa9 \xe2\x82\xac\xe2\x80\x93\xc2\xa0"},
    };
    agdWBr h = formHolder({});
    for (const auto& c : cases)
        h.push(stLiob[c.field].label, c.value, c.field + 2);
    wxString xml;
    h.expXML(xml);
    const wxString path = env.at("adresse.xml");
    zkWriteBytes(path, agdUtf8::of(xml));
    // An empty problem text means the parser accepted the whole file.
    ASSERT_EQ(zkXmlProblems(path), "");
    for (const auto& c : cases)
        EXPECT_EQ(zkXmlText(path, stLiob[c.field].label), c.read) << c.field;
    EXPECT_EQ(zkXmlText(path, "Ref.Nr."), "ARN0000000001");
}

} // namespace
