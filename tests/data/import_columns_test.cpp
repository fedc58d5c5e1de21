/*
 * Tests agdMatchImportColumns. It takes the split column names of a CSV header row and returns one
 * entry per import target, holding the index of the header column assigned to that target, or -1.
 * Targets are numbered as in the import dialog: 0 is the marking, then 1 plus the index of each
 * stLiob entry, which target() rebuilds from a label. Whole header rows of real exports are split
 * with agdCsvRecords::split and checked against every target. The contact exports used by the
 * import tests are read with agdCsvRecords, and a small hand-made header checks duplicate names
 * and the empty header.
 */
#include "address/data/address_fields.h"
#include "address/data/csv_records.h"
#include "address/data/import_columns.h"
#include "support/contact_exports.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Target of a field label in the import dialog's order: 0 "Markierung", then the fields.
int target(const wxString& label)
{
    if (label == L"Markierung")
        return 0;
    // The stLiob table ends at the first entry whose label is empty; the entry at index k is
    // target k + 1 because target 0 belongs to the marking.
    for (int k = 0; stLiob[k].label[0]; ++k)
        if (label == stLiob[k].label)
            return k + 1;
    // An unknown label fails the running test but still returns -1, so callers can stop with
    // ASSERT_GE before they index with it.
    ADD_FAILURE() << "no target " << label;
    return -1;
}

// Splits a header line given as UTF-8 into its column names at sep, the form in which
// agdMatchImportColumns receives them.
std::vector<wxString> header(const char* utf8, wxUniChar sep)
{
    std::vector<wxString> fields;
    // Decoding from UTF-8 first turns umlauts and ß into single characters. A leading UTF-8
    // byte-order mark decodes to U+FEFF, which is why the first test also accepts that prefix on
    // column 0.
    agdCsvRecords::split(wxString::FromUTF8(utf8), sep, fields);
    return fields;
}

// One header row with its separator and the assignment it must produce; what names the case in
// SCOPED_TRACE output.
struct HeaderCase
{
    const char* what;
    const char* line;   // UTF-8, as the export writes its first line
    // The separator handed to split: ',' in the contact programs' exports here, ';' in the
    // program's own address file and the hand-made rows.
    wxUniChar sep;
    // target label -> the header name it must take; every other target takes nothing
    std::map<wxString, const char*> expect;
};

