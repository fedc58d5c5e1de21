// agdVcardCard: one address as a vCard carries it: the 20 texts of an address row and the
// card's UID, kept compactly so that a file of many cards stays small in memory.
#ifndef ZK_ADDRESS_DATA_VCARD_CARD_H
#define ZK_ADDRESS_DATA_VCARD_CARD_H

#include "address/data/address_fields.h"

#include <string>

// Columns of an address row, as the card's texts are numbered.
enum agdVcardColumn
{
    agdVcRef = 0, agdVcMark, agdVcType, agdVcCompany, agdVcDepartment, agdVcSalutation,
    agdVcFirstName, agdVcName, agdVcStreet, agdVcHouseNumber, agdVcPostcode, agdVcCity,
    agdVcCountry, agdVcEmail, agdVcPhone, agdVcFax, agdVcMobile, agdVcTaxId, agdVcVatId,
    agdVcNote,
};

class agdVcardCard
{
public:
    // Texts as UTF-8, one per column of an address row.
    using Texts = std::string[agdAddressColumns];

    void pack(const Texts& texts);
    void unpack(Texts& texts) const;
    std::string text(int column) const;

    std::string uid;          // empty when the card has none
    bool ours = false;        // written by this program: its own properties are there
    bool operator==(const agdVcardCard& o) const { return packed == o.packed && uid == o.uid; }

private:
    // Each text preceded by its length (four bytes).
    std::string packed;
};

#endif
