// Addresses out as vCard and back in: the round trip gives the same address file, every
// card keeps its UID from one export to the next, and the text follows the format's rules.
#include "base/uid_map.h"
#include "address/data/vcard_export.h"
#include "address/data/vcard_import.h"
#include "support/address_file_fixture.h"
#include "support/awkward_addresses.h"

#include <wx/filename.h>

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
    // Imports `vcf` into `into` with the UID file of directory `dir`.
    agdResult import(const wxString& vcf, agdRows& into, const wxString& dir, int& maxrow)
    {
        agdVcardImport in;
        agdResult r = in.readFile(vcf);
        if (r.failed())
            return r;
        agdUidMap uids(dir + "/Adressen-UIDs.csv");
        (void)uids.load();
        in.plan(into, uids);
        return in.apply(into, uids, "ARN", maxrow);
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

    agdRowsInMemory back(agdAddressColumns);
    int maxrow = 1;
    const agdResult imported = import(vcf, back, env.at("b"), maxrow);
    ASSERT_TRUE(imported.done()) << imported.reason();
    EXPECT_EQ(file.csvText(back), file.csvText(rows));
    for (long r = 0; r < back.rowCount(); ++r)
        EXPECT_EQ(back.getRowData(r), rows.getRowData(r));
    EXPECT_EQ(maxrow, 43);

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

} // namespace
