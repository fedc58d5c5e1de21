/*
 * Builds the modal dialog that asks for a list column and a text and, when `replace` is set, a
 * second text for the replacement. The caller reads the choices back after ShowModal through
 * getFillString and getRepString. The replacement field is only created in the replace variant, so
 * for a plain fill dialog `rep` stays null and getRepString hands back an empty string.
 */
#include "address/ui/fill_column_dialog.h"

#include "address/ui/column_choice.h"
#include "ui/fit.h"
#include "ui/colours.h"
#include "ui/dialog_buttons.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

enum { ID_DIALCOL = 366, ID_DIALTEXT = 367 };

agdDial::agdDial(wxWindow* parent, short column, bool replace)
    : wxDialog(parent, wxID_ANY,
               replace ? L" Text in Spalte \u00e4ndern" : L" Spalte mit Text  f\u00fcllen",
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    SetBackgroundColour(agdFillDialogColour);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(10);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    col = new agdColCmb(this, ID_DIALCOL, wxSize(90, -1), column);
    row->Add(col);
    row->AddSpacer(16);
    // The text starts out as "M"; getFillString returns whatever the field holds, trailing blanks
    // included.
    text = new wxTextCtrl(this, ID_DIALTEXT, "M", wxDefaultPosition, wxSize(90, -1));
    row->Add(text);
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
    if (replace) {
        sizer->Add(new wxStaticText(this, wxID_ANY, "     Neuer Text:"), 0, wxALIGN_LEFT);
        rep = new wxTextCtrl(this, ID_DIALTEXT, wxEmptyString, wxDefaultPosition, wxSize(190, -1));
        sizer->Add(rep, 0, wxALIGN_CENTER_HORIZONTAL);
    }
    sizer->AddSpacer(20);
    agdAddOkCancelRow(this, sizer, 60);
    SetSizer(sizer);
    // At least the drawn size; larger where the toolkit's fonts need it.
    agdFitAtLeast(this, wxSize(230, replace ? 160 : 110));
    agdFitTitle(this);
}

int agdDial::getFillString(wxString& out) const
{
    out = text->GetValue();
    return col->GetSelection();
}

void agdDial::getRepString(wxString& out) const
{
    out = rep ? rep->GetValue() : wxString();
}
