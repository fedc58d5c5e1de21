// agdTypDia: the dialog that picks the address type for "Typ".
#ifndef ZK_ADDRESS_UI_TYPE_DIALOG_H
#define ZK_ADDRESS_UI_TYPE_DIALOG_H

#include <wx/dialog.h>

class wxChoice;

// The address types offered for the field "Typ", ended by an empty text.
extern const wchar_t* const stTyLi[];

// "Typ": picks an address type.
class agdTypDia : public wxDialog
{
public:
    explicit agdTypDia(wxWindow* parent);

    // The chosen type text.
    wxString getSelString();
    wxChoice* typeChoice() const { return choice; }

private:
    wxChoice* choice;
    wxString selected;
};

#endif
