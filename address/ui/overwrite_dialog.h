// agdSCDia: "Adresse einfügen", overwrite the address of that number or make a new one.
#ifndef ZK_ADDRESS_UI_OVERWRITE_DIALOG_H
#define ZK_ADDRESS_UI_OVERWRITE_DIALOG_H

#include <wx/dialog.h>

class wxRadioButton;

// "Adresse einfügen": an address whose reference number is already in the list either
// overwrites that row or is added as a new address.
class agdSCDia : public wxDialog
{
public:
    explicit agdSCDia(wxWindow* parent);

    // True when "   überschreiben" is chosen ("   neu anlegen" is the default).
    bool getOverWrite() const;

    wxRadioButton* overButton() const { return over; }
    wxRadioButton* newButton() const { return neu; }

private:
    wxRadioButton* over;
    wxRadioButton* neu;
};

#endif