// Whole header rows of the contact exports (the German and English programs), each with
// the columns an address of ours obviously takes from it.
const std::vector<HeaderCase>& headerCases()
{
    // Built once, on the first call, as a function-local static, so the returned reference stays
    // valid for the whole run. The cases also pin down matching rules: the private-address row
    // expects " VORNAME " and "e-mail-adresse" to be taken, so case and surrounding blanks must
    // not block a match. The last row expects no target to be taken at all.
    static const std::vector<HeaderCase> cases = {
        {"Outlook (English)",
         "\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Suffix\",\"Company\",\"Department\","
         "\"Job Title\",\"Business Street\",\"Business Street 2\",\"Business Street 3\",\"Business City\","
         "\"Business State\",\"Business Postal Code\",\"Business Country/Region\",\"Home Street\","
         "\"Home Street 2\",\"Home Street 3\",\"Home City\",\"Home State\",\"Home Postal Code\","
         "\"Home Country/Region\",\"Other Street\",\"Other City\",\"Other Postal Code\","
         "\"Assistant's Phone\",\"Business Fax\",\"Business Phone\",\"Business Phone 2\",\"Callback\","
         "\"Car Phone\",\"Company Main Phone\",\"Home Fax\",\"Home Phone\",\"Home Phone 2\",\"ISDN\","
         "\"Mobile Phone\",\"Other Fax\",\"Other Phone\",\"Pager\",\"Primary Phone\",\"Birthday\","
         "\"Categories\",\"E-mail Address\",\"E-mail Type\",\"E-mail Display Name\",\"E-mail 2 Address\","
         "\"Notes\",\"Web Page\"",
         ',',
         {{L"Anrede", "Title"}, {L"Vorname", "First Name"}, {L"Name", "Last Name"}, {L"Firma", "Company"},
          {L"Abteilung", "Department"}, {L"Stra\u00dfe", "Business Street"}, {L"Ort", "Business City"},
          {L"PLZ", "Business Postal Code"}, {L"Land", "Business Country/Region"}, {L"Fax", "Business Fax"},
          {L"Telefon", "Business Phone"}, {L"Mobil", "Mobile Phone"}, {L"E-Mail", "E-mail Address"},
          {L"sonst", "Notes"}}},
        {"Outlook (deutsch)",
         "\"Anrede\",\"Vorname\",\"Weitere Vornamen\",\"Nachname\",\"Suffix\",\"Firma\",\"Abteilung\","
         "\"Position\",\"Stra\xc3\x9f" "e gesch\xc3\xa4" "ftlich\",\"Stra\xc3\x9f" "e gesch\xc3\xa4" "ftlich 2\","
         "\"Ort gesch\xc3\xa4" "ftlich\",\"Region gesch\xc3\xa4" "ftlich\",\"Postleitzahl gesch\xc3\xa4" "ftlich\","
         "\"Land/Region gesch\xc3\xa4" "ftlich\",\"Stra\xc3\x9f" "e privat\",\"Ort privat\","
         "\"Bundesland/Kanton privat\",\"Postleitzahl privat\",\"Land/Region privat\","
         "\"Fax gesch\xc3\xa4" "ftlich\",\"Telefon gesch\xc3\xa4" "ftlich\",\"Telefon gesch\xc3\xa4" "ftlich 2\","
         "\"Autotelefon\",\"Fax privat\",\"Telefon privat\",\"Mobiltelefon\",\"Haupttelefon\","
         "\"E-Mail-Adresse\",\"E-Mail-Typ\",\"E-Mail: Angezeigter Name\",\"E-Mail 2: Adresse\","
         "\"Kategorien\",\"Notizen\"",
         ',',
         {{L"Anrede", "Anrede"}, {L"Vorname", "Vorname"}, {L"Name", "Nachname"}, {L"Firma", "Firma"},
          {L"Abteilung", "Abteilung"}, {L"Stra\u00dfe", "Stra\xc3\x9f" "e gesch\xc3\xa4" "ftlich"},
          {L"Ort", "Ort gesch\xc3\xa4" "ftlich"}, {L"PLZ", "Postleitzahl gesch\xc3\xa4" "ftlich"},
          {L"Land", "Land/Region gesch\xc3\xa4" "ftlich"}, {L"Fax", "Fax gesch\xc3\xa4" "ftlich"},
          {L"Telefon", "Telefon gesch\xc3\xa4" "ftlich"}, {L"Mobil", "Mobiltelefon"},
          {L"E-Mail", "E-Mail-Adresse"}, {L"sonst", "Notizen"}}},
        {"Google Contacts",
         "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,"
         "Name Prefix,Name Suffix,Nickname,File As,Organization Name,Organization Title,"
         "Organization Department,Birthday,Notes,Photo,Labels,E-mail 1 - Label,E-mail 1 - Value,"
         "Phone 1 - Label,Phone 1 - Value,Address 1 - Label,Address 1 - Formatted,Address 1 - Street,"
         "Address 1 - City,Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,"
         "Address 1 - Country,Address 1 - Extended Address",
         ',',
         {{L"Anrede", "Name Prefix"}, {L"Vorname", "First Name"}, {L"Name", "Last Name"},
          {L"Firma", "Organization Name"}, {L"Abteilung", "Organization Department"},
          {L"Stra\u00dfe", "Address 1 - Street"}, {L"Ort", "Address 1 - City"},
          {L"PLZ", "Address 1 - Postal Code"}, {L"Land", "Address 1 - Country"},
          {L"Telefon", "Phone 1 - Value"}, {L"E-Mail", "E-mail 1 - Value"}, {L"sonst", "Notes"}}},
        {"Google Contacts (older export)",
         "Name,Given Name,Additional Name,Family Name,Yomi Name,Name Prefix,Name Suffix,Initials,"
         "Nickname,Birthday,Notes,Group Membership,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,"
         "Phone 1 - Value,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
         "Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,"
         "Organization 1 - Type,Organization 1 - Name,Organization 1 - Title,Organization 1 - Department",
         ',',
         // "Name" is the whole name here: the surname is "Family Name".
         {{L"Anrede", "Name Prefix"}, {L"Vorname", "Given Name"}, {L"Name", "Family Name"},
          {L"Firma", "Organization 1 - Name"}, {L"Abteilung", "Organization 1 - Department"},
          {L"Stra\u00dfe", "Address 1 - Street"}, {L"Ort", "Address 1 - City"},
          {L"PLZ", "Address 1 - Postal Code"}, {L"Land", "Address 1 - Country"},
          {L"Telefon", "Phone 1 - Value"}, {L"E-Mail", "E-mail 1 - Value"}, {L"sonst", "Notes"}}},
        {"Thunderbird (English)",
         "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,"
         "Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,"
         "Home City,Home State,Home ZipCode,Home Country,Work Address,Work Address 2,Work City,"
         "Work State,Work ZipCode,Work Country,Job Title,Department,Organization,Web Page 1,"
         "Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,Custom 4,Notes,",
         ',',
         {{L"Vorname", "First Name"}, {L"Name", "Last Name"}, {L"E-Mail", "Primary Email"},
          {L"Telefon", "Work Phone"}, {L"Fax", "Fax Number"}, {L"Mobil", "Mobile Number"},
          {L"Stra\u00dfe", "Work Address"}, {L"Ort", "Work City"}, {L"PLZ", "Work ZipCode"},
          {L"Land", "Work Country"}, {L"Abteilung", "Department"}, {L"Firma", "Organization"},
          {L"sonst", "Notes"}}},
        {"Thunderbird (deutsch)",
         "Vorname,Nachname,Anzeigename,Spitzname,Prim\xc3\xa4re E-Mail-Adresse,"
         "Sekund\xc3\xa4re E-Mail-Adresse,Tel. dienstlich,Tel. privat,Fax-Nummer,Pager-Nummer,"
         "Mobil-Tel.-Nr.,Privat: Adresse,Privat: Adresse 2,Privat: Ort,Privat: Bundesland,Privat: PLZ,"
         "Privat: Land,Dienstlich: Adresse,Dienstlich: Adresse 2,Dienstlich: Ort,Dienstlich: Bundesland,"
         "Dienstlich: PLZ,Dienstlich: Land,Arbeitstitel,Abteilung,Organisation,Webseite 1,Webseite 2,"
         "Notizen,",
         ',',
         {{L"Vorname", "Vorname"}, {L"Name", "Nachname"}, {L"E-Mail", "Prim\xc3\xa4re E-Mail-Adresse"},
          {L"Telefon", "Tel. dienstlich"}, {L"Fax", "Fax-Nummer"}, {L"Mobil", "Mobil-Tel.-Nr."},
          {L"Stra\u00dfe", "Dienstlich: Adresse"}, {L"Ort", "Dienstlich: Ort"},
          {L"PLZ", "Dienstlich: PLZ"}, {L"Land", "Dienstlich: Land"}, {L"Abteilung", "Abteilung"},
          {L"Firma", "Organisation"}, {L"sonst", "Notizen"}}},
        {"an address file of our own",
         "Ref.Nr.;M.;Typ;Firma;Abteilung;Anrede;Vorname;Name;Stra\xc3\x9f" "e;Nr.;PLZ;Ort;Land;E-Mail;"
         "Telefon;Fax;Mobil;Steuer-Id.;Umsatzst.-Id.;sonst;",
         ';',
         {{L"Markierung", "M."}, {L"Typ", "Typ"}, {L"Firma", "Firma"}, {L"Abteilung", "Abteilung"},
          {L"Anrede", "Anrede"}, {L"Vorname", "Vorname"}, {L"Name", "Name"},
          {L"Stra\u00dfe", "Stra\xc3\x9f" "e"}, {L"Nr.", "Nr."}, {L"PLZ", "PLZ"}, {L"Ort", "Ort"},
          {L"Land", "Land"}, {L"E-Mail", "E-Mail"}, {L"Telefon", "Telefon"}, {L"Fax", "Fax"},
          {L"Mobil", "Mobil"}, {L"Steuer-Id.", "Steuer-Id."}, {L"Umsatzst.-Id.", "Umsatzst.-Id."},
          {L"sonst", "sonst"}}},
        {"a private address only, names in other case and with blanks",
         "\xef\xbb\xbf" " VORNAME ;nachname;Stra\xc3\x9f" "e privat;Postleitzahl privat;Ort privat;"
         "Telefon privat;e-mail-adresse",
         ';',
         {{L"Vorname", " VORNAME "}, {L"Name", "nachname"}, {L"Stra\u00dfe", "Stra\xc3\x9f" "e privat"},
          {L"PLZ", "Postleitzahl privat"}, {L"Ort", "Ort privat"}, {L"Telefon", "Telefon privat"},
          {L"E-Mail", "e-mail-adresse"}}},
        {"nothing that names a field", "Spalte 1;Spalte 2;Kundennummer;;x", ';', {}},
    };
    return cases;
}

