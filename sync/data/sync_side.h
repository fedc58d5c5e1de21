// agdSyncSide: one of the program's files (the appointments, the address book) as the sync
// sees it: records by UID, each in the server's format (an iCalendar or a vCard text).
#ifndef ZK_SYNC_DATA_SYNC_SIDE_H
#define ZK_SYNC_DATA_SYNC_SIDE_H

#include "base/result.h"

#include <map>
#include <string>
#include <vector>
#include <wx/string.h>

class agdSyncSide
{
public:
    virtual ~agdSyncSide() = default;

    // Calendar entries (iCalendar) or address cards (vCard).
    virtual bool calendar() const = 0;
    // Every record by its UID. The same record must give the same text every time: the sync
    // finds a local change by comparing the text with the one of the last sync.
    virtual agdResult records(std::map<std::string, std::string>& out) = 0;
    // The text that records() would give for `serverText` once it is stored here; empty when
    // this side cannot take it, with `why` in German.
    virtual std::string stored(const std::string& serverText, wxString& why) = 0;
    // Stores every text of `put` (by UID; a record of that UID is replaced) and deletes the
    // records of `drop`, in one rewrite of the file: all of it or, on failure, nothing.
    virtual agdResult apply(const std::map<std::string, std::string>& put,
                            const std::vector<std::string>& drop) = 0;

    // A short text that changes whenever records() could give something else (for a file:
    // where it lies on disk, its size and time of writing); empty when the side cannot tell,
    // and then every sync reads every record.
    virtual std::string version() { return ""; }

    // The fields of a record's text as the user reads them: label and value, in the order
    // of the record file; empty when the text stands for no record here.
    virtual std::vector<std::pair<wxString, wxString>> fields(const std::string& text)
    {
        (void)text;
        return {};
    }
    // The text with its fields' values replaced by `values` (in the order of fields()).
    virtual std::string withFields(const std::string& text, const std::vector<wxString>& values)
    {
        (void)values;
        return text;
    }
};

#endif
