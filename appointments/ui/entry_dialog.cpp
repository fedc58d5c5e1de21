/*
 * Opens the entry dialog, prefilled from values only for a change.
 */
#include "appointments/ui/entry_dialog.h"

agdTDial::agdTDial(wxWindow* parent, wxArrayString* vals, bool chg)
    : agdTDialBase(parent, L"Termin eingeben /\u00e4ndern", wxSize(610, 420), vals,
                   chg && vals ? vals->GetCount() : 0),
      change(chg)
{
}
