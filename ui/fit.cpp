#include "ui/fit.h"

#include <wx/button.h>
#include <wx/window.h>

void agdFitWidth(wxWindow* control)
{
    const wxSize given = control->GetSize();
    control->SetMinSize(wxDefaultSize);
    control->InvalidateBestSize();
    const wxSize best = control->GetBestSize();
    control->SetMinSize(wxSize(wxMax(given.x, best.x), -1));
}

void agdFitAtLeast(wxWindow* dialog, const wxSize& given)
{
    dialog->Fit();
    const wxSize fitted = dialog->GetSize();
    dialog->SetSize(wxSize(wxMax(given.x, fitted.x), wxMax(given.y, fitted.y)));
}

wxButton* agdFitButton(wxWindow* parent, int id, const wxString& label, int width)
{
    wxButton* b = new wxButton(parent, id, label, wxDefaultPosition, wxSize(width, -1),
                               wxBU_EXACTFIT);
    // Exact fit also makes the button lower; it keeps the usual height.
    const int need = b->GetBestSize().x;
    b->SetInitialSize(wxSize(need > width ? need : width, wxButton::GetDefaultSize(parent).y));
    return b;
}
