#include "ui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

wxButton* agdAddOkCancelRow(wxWindow* dialog, wxSizer* sizer, int width, int gap, int okId)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxButton* ok = new wxButton(dialog, okId, "Ok", wxDefaultPosition, wxSize(width, -1));
    row->Add(ok);
    row->AddSpacer(gap);
    row->Add(new wxButton(dialog, wxID_CANCEL, "Abbruch", wxDefaultPosition, wxSize(width, -1)));
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
    ok->SetDefault();

    // Enter presses "Ok" whichever control has the focus: GTK alone would open a focused
    // choice's list, and the time picker swallows the key. A focused button is still
    // pressed itself, and a multi-line field keeps Enter as a line break. Escape needs
    // nothing here: the dialog finds "Abbruch" by its id.
    dialog->Bind(wxEVT_CHAR_HOOK, [ok](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        // The window the key went to; GTK's focus may lie on a part of it that has no
        // window of its own.
        wxObject* at = event.GetEventObject();
        // dynamic_cast, not wxDynamicCast: that one casts to the type before it checks it,
        // which is undefined for a window of another kind.
        const wxTextCtrl* text = dynamic_cast<const wxTextCtrl*>(at);
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() &&
            !dynamic_cast<const wxButton*>(at) && !(text && text->IsMultiLine()) && ok->IsEnabled()) {
            wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
            click.SetEventObject(ok);
            ok->GetEventHandler()->ProcessEvent(click);
            return;
        }
        event.Skip();
    });
    return ok;
}
