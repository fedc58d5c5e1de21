#ifndef ZK_UI_FIT_BUTTON_H
#define ZK_UI_FIT_BUTTON_H

#include <wx/button.h>

// A button of the given width, or wider where the toolkit's padding would otherwise
// hide its label (GTK themes need about 16 pixels beside the text).
inline wxButton* agdFitButton(wxWindow* parent, int id, const wxString& label, int width)
{
    wxButton* b = new wxButton(parent, id, label, wxDefaultPosition, wxSize(width, -1),
                               wxBU_EXACTFIT);
    // Exact fit also makes the button lower; it keeps the usual height.
    const int need = b->GetBestSize().x;
    b->SetInitialSize(wxSize(need > width ? need : width, wxButton::GetDefaultSize(parent).y));
    return b;
}

#endif
