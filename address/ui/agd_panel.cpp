/*
 * Constructs the "Adressen" page as an empty plain panel.
 */
#include "address/ui/agd_panel.h"

agdPanel::agdPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY)
{
}
