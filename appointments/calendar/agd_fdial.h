#ifndef AGD_FDIAL_H
#define AGD_FDIAL_H

#include "appointments/calendar/agd_tdialbase.h"

// "Termin eingeben" for a free slot (the array holds start and end) or "Termin ändern"
// for a stored appointment (the array holds all its fields).
class agdFDial : public agdTDialBase
{
public:
    agdFDial(wxWindow* parent, wxArrayString* values);
};

#endif
