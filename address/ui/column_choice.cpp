/*
 * Fills a choice with the address list's column names in list order, so the selection index is the
 * column index.
 */
#include "address/ui/column_choice.h"

#include "address/data/address_fields.h"
#include "ui/fit.h"

agdColCmb::agdColCmb(wxWindow* parent, int id, wxSize size, int selection)
    : wxChoice(parent, id, wxDefaultPosition, size, 0, nullptr, 0)
{
    Append("Ref.Nr.");
    Append("Markierung");
    for (const agdLiob* f = stLiob; f->label[0]; ++f)
        Append(f->label);
    // A selection outside the entries leaves nothing selected.
    if (selection >= 0 && selection < (int)GetCount())
        SetSelection(selection);
    // "Markierung" and the longest field name stay whole.
    agdFitWidth(this);
}
