#include "ui/fit.h"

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
