// agdVcardExport: addresses out as vCard 3.0 (UTF-8, CR LF, folded, escaped), one card per
// address, with a UID that stays the same from one export to the next.
#ifndef ZK_ADDRESS_DATA_VCARD_EXPORT_H
#define ZK_ADDRESS_DATA_VCARD_EXPORT_H

#include "address/data/vcard_card.h"
#include "base/result.h"

#include <wx/string.h>

#include <string>
#include <vector>

class agdRows;

class agdVcardExport
{
public:
    // Appends the card of one address: N, FN, ORG, ADR, TEL, EMAIL, NOTE and CATEGORIES for
    // what phones and other programs show, X-ZEITKONTOR-… for the texts that have no
    // property of their own (reference number, mark, house number, tax numbers), so that
    // reading the card gives back every text as it was.
    static void appendCard(std::string& out, const agdVcardCard::Texts& texts, const std::string& uid);
    // Writes the cards of the rows `which` of `rows` (row indexes) to `target`, replacing it
    // through the safe write; each card carries the UID `uidFile` has for its reference
    // text. New UIDs are kept in `uidFile` first: when that fails nothing is written, so no
    // card ever leaves with a UID the next export would not give it again (an address
    // without a reference text cannot be found again: its UID is new each time). Rows that
    // keep their cells as UTF-8 (agdUtf8Rows) are written from those bytes. Done with the
    // number of cards.
    static agdResult write(const wxString& target, const agdRows& rows, const std::vector<long>& which,
                           const wxString& uidFile);
};

#endif