TEST(ImportColumns, RealHeaderRowsMatchTheirObviousColumnsAndNothingElse)
{
    for (const HeaderCase& c : headerCases()) {
        // Every failure inside the loop then reports which header row it came from.
        SCOPED_TRACE(c.what);
        const std::vector<wxString> names = header(c.line, c.sep);
        const std::vector<int> got = agdMatchImportColumns(names);
        // There is one entry per field plus the marking at 0; asserting the size first keeps the
        // indexing of got and want below in range.
        ASSERT_EQ(got.size(), (size_t)agdFieldCount + 1);
        // -1 stays the expectation for every target the case does not name, so the comparison
        // below also proves that nothing else was taken.
        std::vector<int> want(got.size(), -1);
        for (const auto& e : c.expect) {
            const int t = target(e.first);
            // target() returns -1 for an unknown label; stopping here avoids writing want[-1].
            ASSERT_GE(t, 0);
            // Looks up the column index of the expected header name. On column 0 the name may
            // still carry the U+FEFF that a UTF-8 byte-order mark decodes to.
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == wxString::FromUTF8(e.second) ||
                    (i == 0 && names[i] == L"\uFEFF" + wxString::FromUTF8(e.second)))
                    want[t] = (int)i;
            // Guards the test data itself: an expected name missing from its row would otherwise
            // quietly expect -1.
            ASSERT_GE(want[t], 0) << "test header lacks " << e.second;
        }
        for (size_t t = 0; t < got.size(); ++t) {
            // The label for the failure message uses the same numbering as target(): Markierung at
            // 0, otherwise stLiob[t - 1].
            const wxString label = t == 0 ? wxString(L"Markierung") : wxString(stLiob[t - 1].label);
            // got[t] is an index into names, so a failure shows the header name actually taken, or
            // "nothing" for -1.
            EXPECT_EQ(got[t], want[t]) << "target " << label.utf8_str().data()
                                       << " took " << (got[t] >= 0 ? names[got[t]].utf8_str().data() : "nothing");
        }
    }
}

