// agdAEScl: the scrolled entry form with one row per address field.
#ifndef ZK_ADDRESS_UI_ENTRY_FORM_H
#define ZK_ADDRESS_UI_ENTRY_FORM_H

#include <wx/panel.h>
#include <wx/scrolwin.h>

class agdWBr;
struct agdExData;
class wxTextCtrl;

// Window ids of the entry form.
enum agdAESclId
{
    ID_AE_TYP = 405,       // button "Typ"
    ID_AE_REFNR = 407,     // "Ref.Nr."
    ID_AE_MARK = 408,      // "M."
    ID_AE_FIELD0 = 420,    // first field of the field table; field i has 420 + i
};

// A long telephone number as it is written (country code, area code, extension): the
// telephone fields of the form are wide enough to show it whole.
extern const wchar_t* const agdLongPhoneNumber;

// The scrolled entry form: one labelled text field per address field, plus the
// reference number and the mark next to "Typ".
class agdAEScl : public wxScrolled<wxPanel>
{
public:
    agdAEScl(wxPanel* parent, agdWBr* holder);

    // Shows the reference text of `n` in "Ref.Nr."; 0 means the next number to hand out.
    void setRefNr(long n);
    void setAdrStr(agdExData* record);
    // Copies all fields into the record holder; returns the number of address fields.
    int getAdress();
    // Puts the address (or, with `postal`, the postal block) on the clipboard.
    void copyAdr(bool postal);
    void getMail(wxString& out);

    void OnTyp(wxCommandEvent& event);

    wxTextCtrl* field(int id) const;

private:
    wxPanel* parent;
    int emailId = 0;
    agdWBr* holder;

    wxDECLARE_EVENT_TABLE();
};

#endif
