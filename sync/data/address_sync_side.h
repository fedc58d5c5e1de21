// agdASyncSide: the address book as the sync sees it: every address an address card of its
// own under its lasting UID (the UID file beside the address file).
#ifndef ZK_SYNC_DATA_ADDRESS_SYNC_SIDE_H
#define ZK_SYNC_DATA_ADDRESS_SYNC_SIDE_H

#include "sync/data/sync_side.h"

class agdAddressBook;

// The texts are the cards of the vCard export, what the server sends is read as the vCard
// import reads it. The reference number stays with its data directory: it is no part of
// the card that travels, and an address that arrives gets the next number, as a typed one
// does. The book works through the address file the program has open (agdAD->file).
class agdASyncSide : public agdSyncSide
{
public:
    explicit agdASyncSide(agdAddressBook* book);

    bool calendar() const override { return false; }
    agdResult records(std::map<std::string, std::string>& out) override;
    std::string stored(const std::string& serverText, wxString& why) override;
    // The book is marked changed and saved as the program saves it; if that fails, the UID
    // file and the rows are as before. Both records() and apply() refuse a book with unsaved
    // edits: the sync neither sends nor saves what the user has not saved.
    agdResult apply(const std::map<std::string, std::string>& put,
                    const std::vector<std::string>& drop) override;
    std::vector<std::pair<wxString, wxString>> fields(const std::string& text) override;
    std::string withFields(const std::string& text, const std::vector<wxString>& values) override;

private:
    agdAddressBook* book;
};

#endif
