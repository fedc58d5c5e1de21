// vCard files from other programs (2.1 with quoted-printable, 3.0, 4.0), the plan that
// tells new from known cards, and files that are no address book at all.
#include "base/uid_map.h"
#include "address/data/vcard_export.h"
#include "address/data/vcard_import.h"
#include "address/data/line_reader.h"
#include "base/text_decoder.h"
#include "support/address_file_fixture.h"

#include <wx/filename.h>

#include <map>

namespace {

// These tests cover turning vCard bytes into address cards, and planning and applying their import
// against an address list. cardsOf decodes the bytes and reads them in one step. foreignCards
// holds sample cards, each with the text every column must get, and expectCard checks all columns
// of a read card against one sample. The VcardImportPlan fixture runs the import in its needed
// order: read, load the UID map, plan against the rows, optionally narrow the changed cards, then
// apply with a number prefix and the file's next free row number.
std::vector<agdVcardImport::Item> cardsOf(const std::string& bytes, agdResult* result = nullptr)
{
    agdTextDecoder text;
    text.setBytes(bytes);
    agdVcardImport in;
    const agdResult r = in.read(text);
    // The read result reaches the caller only when a pointer is given; the items are returned
    // either way.
    if (result)
        *result = r;
    return in.items();
}

struct Foreign
{
    const char* what;
    std::string text;
    std::map<int, std::string> expected;   // column -> text; all others empty
};

const std::vector<Foreign>& foreignCards()
{
    // Built once on first use and shared by every test, so the order counts: index 2 is the 3.0
    // card with UID abc-1, and its "0221 2" phone is edited by a later test. The expectations show
    // the choices being tested: the WORK address and phone win over HOME, ORG parts after the
    // first are joined with ", " into the department, and of two EMAILs only the PREF=1 one is
    // kept.
    static const std::vector<Foreign> cases = {
        {"2.1, quoted-printable in ISO-8859-1, soft line break, bare types",
         "BEGIN:VCARD\r\nVERSION:2.1\r\n"
         "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen;;Herr\r\n"
         "TEL;WORK;VOICE:+49 30 1234\r\nTEL;CELL:0170 1\r\nTEL;FAX:030 9\r\n"
         "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Erste Zeile=0D=0Azweite =\r\n"
         "Zeile, Stra=DFe\r\nEND:VCARD\r\n",
         {{agdVcName, "M\xc3\xbcller"}, {agdVcFirstName, "J\xc3\xbcrgen"}, {agdVcSalutation, "Herr"},
          {agdVcPhone, "+49 30 1234"}, {agdVcMobile, "0170 1"}, {agdVcFax, "030 9"},
          {agdVcNote, "Erste Zeile\nzweite Zeile, Stra\xc3\x9f" "e"}}},
        {"2.1, quoted-printable in UTF-8, 8-bit Latin-1, home address only",
         "BEGIN:VCARD\nVERSION:2.1\n"
         "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=96zt=C3=BCrk;Ay=C5=9Fe;;;\n"
         "ORG:B\xe4" "ckerei\n"
         "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;K=C3=B6nigstr. 1;K=C3=B6ln;;50667;Deutschland\n"
         "EMAIL;INTERNET:ayse@example.org\nEND:VCARD\n",
         {{agdVcName, "\xc3\x96zt\xc3\xbcrk"}, {agdVcFirstName, "Ay\xc5\x9f" "e"}, {agdVcCompany, "B\xc3\xa4" "ckerei"},
          {agdVcStreet, "K\xc3\xb6nigstr. 1"}, {agdVcCity, "K\xc3\xb6ln"}, {agdVcPostcode, "50667"},
          {agdVcCountry, "Deutschland"}, {agdVcEmail, "ayse@example.org"}}},
        {"3.0, folded, escaped, work address and phone chosen, photo passed over",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:abc-1\r\nFN:Erika Mustermann\r\nN:Mustermann;Erika;;Dr.;\r\n"
         "ORG:Beispiel GmbH;Vertrieb;Innendienst\r\nADR;TYPE=HOME:;;Hausweg 1;Bonn;;53111;\r\n"
         "ADR;TYPE=WORK,PREF:;;Heidestra\xc3\x9f" "e 17;K\xc3\xb6ln;;51147;Deutschland\r\n"
         "EMAIL;TYPE=INTERNET:erika@example.com\r\nTEL;TYPE=HOME,VOICE:0228 1\r\nTEL;TYPE=WORK,VOICE:0221 2\r\n"
         "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\n BBBB\r\n"
         "NOTE:Komma\\, Semikolon\\; Zeile\\nneu und eine lange Zeile\\, die gefa\r\n ltet ist\r\n"
         "CATEGORIES:Kunde\r\nEND:VCARD\r\n",
         {{agdVcName, "Mustermann"}, {agdVcFirstName, "Erika"}, {agdVcSalutation, "Dr."},
          {agdVcCompany, "Beispiel GmbH"}, {agdVcDepartment, "Vertrieb, Innendienst"},
          {agdVcStreet, "Heidestra\xc3\x9f" "e 17"}, {agdVcCity, "K\xc3\xb6ln"}, {agdVcPostcode, "51147"},
          {agdVcCountry, "Deutschland"}, {agdVcEmail, "erika@example.com"}, {agdVcPhone, "0221 2"},
          {agdVcNote, "Komma, Semikolon; Zeile\nneu und eine lange Zeile, die gefaltet ist"}, {agdVcType, "Kunde"}}},
        {"4.0, name only as FN (blanks at its end dropped), tel: addresses, groups, lower case",
         "begin:vcard\r\nversion:4.0\r\nuid:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\nfn:Jane Doe \\n\r\n"
         "tel;value=uri;type=\"voice,work\":tel:+1-555-555-5555\r\nTEL;VALUE=uri;TYPE=cell:tel:+1-555-000\r\n"
         "item1.EMAIL;PREF=1:jane@example.com\r\nitem2.EMAIL:other@example.com\r\nend:vcard\r\n",
         {{agdVcName, "Jane Doe"}, {agdVcPhone, "+1-555-555-5555"}, {agdVcMobile, "+1-555-000"},
          {agdVcEmail, "jane@example.com"}}},
    };
    return cases;
}

void expectCard(const agdVcardCard& card, const Foreign& c)
{
    // Every column is checked, not only the expected ones, so text landing in a wrong column also
    // fails.
    for (int col = 0; col < agdAddressColumns; ++col) {
        const auto it = c.expected.find(col);
        EXPECT_EQ(card.text(col), it == c.expected.end() ? std::string() : it->second)
            << c.what << ", column " << col;
    }
}

TEST(VcardImportRead, ForeignCardsOneByOneAndAllInOneFile)
{
    std::string all;
    for (const Foreign& c : foreignCards()) {
        const auto cards = cardsOf(c.text);
        ASSERT_EQ(cards.size(), 1u) << c.what;
        expectCard(cards[0].card, c);
        // The samples mix CRLF and bare LF endings, so the joined file also tests line endings
        // changing within one file.
        all += c.text;
    }
    const auto cards = cardsOf(all);
    ASSERT_EQ(cards.size(), foreignCards().size());
    for (size_t i = 0; i < cards.size(); ++i)
        expectCard(cards[i].card, foreignCards()[i]);
    // Only the 3.0 sample has a UID; the others read with an empty one.
    EXPECT_EQ(cards[2].card.uid, "abc-1");
}

TEST(VcardImportRead, WhatIsReadWritesAndReadsBackTheSame)
{
    for (const Foreign& c : foreignCards()) {
        const auto cards = cardsOf(c.text);
        ASSERT_EQ(cards.size(), 1u);
        agdVcardCard::Texts t;
        // The card is unpacked into plain column texts and written out by the exporter, so the
        // round trip covers every column that was read.
        cards[0].card.unpack(t);
        std::string again;
        agdVcardExport::appendCard(again, t, cards[0].card.uid);
        const auto back = cardsOf(again);
        ASSERT_EQ(back.size(), 1u);
        // The card's equality operator compares the whole card, uid included.
        EXPECT_TRUE(back[0].card == cards[0].card) << c.what << "\n" << again;
    }
}

TEST(VcardImportRead, BadInputGivesAReasonOrABoundedResult)
{
    // 10 << 20 is 10,485,760 'A' characters in one line.
    const std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:" + std::string(10 << 20, 'A') + "\r\n";
    std::string nested;
    // 200,000 opening lines with no END, to check that nesting depth stays bounded.
    for (int i = 0; i < 200000; ++i)
        nested += "BEGIN:VCARD\r\n";
    std::string binary;
    // 7919 is odd and so shares no factor with 256: every 256 steps produce each byte value once,
    // so the 4096 bytes hold each value 16 times.
    for (int i = 0; i < 4096; ++i)
        binary += (char)(i * 7919 % 256);
    struct Case { const char* what; std::string text; size_t cards; };
    const std::vector<Case> cases = {
        {"empty", "", 0},
        {"a CSV file", "Ref.Nr.;M.;Typ;\r\nARN0000000001;;Kunde;\r\n", 0},
        {"binary bytes", binary, 0},
        {"cut off in the first card", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B;;;\r\nNOTE:abc=", 0},
        {"deep nesting, never closed", nested, 0},
        {"one long line", std::string(8 << 20, 'x'), 0},
        {"a 10 MB photo, folded in one line", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Foto;Fritz;;;\r\n" + photo +
                                                  "EMAIL:f@example.org\r\nEND:VCARD\r\n", 1},
        {"character sets nobody knows", "BEGIN:VCARD\r\nN;CHARSET=\xc3\x9cnbekannt;ENCODING=QUOTED-PRINTABLE:A=FC;;;;\r\n"
                                        "NOTE;CHARSET=X-NIRGENDS;ENCODING=QUOTED-PRINTABLE:=C3=A4\r\nEND:VCARD\r\n", 1},
        {"a card nested in a card", "BEGIN:VCARD\r\nN:Au\xc3\x9f" "en;;;;\r\nAGENT:\r\nBEGIN:VCARD\r\nN:Innen;;;;\r\n"
                                    "END:VCARD\r\nEND:VCARD\r\n", 1},
    };
    for (const Case& c : cases) {
        // The starting value is overwritten by cardsOf, because a pointer is passed.
        agdResult r = agdResult::refusedQuietly();
        const auto cards = cardsOf(c.text, &r);
        EXPECT_EQ(cards.size(), c.cards) << c.what;
        // A file that yields no card must fail, and its reason must mention vCard so the user sees
        // what was expected.
        if (c.cards == 0) {
            EXPECT_TRUE(r.failed()) << c.what;
            EXPECT_NE(r.reason().Find("vCard"), wxNOT_FOUND) << c.what << ": " << r.reason();
        } else {
            EXPECT_TRUE(r.done()) << c.what;
        }
    }
    // cases[6] is the photo card: the fields around the 10 MB line must still be read.
    const auto photoCard = cardsOf(cases[6].text);
    EXPECT_EQ(photoCard[0].card.text(agdVcName), "Foto");
    EXPECT_EQ(photoCard[0].card.text(agdVcEmail), "f@example.org");
    // cases[7] uses unknown character sets. The name's =FC is not valid UTF-8 and is read as
    // Windows-1252, while the note's bytes are valid UTF-8 and kept as they are.
    const auto unknown = cardsOf(cases[7].text);
    EXPECT_EQ(unknown[0].card.text(agdVcName), "A\xc3\xbc");   // not UTF-8: Windows-1252
    EXPECT_EQ(unknown[0].card.text(agdVcNote), "\xc3\xa4");    // UTF-8 stays
    // cases[8] nests a card inside a card: only the outer card is produced, with its own name.
    EXPECT_EQ(cardsOf(cases[8].text)[0].card.text(agdVcName), "Au\xc3\x9f" "en");
}

class VcardImportPlan : public ZkAdrFileTest
{
protected:
    // The UID map file lives in the test's own directory; plan and apply both need it.
    wxString uidFile() const { return env.at("Adressen-UIDs.csv"); }
    // Reads `text`, plans against the rows and, with `apply`, applies; returns the plan.
    agdVcardImport run(const std::string& text, bool apply, const std::vector<bool>* replace = nullptr)
    {
        agdTextDecoder decoder;
        decoder.setBytes(text);
        agdVcardImport in;
        EXPECT_TRUE(in.read(decoder).done());
        agdUidMap uids(uidFile());
        EXPECT_TRUE(uids.load().done());
        in.plan(rows, uids);
        // Ticks follow the order of the changed cards in the plan; false keeps that row as it is.
        if (replace)
            in.keepChanged(*replace);
        if (apply) {
            // apply numbers new rows from maxrow and moves maxrow on, so the file's value is
            // passed by reference.
            const agdResult r = in.apply(rows, uids, "ARN", file.maxrow);
            EXPECT_TRUE(r.done()) << r.reason();
        }
        return in;
    }
    std::vector<long> counts(const agdVcardImport& in) const
    {
        // Counts are returned in a fixed order: new, same, changed.
        return {in.count(agdVcardImport::New), in.count(agdVcardImport::Same), in.count(agdVcardImport::Changed)};
    }
};

TEST_F(VcardImportPlan, ReimportingAForeignFileAddsNothingAndAChangeReplacesInPlace)
{
    appendRow({"ARN0000000001", "M", "Kunde", "Da GmbH"}, 1);
    // Row data 1 is taken, so new cards start numbering at 2.
    file.maxrow = 2;
    std::string foreign;
    for (const Foreign& c : foreignCards())
        foreign += c.text;
    // All four samples are new: they are numbered ARN…02 to ARN…05, and maxrow goes from 2 to 6.
    EXPECT_EQ(counts(run(foreign, true)), (std::vector<long>{4, 0, 0}));
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(cell(1, 0), "ARN0000000002");
    EXPECT_EQ(rows.getRowData(4), 5);
    EXPECT_EQ(file.maxrow, 6);
    const std::string before = file.csvText(rows);

    // The same file again (two of its cards have no UID), after the list was saved and
    // read back: nothing new, nothing changed.
    agdLineReader saved(before);
    // Reloading from the saved text makes the second import see the list as it comes from disk.
    file.loadRows(saved, rows);
    EXPECT_EQ(file.csvText(rows), before);
    // Cards without a UID (the 2.1 samples) are still matched as the same, through the UID map
    // written by the first apply.
    EXPECT_EQ(counts(run(foreign, true)), (std::vector<long>{0, 4, 0}));
    EXPECT_EQ(file.csvText(rows), before);

    // Another program changed Erika's phone: her row changes where it is, number and
    // mark stay; the plan names her.
    std::string changed = foreign;
    // "0221 2" is six characters; only Erika's work phone changes.
    changed.replace(changed.find("0221 2"), 6, "0221 99");
    // The mark in column 1 must survive a replacement, so it is set before planning.
    rows.setCell(3, 1, "M");
    const std::string marked = file.csvText(rows);
    const agdVcardImport plan = run(changed, false);
    EXPECT_EQ(counts(plan), (std::vector<long>{0, 3, 1}));
    EXPECT_EQ(plan.changedNames(), (std::vector<wxString>{"Erika Mustermann"}));
    EXPECT_EQ(file.csvText(rows), marked);   // planning changes nothing
    // One changed card, not ticked.
    const std::vector<bool> keep = {false};
    run(changed, true, &keep);
    EXPECT_EQ(file.csvText(rows), marked);   // not ticked: kept
    run(changed, true);
    EXPECT_EQ(rows.rowCount(), 5);
    // Erika was the third card imported, so her row kept number 4 when it was replaced in place.
    EXPECT_EQ(cell(3, 0), "ARN0000000004");
    EXPECT_EQ(cell(3, 1), "M");
    EXPECT_EQ(cell(3, agdVcPhone), "0221 99");
}

TEST_F(VcardImportPlan, OwnExportReimportedAddsNothingAndKeepsFreeNumbers)
{
    appendRow({"ARN0000000003", "M", "Kunde", "Drei"}, 3);
    appendRow({"ARN0000000009", "", "extern", "Neun"}, 9);
    file.maxrow = 10;
    const wxString vcf = env.at("eigene.vcf");
    // Exports rows 0 and 1, writing their UIDs so a re-import can recognise them.
    ASSERT_TRUE(agdVcardExport::write(vcf, rows, {0, 1}, uidFile()).done());
    const std::string text = zkReadBytes(vcf);
    EXPECT_EQ(counts(run(text, true)), (std::vector<long>{0, 2, 0}));
    EXPECT_EQ(rows.rowCount(), 2);

    // Into another book whose number 3 is taken: that card gets the next number, 9 keeps its own.
    rows.deleteAllRows();
    appendRow({"ARN0000000003", "", "Kunde", "Andere"}, 3);
    file.maxrow = 4;
    wxRemoveFile(uidFile());
    // With the UID file gone and number 3 taken, the card numbered 3 takes maxrow 4, while 9 is
    // free and kept; maxrow then becomes 10.
    EXPECT_EQ(counts(run(text, true)), (std::vector<long>{2, 0, 0}));
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(cell(1, 0), "ARN0000000004");
    EXPECT_EQ(cell(1, 3), "Drei");
    EXPECT_EQ(cell(2, 0), "ARN0000000009");
    EXPECT_EQ(file.maxrow, 10);
    // The apply just done wrote a new UID map, so a second plan finds both cards the same.
    EXPECT_EQ(counts(run(text, false)), (std::vector<long>{0, 2, 0}));
}

TEST_F(VcardImportPlan, NumbersThatDoNotFitOrAnUnwritableUidFileChangeNothing)
{
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u1\r\nN:A;B;;;\r\nEND:VCARD\r\n";
    agdTextDecoder decoder;
    decoder.setBytes(card);
    agdVcardImport in;
    ASSERT_TRUE(in.read(decoder).done());
    agdUidMap uids(uidFile());
    in.plan(rows, uids);
    int maxrow = 1;
    // A prefix this long makes apply fail before it writes anything.
    const agdResult tooLong = in.apply(rows, uids, "ZWOELFZEICHEN", maxrow);
    EXPECT_TRUE(tooLong.failed());
    EXPECT_FALSE(wxFileName::Exists(uidFile()));
    // A directory at the UID file's path makes that file impossible to write.
    wxFileName::Mkdir(uidFile(), 0700);
    const agdResult blocked = in.apply(rows, uids, "ARN", maxrow);
    EXPECT_TRUE(blocked.failed());
    // Both failures leave no rows added and the row counter unchanged.
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(maxrow, 1);
}

} // namespace
