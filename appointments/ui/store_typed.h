// agdStoreRequest, agdMayStore, agdStoreAppointment: the one way every appointment window
// stores a typed appointment, and agdShowWriteFailed for what went wrong.
#ifndef ZK_APPOINTMENTS_UI_STORE_TYPED_H
#define ZK_APPOINTMENTS_UI_STORE_TYPED_H

#include <wx/arrstr.h>
#include <wx/string.h>

class agdResult;
class agdTFile;

// An appointment on its way from an entry dialog into the file.
struct agdStoreRequest
{
    wxArrayString record;   // the typed fields, start first
    bool change = false;    // a stored appointment is being changed
    wxString oldKey;        // for a change: the sort key it was stored under
    wxArrayString old;      // for a change: its fields as stored
    wxArrayString lost;     // set by agdMayStore: appointments of the minute the user gave up
};

// Asked before an entry dialog opens: without a data directory nothing typed could be
// stored, and the user is told so before typing it (false).
bool agdCanStoreAppointments(agdTFile* file);

// Everything that must be settled while the dialog is still open: a start the file can
// store, and the user's word before other appointments of the minute are replaced.
// false: nothing may be stored, and the user goes back to what was typed.
bool agdMayStore(agdTFile* file, agdStoreRequest& request);

enum class agdStored
{
    no,           // the file is as it was; the user has been told why
    yes,          // stored, and for a change the old one is gone
    oldKept       // stored under the new time, but the old one could not be deleted (told)
};

// Writes the appointment agdMayStore allowed. Other appointments of the minute go in the
// same rewrite when the start stays; a new line goes in before the old one is deleted,
// so a failure on the way never loses the appointment.
agdStored agdStoreAppointment(agdTFile* file, const agdStoreRequest& request);

// Tells the user that the appointment file was left as it was, with the reason. The file
// refuses quietly only without a data directory, and that is said too.
void agdShowWriteFailed(const wxString& what, const agdResult& result);

#endif
