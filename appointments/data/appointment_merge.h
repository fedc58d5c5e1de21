// agdTMerge: many appointments written into "Termine.csv" in one rewrite (an import).
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_MERGE_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_MERGE_H

#include "base/result.h"
#include "base/safe_write.h"

#include <wx/arrstr.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

class agdTFile;

struct agdTMergeRecord
{
    std::string key;        // the sort key of fields[0]
    wxArrayString fields;   // the eleven fields
};

// A record that the caller keeps in a form of its own: its start is checked before anything
// is written, its text asked for when it is written, so that many records need not all be
// held as strings of the toolkit at once.
struct agdTMergeRef
{
    const std::string* key;
    wxString start;                                   // the first field
    std::function<void(std::string& out)> text;       // appends the fields as the file stores them
};

// Removes every appointment whose key is in `dropKeys`, and puts each record of `add` at
// its place, behind the appointments that stay at its minute (records of one minute in
// the order given); other lines stay as they are. One rewrite, streamed through the
// updates' rewrite step (the old file kept as ".bak"; refused when another program wrote
// the file meanwhile): done with the number of records added, or failed with the German
// reason and the file as it was. A record whose start the file cannot store fails
// the whole merge before anything is written. Nothing to do: a quiet refusal. `beside`:
// files that go in place with the appointment file (see agdTFile::rewrite).
agdResult agdTMerge(agdTFile* file, const std::vector<agdTMergeRecord>& add,
                    const std::set<std::string>& dropKeys);
agdResult agdTMerge(agdTFile* file, const std::vector<agdTMergeRef>& add, const std::set<std::string>& dropKeys,
                    const agdSafeCompanions& beside = nullptr);

#endif
