/*
 * Opens the shared entry dialog, titled for a change when the values hold more than start and end.
 */
#include "appointments/ui/slot_entry_dialog.h"

agdFDial::agdFDial(wxWindow* parent, wxArrayString* vals)
    : agdTDialBase(parent, wxEmptyString, wxSize(610, 420), vals, vals ? vals->GetCount() : 0)
{
    const bool change = vals && vals->GetCount() > 2;
    SetTitle(change ? wxString(L"Termin \u00e4ndern") : wxString("Termin eingeben"));
}
