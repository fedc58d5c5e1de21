#include "address/ui/overwrite_dialog.h"

#include "ui/fit.h"
#include "ui/colours.h"
#include "ui/dialog_buttons.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

agdSCDia::agdSCDia(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Adresse einf\u00fcgen", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    SetBackgroundColour(agdOverwriteDialogColour);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(5);
    sizer->Add(new wxStaticText(this, wxID_ANY, "   Adresse mit Refnummer\n\texistiert schon."));
    sizer->AddSpacer(5);
    wxBoxSizer* radios = new wxBoxSizer(wxVERTICAL);
    over = new wxRadioButton(this, wxID_ANY, L"   \u00fcberschreiben", wxDefaultPosition,
                             wxDefaultSize, wxRB_GROUP);
    neu = new wxRadioButton(this, wxID_ANY, "   neu anlegen");
    // Enter must not replace an address: the answer that loses nothing is the default.
    neu->SetValue(true);
    radios->Add(over);
    radios->Add(neu);
    sizer->Add(radios, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddSpacer(20);
    agdAddOkCancelRow(this, sizer, 60);
    SetSizer(sizer);
    // At least the drawn size; larger where the toolkit's fonts need it.
    agdFitAtLeast(this, wxSize(220, 210));
    agdFitTitle(this);
}

bool agdSCDia::getOverWrite() const
{
    return over->GetValue();
}
