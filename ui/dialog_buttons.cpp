#include "ui/dialog_buttons.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

wxButton* agdAddOkCancelRow(wxWindow* dialog, wxSizer* sizer, int width, int gap, int okId)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxButton* ok = new wxButton(dialog, okId, "Ok", wxDefaultPosition, wxSize(width, -1));
    row->Add(ok);
    row->AddSpacer(gap);
    row->Add(new wxButton(dialog, wxID_CANCEL, "Abbruch", wxDefaultPosition, wxSize(width, -1)));
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
    ok->SetDefault();

    // Enter presses the default button ("Ok", unless the dialog made another one the
    // default) whichever control has the focus: GTK alone would open a focused choice's
    // list, and the time picker swallows the key. A focused button is still pressed
    // itself, and a multi-line field keeps Enter as a line break. Escape needs nothing
    // here: the dialog finds "Abbruch" by its id.
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog, ok](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        // The window the key went to; GTK's focus may lie on a part of it that has no
        // window of its own.
        wxObject* at = event.GetEventObject();
        // dynamic_cast, not wxDynamicCast: that one casts to the type before it checks it,
        // which is undefined for a window of another kind.
        const wxTextCtrl* text = dynamic_cast<const wxTextCtrl*>(at);
        wxButton* target = ok;
        if (wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(dialog))
            if (wxButton* chosen = dynamic_cast<wxButton*>(top->GetDefaultItem()))
                target = chosen;
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() &&
            !dynamic_cast<const wxButton*>(at) && !(text && text->IsMultiLine()) &&
            target->IsEnabled()) {
            wxCommandEvent click(wxEVT_BUTTON, target->GetId());
            click.SetEventObject(target);
            target->GetEventHandler()->ProcessEvent(click);
            return;
        }
        event.Skip();
    });
    agdCentreOnMainWhenShown(dialog);
    return ok;
}

wxPoint agdCentredOn(const wxRect& main, const wxSize& size, const wxRect& screen)
{
    wxPoint at(main.x + (main.width - size.x) / 2, main.y + (main.height - size.y) / 2);
    // Wholly on the screen where it fits there; its title bar never above the top.
    at.x = wxMax(screen.x, wxMin(at.x, screen.GetRight() + 1 - size.x));
    at.y = wxMax(screen.y, wxMin(at.y, screen.GetBottom() + 1 - size.y));
    return at;
}

void agdCentreOnMainWhenShown(wxWindow* dialog)
{
    // Each time it opens, not only the first: GTK places a dialog that is shown again
    // where the window manager last reported it, which is the screen's corner once the
    // window manager has placed it itself.
    auto centre = [dialog] {
        wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        if (!main || main == dialog || !main->IsShown()) {
            dialog->Centre();
            return;
        }
        const int n = wxDisplay::GetFromWindow(main);
        const wxRect screen = wxDisplay(n == wxNOT_FOUND ? 0u : (unsigned)n).GetClientArea();
        dialog->Move(agdCentredOn(main->GetScreenRect(), dialog->GetSize(), screen));
    };
    dialog->Bind(wxEVT_SHOW, [dialog, centre](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown())
            return;
        centre();
        // Once more when the window manager has framed it and the dialog has taken the
        // size its controls need.
        dialog->CallAfter(centre);
    });
}
