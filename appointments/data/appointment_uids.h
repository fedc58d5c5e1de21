// agdTUids: the UIDs of the appointments ("Termine-UIDs.csv" beside "Termine.csv"), and how
// they follow a change or a delete.
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_UIDS_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_UIDS_H

#include "base/result.h"

#include <wx/string.h>

class agdTFile;

// An appointment's UID is kept under its key (the start minute). It is made at the first
// export or taken over at an import; until then an appointment has none, and the map
// file is not even there: the hooks below then change nothing.
namespace agdTUids
{
// The map file of the program's appointment file; empty without a data directory.
wxString fileOf(agdTFile* file);
// The appointment stored under `oldKey` moved to `newKey` ("ändern" to another time).
agdResult moved(agdTFile* file, const wxString& oldKey, const wxString& newKey);
// The appointments of `key` were deleted, with `all` also every earlier one.
agdResult deleted(agdTFile* file, const wxString& key, bool all);
}

#endif
