// Addresses out as vCard and back in: the round trip gives the same address file, every
// card keeps its UID from one export to the next, and the text follows the format's rules.
#include "base/uid_map.h"
#include "address/data/address_book.h"
#include "address/data/address_context.h"
#include "address/data/vcard_export.h"
#include "address/data/vcard_import.h"
#include "address/data/vcard_card.h"
#include "base/utf8.h"
#include "support/address_file_fixture.h"
#include "support/awkward_addresses.h"
#include "support/result_checks.h"

#include <wx/filename.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

using namespace std::string_literals;

namespace {

class VcardExportTest : public ZkAdrFileTest
{
protected:
    void SetUp() override
    {
        wxFileName::Mkdir(env.at("a"), 0700);
        wxFileName::Mkdir(env.at("b"), 0700);
    }
    std::vector<long> all(const agdRows& r) const
    {
        std::vector<long> which;
        for (long i = 0; i < r.rowCount(); ++i)
            which.push_back(i);
        return which;
    }
    // Imports `vcf` into the book `into` of this test's address file, with the UID file of
    // directory `dir`.
    agdResult import(const wxString& vcf, agdAddressBook& into, const wxString& dir)
    {
        agdVcardImport in;
        agdResult r = in.readFile(vcf);
        if (r.failed())
            return r;
        agdUidMap uids(dir + "/Adressen-UIDs.csv");
        (void)uids.load();
        in.plan(into, uids);
        return in.apply(into, uids);
    }
};

TEST_F(VcardExportTest, RoundTripIntoAnEmptyDataDirectoryGivesTheSameAddressFile)
{
    const std::vector<ZkAwkwardAddress> cases = zkAwkwardAddresses();
    for (const ZkAwkwardAddress& c : cases)
        appendRow(c.cells, c.data);
    const wxString vcf = env.at("a/alle.vcf");
    const agdResult written = agdVcardExport::write(vcf, rows, all(rows), env.at("a/Adressen-UIDs.csv"));
    ASSERT_TRUE(written.done()) << written.reason();
    EXPECT_EQ(written.count(), (int)cases.size());

    agdAD->file = &file;
    agdAddressBook back;
    file.maxrow = 1;
    const agdResult imported = import(vcf, back, env.at("b"));
    agdAD->file = nullptr;
    ASSERT_TRUE(imported.done()) << imported.reason();
    EXPECT_EQ(file.csvText(back), file.csvText(rows));
    for (long r = 0; r < back.rowCount(); ++r)
        EXPECT_EQ(back.getRowData(r), rows.getRowData(r));
    EXPECT_EQ(file.maxrow, 43);

    // Each line within 75 octets, CR LF only, no UTF-8 sequence cut by a fold.
    const std::string text = zkReadBytes(vcf);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        if (line.size() > 1 && line[0] == ' ') {
            EXPECT_NE((unsigned char)line[1] & 0xC0, 0x80) << "fold inside a character: " << line;
        }
        start = end + 2;
    }
    EXPECT_NE(text.find("VERSION:3.0\r\n"), std::string::npos);
    EXPECT_NE(text.find("ORG:M\xc3\xbcller & S\xc3\xb6hne;Einkauf\\; Lager\r\n"), std::string::npos);
    EXPECT_NE(text.find("ADR;TYPE=WORK:;;Weg 5 5;;;;\r\n"), std::string::npos);
    EXPECT_NE(text.find("NOTE:Zeile 1\\nZeile 2\\n\\nnach Leerzeile\\; "), std::string::npos);
}

TEST_F(VcardExportTest, UidsStayAcrossExportsAndAChangeAndAreNewForACopy)
{
    appendRow({"ARN0000000001", "", "Kunde", "Alt GmbH"}, 1);
    appendRow({"ARN0000000002", "", "Kunde", "Zweite AG"}, 2);
    const wxString uidFile = env.at("a/Adressen-UIDs.csv");
    auto uidsOf = [&](const wxString& vcf) {
        EXPECT_TRUE(agdVcardExport::write(vcf, rows, all(rows), uidFile).done());
        agdVcardImport in;
        EXPECT_TRUE(in.readFile(vcf).done());
        std::vector<std::string> out;
        for (const auto& item : in.items())
            out.push_back(item.card.uid);
        return out;
    };
    const std::vector<std::string> first = uidsOf(env.at("a/1.vcf"));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], first[1]);
    rows.setCell(0, 3, "Neu GmbH");   // "ändern"
    appendRow({"ARN0000000003", "", "Kunde", "Neu GmbH"}, 3);   // a copy under a new number
    const std::vector<std::string> second = uidsOf(env.at("a/2.vcf"));
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[1], first[1]);
    EXPECT_NE(second[2], first[0]);
    EXPECT_NE(second[2], first[1]);
}

