#ifndef ZK_TESTS_SUPPORT_CONTACT_EXPORTS_H
#define ZK_TESTS_SUPPORT_CONTACT_EXPORTS_H

// Small contact files in the shapes that mail programs, address books and spreadsheets
// export, written for these tests, and a column map as the import dialog makes it.
#include "address/data/address_import.h"

#include <string>
#include <vector>

// One export: its bytes, its separator, and where its first data record keeps the given
// name, surname, company, city, e-mail and note (source field numbers, 1 = first).
struct ZkContactExport
{
    const char* what;
    std::string bytes;
    bool comma;
    int firstName, lastName, company, city, mail, note;
    // What the first data record holds in those fields (UTF-8).
    const char* firstNameText;
    const char* lastNameText;
    const char* companyText;
    const char* cityText;
    const char* mailText;
    const char* noteText;
    int records;   // data records in the file
};

// Comma-separated UTF-8 with LF line ends; quotes only where a value needs them; a note
// with a line break and quotes in it.
inline ZkContactExport zkGoogleExport()
{
    return {"Google Contacts",
            "First Name,Middle Name,Last Name,Organization Name,E-mail 1 - Label,E-mail 1 - Value,"
            "Address 1 - City,Notes\n"
            "Anna,,M\xc3\xbcller,\"M\xc3\xbcller & S\xc3\xb6hne, KG\",* Work,anna@example.org,"
            "K\xc3\xb6ln,\"Erste Zeile\nzweite \"\"Zeile\"\"\"\n"
            "Ben,,Schmidt,,* Home,ben@example.org,Bonn,\n",
            true, 1, 3, 4, 7, 6, 8,
            "Anna", "M\xc3\xbcller", "M\xc3\xbcller & S\xc3\xb6hne, KG", "K\xc3\xb6ln",
            "anna@example.org", "Erste Zeile\nzweite \"Zeile\"", 2};
}

// Every field in double quotes, CR LF, Windows-1252 ("\xfc" is ü, "\x80" is €).
inline ZkContactExport zkOutlookEnglishExport()
{
    return {"Outlook (English)",
            "\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Suffix\",\"Company\","
            "\"Department\",\"Job Title\",\"Business Street\",\"Business City\","
            "\"Business Postal Code\",\"E-mail Address\",\"Notes\"\r\n"
            "\"Mr.\",\"J\xfcrgen\",\"\",\"Meier\",\"\",\"Meier, J\xfcrgen & Co\",\"\",\"\","
            "\"Hauptstr. 1\",\"Bonn\",\"53111\",\"jm@example.org\",\"Kunde seit 2019\r\n"
            "Preis: 80 \x80\"\r\n"
            "\"\",\"Lisa\",\"\",\"Lang\",\"\",\"\",\"\",\"\",\"\",\"Essen\",\"\",\"\",\"\"\r\n",
            true, 2, 4, 6, 10, 12, 13,
            "J\xc3\xbcrgen", "Meier", "Meier, J\xc3\xbcrgen & Co", "Bonn", "jm@example.org",
            "Kunde seit 2019\nPreis: 80 \xe2\x82\xac", 2};
}

// The German program: German names, also in the header, the same quoting, Windows-1252.
inline ZkContactExport zkOutlookGermanExport()
{
    return {"Outlook (deutsch)",
            "\"Anrede\",\"Vorname\",\"Weitere Vornamen\",\"Nachname\",\"Suffix\",\"Firma\","
            "\"Abteilung\",\"Position\",\"Stra\xdf" "e gesch\xe4" "ftlich\",\"Ort gesch\xe4" "ftlich\","
            "\"Postleitzahl gesch\xe4" "ftlich\",\"E-Mail-Adresse\",\"Notizen\"\r\n"
            "\"Frau\",\"Gr\xe9ta\",\"\",\"Wei\xdf\",\"\",\"B\xfc" "ro \"\"Nord\"\"\",\"\",\"\","
            "\"Ring 2\",\"M\xfcnchen\",\"80331\",\"gw@example.org\",\"\"\r\n",
            true, 2, 4, 6, 10, 12, 13,
            "Gr\xc3\xa9ta", "Wei\xc3\x9f", "B\xc3\xbcro \"Nord\"", "M\xc3\xbcnchen", "gw@example.org",
            "", 1};
}

// Comma-separated UTF-8 with CR LF; every line, the header too, ends with a comma.
inline ZkContactExport zkThunderbirdExport()
{
    return {"Thunderbird",
            "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,"
            "Work Phone,Home Phone,Work City,Organization,Notes,\r\n"
            "Eva,Sch\xc3\xb6n,Eva Sch\xc3\xb6n,,eva@example.org,,0228 123,,Bonn,\"Sch\xc3\xb6n, Eva\","
            "\"zwei\r\nZeilen\",\r\n"
            "Tom,Berg,Tom Berg,,tom@example.org,,,,Kiel,,,\r\n",
            true, 1, 2, 10, 9, 5, 11,
            "Eva", "Sch\xc3\xb6n", "Sch\xc3\xb6n, Eva", "Bonn", "eva@example.org", "zwei\nZeilen", 2};
}

// A German spreadsheet: semicolons, Windows-1252, a byte-order-less file with "€".
inline ZkContactExport zkSpreadsheetExport()
{
    return {"spreadsheet",
            "Vorname;Name;Firma;Ort;E-Mail;Bemerkung\r\n"
            "Karl;B\xe4r;\"B\xe4r; S\xf6hne\";D\xfcren;kb@example.org;Rabatt 5 \x80\r\n"
            ";;;;;\r\n",
            false, 1, 2, 3, 4, 5, 6,
            "Karl", "B\xc3\xa4r", "B\xc3\xa4r; S\xc3\xb6hne", "D\xc3\xbcren", "kb@example.org",
            "Rabatt 5 \xe2\x82\xac", 1};
}

inline std::vector<ZkContactExport> zkContactExports()
{
    return {zkGoogleExport(), zkOutlookEnglishExport(), zkOutlookGermanExport(),
            zkThunderbirdExport(), zkSpreadsheetExport()};
}

// Map entry k for target k ("Markierung", then the field table): nothing assigned.
inline void zkEmptyMap(short* map)
{
    for (int k = 0; k < agdImportMapSize; ++k)
        map[k] = 0;
    for (int k = 0; k < 19; ++k)
        map[k] = (short)((k + 2) * 100);
}

// Target of field `field` of the field table (Firma 1, Vorname 4, Name 5, Ort 9,
// E-Mail 11, sonst 17).
inline void zkAssign(short* map, int field, int source)
{
    map[field + 1] = (short)((field + 3) * 100 + source);
}

#endif
