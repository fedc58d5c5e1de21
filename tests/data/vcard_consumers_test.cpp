// Other programs read what the vCard export writes, and the import reads what they write:
// python3-vobject (the parser of many address tools) in both directions, and khard, which
// lists every card of a folder as its address book.
#include "address/data/vcard_export.h"
#include "address/data/vcard_import.h"
#include "support/address_file_fixture.h"
#include "support/awkward_addresses.h"

#include <wx/filename.h>

#include <cstdio>
#include <sstream>

namespace {

const char* const stPython = "/usr/bin/python3";   // Debian's, where python3-vobject lives

// Runs a shell command; its output in `out`, its exit status returned.
int run(const std::string& command, std::string& out)
{
    out.clear();
    // popen runs the command through the shell and captures its standard output only; standard
    // error has to be redirected in the command itself.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    // Returns pclose's wait status, so 0 means the command exited with 0; -1 means popen itself
    // failed.
    return pclose(pipe);
}

std::string quotedPath(const wxString& path)
{
    // The single quotes make a path with spaces reach the shell as one word.
    return "'" + std::string(path.utf8_str()) + "'";
}

std::string script()
{
    // ZK_SOURCE_DIR is a string literal, joined at compile time with the script's relative path.
    return quotedPath(wxString::FromUTF8(ZK_SOURCE_DIR "/tests/consumers/vcard_vobject.py"));
}

bool haveVobject()
{
    std::string out;
    // The exit status is 0 only when the module imports; the import error on standard error is
    // discarded.
    return run(std::string(stPython) + " -c 'import vobject' 2>/dev/null", out) == 0;
}

// A value as the script prints it.
std::string shown(const wxString& value)
{
    std::string out;
    // Backslashes are doubled first, so that a literal backslash followed by n in a value stays
    // distinct from an escaped line break.
    for (char c : std::string(value.utf8_str())) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

class VcardConsumers : public ZkAdrFileTest
{
protected:
    // Exports the awkward addresses; their UIDs in file order in `uids`.
    wxString exportAll(std::vector<std::string>& uids)
    {
        // Each awkward address becomes one row of the fixture's table.
        for (const ZkAwkwardAddress& a : zkAwkwardAddresses())
            appendRow(a.cells, a.data);
        std::vector<long> which;
        for (long r = 0; r < rows.rowCount(); ++r)
            which.push_back(r);
        const wxString vcf = env.at("alle.vcf");
        // The export writes the UID file beside it; the UIDs are read back through the import.
        EXPECT_TRUE(agdVcardExport::write(vcf, rows, which, env.at("Adressen-UIDs.csv")).done());
        agdVcardImport in;
        EXPECT_TRUE(in.readFile(vcf).done());
        for (const auto& item : in.items())
            uids.push_back(item.card.uid);
        return vcf;
    }
};

TEST_F(VcardConsumers, VobjectReadsEveryCardAsWritten)
{
    if (!haveVobject())
        GTEST_SKIP() << "python3-vobject is not installed (scripts/install-deps.sh)";
    std::vector<std::string> uids;
    const wxString vcf = exportAll(uids);
    std::string out;
    // The script prints one tab-separated line per card, in file order.
    ASSERT_EQ(run(std::string(stPython) + " " + script() + " read " + quotedPath(vcf), out), 0) << out;
    std::istringstream lines(out);
    std::string line;
    for (long r = 0; r < rows.rowCount(); ++r) {
        ASSERT_TRUE(std::getline(lines, line)) << "card " << r << " missing";
        auto c = [&](int col) { return shown(cell(r, col)); };
        // Street and number are joined by one space only when both are non-empty: "Weg" and "5"
        // give "Weg 5", and "" and "5" give "5".
        wxString street = cell(r, agdVcStreet);
        if (!street.empty() && !cell(r, agdVcHouseNumber).empty())
            street += " ";
        street += cell(r, agdVcHouseNumber);
        wxString fn = cell(r, agdVcFirstName);
        if (!fn.empty() && !cell(r, agdVcName).empty())
            fn += " ";
        fn += cell(r, agdVcName);
        // If the joined name is blank after stripping, the first non-blank value among company,
        // email and reference is used; if all three are blank, fn ends up as the reference.
        for (int fallback : {agdVcCompany, agdVcEmail, agdVcRef})
            if (fn.Strip(wxString::both).empty())
                fn = cell(r, fallback);
        // This order must match the columns the script prints.
        const std::vector<std::string> expected = {
            uids[r], shown(fn), c(agdVcName), c(agdVcFirstName), c(agdVcSalutation), c(agdVcCompany),
            c(agdVcDepartment), shown(street), c(agdVcCity), c(agdVcPostcode), c(agdVcCountry), c(agdVcPhone),
            c(agdVcFax), c(agdVcMobile), c(agdVcEmail), c(agdVcNote), c(agdVcType), c(agdVcRef), c(agdVcMark),
            c(agdVcHouseNumber), c(agdVcTaxId), c(agdVcVatId),
        };
        std::string want;
        for (size_t i = 0; i < expected.size(); ++i)
            want += (i ? "\t" : "") + expected[i];
        EXPECT_EQ(line, want) << "card " << r;
    }
    // No lines may follow the last card.
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

TEST_F(VcardConsumers, WhatVobjectWritesIsRead)
{
    if (!haveVobject())
        GTEST_SKIP() << "python3-vobject is not installed (scripts/install-deps.sh)";
    const wxString vcf = env.at("vobject.vcf");
    std::string out;
    ASSERT_EQ(run(std::string(stPython) + " " + script() + " write " + quotedPath(vcf), out), 0) << out;
    agdVcardImport in;
    ASSERT_TRUE(in.readFile(vcf).done());
    ASSERT_EQ(in.items().size(), 1u);
    const agdVcardCard& card = in.items()[0].card;
    EXPECT_EQ(card.uid, "vobject-1");
    // Commas, semicolons and line breaks written by vobject must arrive unescaped in the columns.
    const std::vector<std::pair<int, std::string>> expected = {
        {agdVcName, "M\xc3\xbcller; S\xc3\xb6hne"}, {agdVcFirstName, "J\xc3\xbcrgen, Jr"}, {agdVcSalutation, "Herr"},
        {agdVcCompany, "A, B"}, {agdVcDepartment, "C; D"}, {agdVcStreet, "Hauptstr. 5\nHinterhaus"},
        {agdVcCity, "K\xc3\xb6ln"}, {agdVcPostcode, "50667"}, {agdVcCountry, "Deutschland"},
        {agdVcPhone, "+49 221 1"}, {agdVcMobile, "0170 2"}, {agdVcFax, "0221 3"}, {agdVcEmail, "j@example.org"},
        {agdVcNote, "Zeile 1\nZeile 2, mit \\ Backslash; und Semikolon"}, {agdVcType, "Kunde"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(card.text(e.first), e.second) << "column " << e.first;
}

TEST_F(VcardConsumers, KhardListsEveryCard)
{
    std::string out;
    // `command -v` exits with 0 only when khard is on PATH.
    if (run("command -v khard >/dev/null 2>&1", out) != 0)
        GTEST_SKIP() << "khard is not installed (scripts/install-deps.sh)";
    std::vector<std::string> uids;
    const std::string text = zkReadBytes(exportAll(uids));
    // khard's address book is a folder with one card per file.
    const wxString book = env.at("khard-book");
    wxFileName::Mkdir(book, 0700);
    size_t start = 0;
    int n = 0;
    while ((start = text.find("BEGIN:VCARD", start)) != std::string::npos) {
        // 11 is the length of "END:VCARD\r\n", so each piece ends after its line break.
        const size_t end = text.find("END:VCARD\r\n", start) + 11;
        zkWriteBytes(book + wxString::Format("/%d.vcf", ++n), text.substr(start, end - start));
        start = end;
    }
    // One file per card that the import saw.
    ASSERT_EQ(n, (int)uids.size());
    const wxString config = env.at("khard-config");
    wxFileName::Mkdir(config + "/khard", 0700, wxPATH_MKDIR_FULL);
    // The config lists by default, uses /bin/true as editor so nothing waits for input, shows
    // UIDs, and fails on a card it cannot parse instead of skipping it.
    zkWriteBytes(config + "/khard/khard.conf",
                 "[addressbooks]\n[[zk]]\npath = " + std::string(book.utf8_str()) + "\n"
                 "[general]\ndefault_action = list\neditor = /bin/true\nmerge_editor = /bin/true\n"
                 "[contact table]\nshow_uids = yes\n[vcard]\nskip_unparsable = no\n");
    // XDG_CONFIG_HOME points khard at the generated config; 2>&1 puts any error into the failure
    // message.
    ASSERT_EQ(run("XDG_CONFIG_HOME=" + quotedPath(config) + " khard list --parsable 2>&1", out), 0) << out;
    for (const std::string& uid : uids) {
        // A UID followed by a tab marks its row. A second search starting after the first hit
        // catches a card listed twice.
        const size_t at = out.find(uid + "\t");
        EXPECT_NE(at, std::string::npos) << uid << "\n" << out;
        EXPECT_EQ(out.find(uid + "\t", at + 1), std::string::npos) << uid << " listed twice";
    }
}

} // namespace
