// agdCountDeletes: how many appointments a delete (agdTFile::delTeM) would remove, for the
// user to see before anything goes.
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_COUNT_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_COUNT_H

#include <wx/string.h>

class agdTFile;

// The number of lines that delTeM(key, all, sep) would delete from the program's own file:
// those of the nine-digit key `key`, with `all` also every earlier one, counted by the same
// comparison delTeM makes (so damaged lines count as they would go). -1 where delTeM would
// delete nothing or refuse: no data directory, no file, an unreadable file, a key of other
// length.
long agdCountDeletes(agdTFile& file, const wxString& key, bool all, char sep);

#endif
