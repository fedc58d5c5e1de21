// agdColCmb: the choice of one of the address list's columns.
#ifndef ZK_ADDRESS_UI_COLUMN_CHOICE_H
#define ZK_ADDRESS_UI_COLUMN_CHOICE_H

#include <wx/choice.h>

// Choice of the address list's columns: "Ref.Nr.", "Markierung", then the 18 field
// labels, so that the selection is the list's column index.
class agdColCmb : public wxChoice
{
public:
    agdColCmb(wxWindow* parent, int id, wxSize size, int selection);
};

#endif
