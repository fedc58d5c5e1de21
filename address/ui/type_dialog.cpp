/*
 * A small modal dialog that offers the address types of stTyLi in a drop-down, starting on the
 * first one, and hands back the chosen text after the dialog closes.
 */
#include "address/ui/type_dialog.h"

#include "ui/fit.h"
#include "ui/colours.h"
#include "ui/dialog_buttons.h"

#include <wx/choice.h>
#include <wx/sizer.h>

const wchar_t* const stTyLi[] = {
    L"Kunde", L"Lieferant", L"Firma", L"Dienstleister", L"Mitarbeiter", L"extern", L"sonst", L" ", L"",
};

agdTypDia::agdTypDia(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Typ", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    SetBackgroundColour(agdTypeDialogColour);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(10);
    choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(90, -1));
    // The loop stops at the first entry whose first character is zero, the closing L"". L" " is
    // still appended, as a choice that looks blank.
    for (int i = 0; stTyLi[i][0]; ++i)
        choice->Append(stTyLi[i]);
    choice->SetSelection(0);
    sizer->Add(choice, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddSpacer(10);
    sizer->AddSpacer(10);
    agdAddOkCancelRow(this, sizer, 60, 10);
    SetSizer(sizer);
    // At least the drawn size; larger where the toolkit's fonts need it.
    agdFitAtLeast(this, wxSize(150, 120));
    agdFitTitle(this);
}

wxString agdTypDia::getSelString()
{
    // The text is also kept in `selected`, so it outlives a later change of the choice.
    selected = choice->GetStringSelection();
    return selected;
}
