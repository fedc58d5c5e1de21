#include "address/ui/type_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>

const wchar_t* const stTyLi[] = {
    L"Kunde", L"Lieferant", L"Firma", L"Dienstleister", L"Mitarbeiter", L"extern", L"sonst", L" ", L"",
};

agdTypDia::agdTypDia(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Typ", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    SetSize(150, 120);
    SetBackgroundColour(*wxBLUE);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(10);
    choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(90, -1));
    for (int i = 0; stTyLi[i][0]; ++i)
        choice->Append(stTyLi[i]);
    choice->SetSelection(0);
    sizer->Add(choice, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddSpacer(10);
    sizer->AddSpacer(10);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Ok", wxDefaultPosition, wxSize(60, -1)));
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Abbruch", wxDefaultPosition, wxSize(60, -1)));
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(sizer);
    Layout();
}

wxString agdTypDia::getSelString()
{
    selected = choice->GetStringSelection();
    return selected;
}
