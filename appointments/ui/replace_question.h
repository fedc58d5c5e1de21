// agdMayTakeMinute: asks before an appointment replaces others of its minute.
#ifndef ZK_APPOINTMENTS_UI_REPLACE_QUESTION_H
#define ZK_APPOINTMENTS_UI_REPLACE_QUESTION_H

#include <wx/arrstr.h>
#include <wx/string.h>

// Asks whether to go on when agdTakenBy names any appointment ("Termin" dialog, Ja/Nein).
// Returns true when there is nothing to ask or the user agreed; `lost` receives the
// appointments named.
bool agdMayTakeMinute(const wxString& key, const wxString& oldKey, const wxArrayString& old,
                      wxArrayString* lost = nullptr);

#endif