TEST_F(VcardExportTest, AnUnreadableUidFileStopsTheExportAndIsKept)
{
    appendRow({"ARN0000000001", "", "Kunde", "A"}, 1);
    const wxString uidFile = env.at("a/Adressen-UIDs.csv");
    wxFileName::Mkdir(uidFile, 0700);   // something there that is no file
    const agdResult r = agdVcardExport::write(env.at("a/x.vcf"), rows, all(rows), uidFile);
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(wxFileName::Exists(env.at("a/x.vcf")));
    EXPECT_TRUE(wxFileName::DirExists(uidFile));
}

// The UID file as a plain reading has it: "key;UID" per line, CR LF or LF, a line with an
// empty side, a CR or a NUL byte passed over, of two lines of one key or one UID the first.
std::map<std::string, std::string> plainUidRead(const std::string& bytes)
{
    std::map<std::string, std::string> byKey;
    std::set<std::string> uidsSeen;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t semi = line.find(';');
        if (semi == std::string::npos)
            continue;
        const std::string key = line.substr(0, semi), uid = line.substr(semi + 1);
        const auto bad = [](const std::string& t) {
            return t.empty() || t.find_first_of("\r"s + '\0') != std::string::npos;
        };
        if (bad(key) || bad(uid) || byKey.count(key) || uidsSeen.count(uid))
            continue;
        byKey[key] = uid;
        uidsSeen.insert(uid);
    }
    return byKey;
}

// A cell of the generated book: pieces of everything a vCard escapes or folds.
wxString awkwardCell(std::mt19937& rnd)
{
    static const char* const pieces[] = {
        "M\xc3\xbcller", "Stra\xc3\x9f" "e", ";", ",", "\\", "\n", "\r\n", "\r", " ", "\t", "\"",
        "\xe2\x82\xac", "\xf0\x9f\x98\x80", "a\\;b", "\\n", "x", "Gro\xc3\x9fhandel GmbH & Co. KG",
    };
    wxString out;
    switch (rnd() % 9) {
    case 0: return wxString();
    case 1: return " ";
    case 2:   // long, multi-byte: folded across characters
        for (unsigned i = 0, n = 20 + rnd() % 60; i < n; ++i)
            out += wxString::FromUTF8(i % 3 ? "\xc3\xa4" : "\xe2\x82\xac");
        return out;
    case 3:   // a value UTF-8 cannot carry as it is
        out = "vor ";
        out += wxUniChar(0xD800);
        out += " nach";
        return out;
    default:
        for (unsigned i = 0, n = 1 + rnd() % 6; i < n; ++i)
            out += wxString::FromUTF8(pieces[rnd() % (sizeof pieces / sizeof *pieces)]);
        return out;
    }
}

