#ifndef ZK_TESTS_SUPPORT_AWKWARD_ADDRESSES_H
#define ZK_TESTS_SUPPORT_AWKWARD_ADDRESSES_H
// Addresses whose texts other formats find hard to carry: umlauts, quotes, separators of
// every kind, backslashes, line breaks, blanks at either end, empty fields, characters
// beyond the Basic Multilingual Plane and long texts of multi-byte characters.
#include "address/data/address_fields.h"

#include <wx/string.h>

#include <vector>

struct ZkAwkwardAddress
{
    std::vector<wxString> cells;   // from "Ref.Nr." on; missing ones empty
    long data;                     // the row's reference number
};

inline std::vector<ZkAwkwardAddress> zkAwkwardAddresses()
{
    std::vector<wxString> full;
    for (int c = 0; c < agdAddressColumns; ++c)
        full.push_back(wxString::FromUTF8("\xc3\x84rger \"zitiert\"; Komma, Schr\xc3\xa4g\\strich ") +
                       wxString::Format("%d", c));
    full[0] = "ARN0000000042";
    full[19] = wxString::FromUTF8("Zeile 1\nZeile 2\n\nnach Leerzeile; \xe2\x82\xac \xf0\x9f\x98\x80");
    wxString folds;
    for (int i = 0; i < 50; ++i)
        folds += wxString::FromUTF8("\xc3\xa4\xe2\x82\xac");   // 2- and 3-byte sequences across every fold
    std::vector<ZkAwkwardAddress> rows = {
        {full, 42},
        {{"ARN0000000001"}, 1},                                                        // every field empty
        {{"ARN0000000002", "M", " ", "", "", "", "", "", "", "12a"}, 2},               // number, no street; blank type
        {{"ARN0000000003", "", "Kunde", "", "", "", "", "", "Am Markt", ""}, 3},        // street, no number
        {{"ARN0000000004", "", "", "", "", "", "", "", "Weg 5", "5"}, 4},               // street that ends in the number
        {{"ARN0000000005", "", "Firma", wxString::FromUTF8("M\xc3\xbcller & S\xc3\xb6hne"), "Einkauf; Lager"}, 5},
        {{"ARN0000000006", "", "", "", "", "Frau", "", "", "  Hof  ", " 7 "}, 6},        // blanks kept
        {{"ARN0000000007", "", "", folds, "", "", folds, folds, "", "", "", "", "", "", "", "", "", "", "", folds}, 7},
    };
    for (ZkAwkwardAddress& r : rows)
        r.cells.resize(agdAddressColumns);
    return rows;
}

#endif
