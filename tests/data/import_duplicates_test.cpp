/*
 * Tests agdFindImportDuplicates, which receives an agdRowsInMemory and the index firstNew where
 * the imported rows begin, and returns indices of imported rows that match a row before firstNew.
 * add() fills only the six columns the check is given here. The cases fix which differences in
 * case, blanks and phone punctuation still count as a match, and which rows never match.
 */
#include "address/data/address_fields.h"
#include "address/data/import_duplicates.h"
#include "base/rows_in_memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Columns of the address rows: "Firma" 3, "Vorname" 6, "Name" 7, "E-Mail" 13,
// "Telefon" 14, "Mobil" 16.
struct Person
{
    const char* company;
    const char* first;
    const char* last;
    const char* mail;
    const char* phone;
    const char* mobile;
};

// Appends one address row with every column empty except the six of Person, decoded from UTF-8,
// and returns the index appendRow reports.
long add(agdRowsInMemory& rows, const Person& p)
{
    std::vector<wxString> cells(agdAddressColumns);
    cells[3] = wxString::FromUTF8(p.company);
    cells[6] = wxString::FromUTF8(p.first);
    cells[7] = wxString::FromUTF8(p.last);
    cells[13] = wxString::FromUTF8(p.mail);
    cells[14] = wxString::FromUTF8(p.phone);
    cells[16] = wxString::FromUTF8(p.mobile);
    return rows.appendRow(cells);
}

TEST(ImportDuplicates, SameNameAndSameMailOrPhoneOnly)
{
    agdRowsInMemory rows(agdAddressColumns);
    add(rows, {"", "Hans", "Meier", "hans@example.org", "", ""});
    add(rows, {"", "Eva", "Sch\xc3\xb6n", "", "0228 / 123", "0171 555"});
    add(rows, {"Alpha GmbH", "", "", "info@alpha.example", "", ""});
    add(rows, {"", "", "", "", "0228 999", ""});   // no name at all
    // Rows from this index on are the imported ones; the four rows above are the book they are
    // checked against.
    const long firstNew = rows.rowCount();
    // A match needs the same name (case and blanks aside) plus the same mail or the same phone
    // digits, with mobile compared against phone. A company row without a person matches on
    // company and mail, and rows with no name never match.
    const struct {
        const char* what;
        Person p;
        bool same;
    } cases[] = {
        {"mail, case and blanks aside", {"", " hans", "MEIER ", "Hans@Example.ORG", "", ""}, true},
        {"phone digits", {"", "Eva", "Sch\xc3\xb6n", "", "0228-123", ""}, true},
        {"mobile against phone", {"", "eva", "sch\xc3\xb6n", "", "", "(0228) 123"}, true},
        {"company without a person", {"ALPHA GMBH", "", "", "info@alpha.example", "", ""}, true},
        {"namesake with another mail", {"", "Hans", "Meier", "hm@example.org", "", ""}, false},
        {"same mail, another name", {"", "Hanna", "Meier", "hans@example.org", "", ""}, false},
        {"same name, nothing to compare", {"", "Hans", "Meier", "", "", ""}, false},
        {"no name, same phone", {"", "", "", "", "0228 999", ""}, false},
        {"a person at the company", {"Alpha GmbH", "Ute", "Alt", "info@alpha.example", "", ""}, false},
    };
    for (const auto& c : cases)
        add(rows, c.p);
    // want lists the matching rows in ascending order, so the EXPECT_EQ below also requires the
    // result in that order.
    std::vector<long> want;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        if (cases[i].same)
            want.push_back(firstNew + (long)i);
    const std::vector<long> got = agdFindImportDuplicates(rows, firstNew);
    EXPECT_EQ(got, want);
    // Repeats the check case by case, so a failure names the case.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const bool found = std::find(got.begin(), got.end(), firstNew + (long)i) != got.end();
        EXPECT_EQ(found, cases[i].same) << cases[i].what;
    }
}

TEST(ImportDuplicates, OnlyTheBookCountsNotTheOtherImportedRows)
{
    agdRowsInMemory rows(agdAddressColumns);
    add(rows, {"", "Eva", "Berg", "eva@example.org", "", ""});
    const long firstNew = rows.rowCount();
    add(rows, {"", "Tom", "Kurz", "tom@example.org", "", ""});
    add(rows, {"", "Tom", "Kurz", "tom@example.org", "", ""});
    // Two identical imported rows are not reported against each other; only the book counts.
    EXPECT_TRUE(agdFindImportDuplicates(rows, firstNew).empty());
    // firstNew 0 leaves no book to compare with.
    EXPECT_TRUE(agdFindImportDuplicates(rows, 0).empty());          // no book
    // firstNew at rowCount leaves nothing imported.
    EXPECT_TRUE(agdFindImportDuplicates(rows, rows.rowCount()).empty());   // nothing imported
}

} // namespace
