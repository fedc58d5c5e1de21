// agdTDial: "Termin eingeben /ändern", the entry dialog of the day list.
#ifndef ZK_APPOINTMENTS_UI_ENTRY_DIALOG_H
#define ZK_APPOINTMENTS_UI_ENTRY_DIALOG_H

#include "appointments/ui/entry_dialog_base.h"

// "Termin eingeben /ändern", opened from the day list: empty for a new appointment,
// filled with the selected one for a change.
class agdTDial : public agdTDialBase
{
public:
    // With `change` the array must hold one text per column.
    agdTDial(wxWindow* parent, wxArrayString* values, bool change);

private:
    bool change;
};

#endif