// Export against the cards of each row's texts: the rows kept as UTF-8 (the address book)
// and as texts, all of them or a subset, with a UID file that has damaged lines. The file
// holds, byte for byte, what appendCard gives for each row's texts and the UID the plain
// reading of the UID file has for its reference text (a new one where it has none), and
// every UID that reading had is kept.
TEST_F(VcardExportTest, WrittenCardsAreThoseOfEachRowsTextsWithTheUidsThePlainReadingHas)
{
    std::mt19937 rnd(7);
    const long count = 3000;   // more than the write buffer holds
    agdAddressBook book;
    agdRowsInMemory& texts = rows;
    for (long r = 0; r < count; ++r) {
        std::vector<wxString> cells(agdAddressColumns);
        for (int c = 1; c < agdAddressColumns; ++c)
            cells[(size_t)c] = awkwardCell(rnd);
        cells[1] = rnd() % 3 ? wxString() : wxString("M");
        switch (rnd() % 12) {
        case 0: cells[0] = wxString(); break;                          // no reference text
        case 1: cells[0] = wxString::Format("ARN%d;x", (int)r); break;  // one the UID file cannot hold
        case 2: cells[0] = wxString::FromUTF8("ARN\xc3\xa4") + wxString::Format("%d", (int)r); break;
        case 3: cells[0] = "ARN0000000007"; break;                      // the same text twice
        default: cells[0] = wxString::Format("ARN%010d", (int)r);
        }
        const long b = book.appendRow();
        for (int c = 0; c < agdAddressColumns; ++c)
            book.setCell(b, c, cells[(size_t)c]);
        book.setRowData(b, r + 1);
        appendRow(cells, r + 1);
    }

    // Known UIDs for most reference texts, and damage around them.
    std::string uidText;
    for (long r = 0; r < count; r += 1 + (long)(rnd() % 2)) {
        const std::string key = agdUtf8::of(texts.getCell(r, 0));
        switch (rnd() % 10) {
        case 0: uidText += "kaputte Zeile\r\n"; break;
        case 1: uidText += ";" + key + "\r\n"; break;
        case 2: uidText += key + ";\r\n"; break;
        case 3: uidText += key + ";mit\rCR\r\n"; break;
        case 4: uidText += key + ";nul"s + '\0' + "\r\n"; break;
        case 5: uidText += key + ";doppelt@example.org\r\n"; break;   // a UID twice: the first counts
        case 6: uidText += key + ";erste-" + std::to_string(r) + "\n" + key + ";zweite\r\n"; break;
        default: uidText += key + ";uid-" + std::to_string(r) + "@example.org\r\n";
        }
    }
    uidText += "ARN0000002999;ohne-zeilenende";

    std::vector<long> all, marked, chosen;
    for (long r = 0; r < count; ++r) {
        all.push_back(r);
        if (!texts.getCell(r, 1).empty())
            marked.push_back(r);
        if (rnd() % 5 == 0)
            chosen.push_back(r);
    }
    const struct { const char* name; const agdRows* rows; const std::vector<long>* which; } cases[] = {
        {"Buch, alle", &book, &all},
        {"Buch, markierte", &book, &marked},
        {"Buch, ausgew\xc3\xa4hlte", &book, &chosen},
        {"Texte, alle", &texts, &all},
        {"Texte, ausgew\xc3\xa4hlte", &texts, &chosen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString uidFile = env.at("a/Adressen-UIDs.csv"), vcf = env.at("a/out.vcf");
        zkWriteBytes(uidFile, uidText);
        const std::map<std::string, std::string> before = plainUidRead(uidText);
        const agdResult written = agdVcardExport::write(vcf, *c.rows, *c.which, uidFile);
        ASSERT_TRUE(zkDone(written, (int)c.which->size()));
        const std::string out = zkReadBytes(vcf);
        const std::map<std::string, std::string> after = plainUidRead(zkReadBytes(uidFile));
        for (const auto& kv : before)
            ASSERT_EQ(after.count(kv.first) ? after.at(kv.first) : "", kv.second) << kv.first;

        std::string expected;
        size_t at = 0;
        for (long r : *c.which) {
            agdVcardCard::Texts t;
            for (int col = 0; col < agdAddressColumns; ++col)
                t[col] = agdUtf8::of(texts.getCell(r, col));
            std::string uid;
            const std::string& key = t[agdVcRef];
            if (!key.empty() && key.find(';') == std::string::npos) {
                ASSERT_TRUE(after.count(key)) << key;
                uid = after.at(key);
            } else {   // new at every export: the one the card carries
                const size_t u = out.find("\r\nUID:", at);
                ASSERT_NE(u, std::string::npos);
                uid = out.substr(u + 6, out.find("\r\n", u + 6) - u - 6);
            }
            const size_t begin = expected.size();
            agdVcardExport::appendCard(expected, t, uid);
            at += expected.size() - begin;
        }
        ASSERT_EQ(out.size(), expected.size());
        ASSERT_TRUE(out == expected) << "first difference at byte "
            << std::mismatch(out.begin(), out.end(), expected.begin()).first - out.begin();
    }
}

} // namespace
