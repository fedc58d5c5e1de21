/*
 * An empty panel for the "Termine" page; it only passes on its parent.
 */
#include "appointments/calendar/agd_tepan.h"

agdTePan::agdTePan(wxWindow* parent)
    : wxPanel(parent, wxID_ANY)
{
}