TEST(ImportColumns, TheExportsOfTheImportTestsNeedNoHandWork)
{
    // The files the import is tested with: every column a test assigns by hand is found.
    for (const ZkContactExport& e : zkContactExports()) {
        SCOPED_TRACE(e.what);
        // The first record of each export is its header row; the separator follows the export's
        // comma flag.
        agdCsvRecords in(e.comma ? ',' : ';');
        in.setBytes(e.bytes);
        std::vector<wxString> names;
        // Stops the case if the bytes yield no record, since an empty names vector would make
        // every comparison meaningless.
        ASSERT_TRUE(in.next(names));
        const std::vector<int> got = agdMatchImportColumns(names);
        // Sources count from 1 there, targets are fields + 1.
        EXPECT_EQ(got[target(L"Vorname")] + 1, e.firstName);
        EXPECT_EQ(got[target(L"Name")] + 1, e.lastName);
        EXPECT_EQ(got[target(L"Firma")] + 1, e.company);
        EXPECT_EQ(got[target(L"Ort")] + 1, e.city);
        EXPECT_EQ(got[target(L"E-Mail")] + 1, e.mail);
        EXPECT_EQ(got[target(L"sonst")] + 1, e.note);
    }
}

TEST(ImportColumns, EachHeaderFieldGoesToOneColumnAndTheFirstOfTwoSameNamesWins)
{
    // Name appears at columns 0 and 2. The test expects column 0 to take the Name target and
    // column 2 to stay unused.
    const std::vector<int> got = agdMatchImportColumns({L"Name", L"Vorname", L"Name", L"Telefon"});
    EXPECT_EQ(got[target(L"Name")], 0);
    EXPECT_EQ(got[target(L"Vorname")], 1);
    EXPECT_EQ(got[target(L"Telefon")], 3);
    // Counting the non-negative entries shows that exactly three targets were filled: the second
    // Name went to no other target either.
    int taken = 0;
    for (int g : got)
        taken += g >= 0;
    EXPECT_EQ(taken, 3);
    // An empty header still returns one entry per target, all of them -1.
    EXPECT_EQ(agdMatchImportColumns({}), std::vector<int>(agdFieldCount + 1, -1));
}

} // namespace
