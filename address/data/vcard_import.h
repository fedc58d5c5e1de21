// agdVcardImport: a vCard file read into a plan (which cards are new, which are already in
// the address book unchanged, which would change an address), then applied to the rows.
#ifndef ZK_ADDRESS_DATA_VCARD_IMPORT_H
#define ZK_ADDRESS_DATA_VCARD_IMPORT_H

#include "address/data/vcard_card.h"
#include "base/result.h"

#include <wx/string.h>

#include <string>
#include <vector>

class agdRows;
class agdUidMap;
class agdTextDecoder;

// Reads vCard 2.1 (quoted-printable, CHARSET), 3.0 and 4.0, one or many cards. A card is
// matched to an address by its UID (through the UID file), else by having the same 18
// field texts; nothing changes until apply.
class agdVcardImport
{
public:
    enum Kind { New, Same, Changed };
    struct Item
    {
        agdVcardCard card;
        Kind kind = New;
        long row = -1;   // the matched row (Same, Changed)
    };
    // Cards read from one file at most; more are left out, and the summary says so.
    enum { cardLimit = 1000000 };

    // Reads the cards of a decoded text. Fails, with the German reason, when it holds none.
    agdResult read(agdTextDecoder& text);
    // The same for a file; also fails when it cannot be read.
    agdResult readFile(const wxString& file);

    // Sorts the cards into new / same / changed against `rows` and `uids`.
    void plan(const agdRows& rows, const agdUidMap& uids);
    long count(Kind kind) const;
    const std::vector<Item>& items() const { return cards; }
    // What the user is asked to confirm: how many are new, the same, changed, and what was
    // left out of the file.
    wxString summary(const wxString& fileName) const;
    // The name of each changed card ("Vorname Name", else "Firma"), in file order.
    std::vector<wxString> changedNames() const;
    // Changed cards whose entry in `replace` (one per changed card, in file order) is false
    // leave their address as it is.
    void keepChanged(const std::vector<bool>& replace);

    // Adds the new cards as rows (each with the next reference number, or the card's own
    // where it is free and made with the same prefix) and writes the changed ones into
    // their rows; the UIDs are kept in `uids` and written to its file first. Fails, with
    // nothing changed, when the UIDs cannot be written or the numbers would not fit after
    // the prefix. Done with the number of rows added or changed.
    agdResult apply(agdRows& rows, agdUidMap& uids, const wxString& prefix, int& maxrow);

    // The cards themselves (tests, the fuzz target).
    long incomplete() const { return cut; }
    bool truncated() const { return tooMany; }

private:
    std::vector<Item> cards;
    long cut = 0;          // cards that did not end before the file did
    bool tooMany = false;  // more than cardLimit cards
};

#endif
