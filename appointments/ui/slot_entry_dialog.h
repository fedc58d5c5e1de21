// agdFDial: the entry dialog for a free slot or a listed appointment.
#ifndef ZK_APPOINTMENTS_UI_SLOT_ENTRY_DIALOG_H
#define ZK_APPOINTMENTS_UI_SLOT_ENTRY_DIALOG_H

#include "appointments/ui/entry_dialog_base.h"

// "Termin eingeben" for a free slot (the array holds start and end) or "Termin ändern"
// for a stored appointment (the array holds all its fields).
class agdFDial : public agdTDialBase
{
public:
    agdFDial(wxWindow* parent, wxArrayString* values);
};

#endif
