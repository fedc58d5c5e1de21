#ifndef ZK_TESTS_SUPPORT_WINDOW_HELPERS_H
#define ZK_TESTS_SUPPORT_WINDOW_HELPERS_H

// Driving windows from tests as a user would: through their own controls and events.
#include <wx/button.h>
#include <wx/window.h>

// Presses the button with `id` below `parent`: sends the button's own wxEVT_BUTTON
// (event object = the button) to the button's event handler, as a click does.
// Returns false when there is no such button.
inline bool zkPress(wxWindow* parent, int id)
{
    wxWindow* w = parent->FindWindow(id);
    wxButton* button = dynamic_cast<wxButton*>(w);
    if (!button)
        return false;
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(ev);
    return true;
}

#endif
