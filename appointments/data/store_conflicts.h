// agdTakenBy: the appointments that storing under a start minute would replace.
#ifndef ZK_APPOINTMENTS_DATA_STORE_CONFLICTS_H
#define ZK_APPOINTMENTS_DATA_STORE_CONFLICTS_H

#include <wx/arrstr.h>
#include <wx/string.h>

// Storing an appointment under a start minute replaces the appointment stored there,
// and taking an appointment away from its minute removes every line of that minute.
// Before either happens to an appointment the user did not pick, he is asked.
//
// `key`: the minute the record is to be stored under. `oldKey` and `old`: the minute and
// the fields of the appointment being changed (both empty for a new one); that
// appointment itself does not count.
// Returns the appointments that the store would take away besides the changed one.
wxArrayString agdTakenBy(const wxString& key, const wxString& oldKey, const wxArrayString& old);

#endif
