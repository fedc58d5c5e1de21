#include "ui/fit.h"

#include <wx/button.h>
#include <wx/event.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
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
    // The client area never gets smaller than the controls need: the window manager's frame
    // comes on top of it, whenever the toolkit learns its size.
    if (dialog->GetSizer())
        dialog->SetMinClientSize(dialog->GetSizer()->GetMinSize());
    dialog->Fit();
    const wxSize fitted = dialog->GetSize();
    dialog->SetSize(wxSize(wxMax(given.x, fitted.x), wxMax(given.y, fitted.y)));
    // GTK measures text fields anew once they are on screen, often a few pixels taller:
    // then the controls get the room they now need.
    dialog->Bind(wxEVT_SHOW, [dialog](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || !dialog->GetSizer())
            return;
        dialog->CallAfter([dialog] {
            const wxSize need = dialog->GetSizer()->GetMinSize();
            const wxSize have = dialog->GetClientSize();
            dialog->SetMinClientSize(need);
            if (need.x > have.x || need.y > have.y) {
                dialog->SetClientSize(wxMax(need.x, have.x), wxMax(need.y, have.y));
                dialog->Layout();
            }
        });
    });
}

int agdTitleBarWidth(const wxWindow* win, const wxString& title)
{
    // Window managers draw titles bold, in a font no larger than the controls' as a rule;
    // the frame's icon, its buttons and their padding take about 120 pixels.
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    int width = 0, height = 0;
    win->GetTextExtent(title, &width, &height, nullptr, nullptr, &font);
    return width + 120;
}

void agdFitTitle(wxTopLevelWindow* dialog)
{
    const int need = agdTitleBarWidth(dialog, dialog->GetTitle());
    const wxSize have = dialog->GetSize();
    if (have.x < need)
        dialog->SetSize(wxSize(need, have.y));
    dialog->SetMinSize(wxSize(wxMax(need, dialog->GetMinSize().x), dialog->GetMinSize().y));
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

// Every list or grid below `win` that has no least size of its own gets a small one.
static void stLetListsShrink(wxWindow* win)
{
    for (wxWindow* child : win->GetChildren()) {
        const bool rows = dynamic_cast<wxListCtrl*>(child) != nullptr ||
                          dynamic_cast<wxScrollHelperBase*>(child) != nullptr;
        if (rows && child->GetMinSize() == wxDefaultSize)
            child->SetMinSize(wxSize(120, 80));
        if (!rows)
            stLetListsShrink(child);
    }
}

void agdScrollWhenSmall(wxScrolledWindow* page)
{
    stLetListsShrink(page);
    page->SetScrollRate(10, 10);
    page->FitInside();
}
