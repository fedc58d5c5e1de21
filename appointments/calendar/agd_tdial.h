#ifndef AGD_TDIAL_H
#define AGD_TDIAL_H

#include "appointments/calendar/agd_tdialbase.h"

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
