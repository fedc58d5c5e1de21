#include "appointments/ui/window_book.h"

#include "ui/fit.h"

#include <wx/panel.h>

agdBook::agdBook(wxWindow* parent)
    : wxSimplebook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxEmptyString)
{
}

int agdBook::slotOf(swin which)
{
    switch (which) {
    case swinTe: return 0;
    case swinFT: return 1;
    case swinWo: return 2;
    case swinAl: return 3;
    }
    return -1;
}

bool agdBook::AddSWin(wxPanel* win, wxString& text, swin which, bool select)
{
    const int slot = slotOf(which);
    if (slot < 0)
        return false;
    slots[slot] = win;
    return AddPage(win, text, select);
}

bool agdBook::AddSWinLater(std::function<wxPanel*(agdBook*)> make, const wxString& text, swin which)
{
    const int slot = slotOf(which);
    if (slot < 0)
        return false;
    makers[slot] = std::move(make);
    slots[slot] = new wxPanel(this, which);
    return AddPage(slots[slot], text, false);
}

wxPanel* agdBook::window(swin which)
{
    const int slot = slotOf(which);
    if (slot < 0 || !slots[slot])
        return nullptr;
    if (!makers[slot])
        return slots[slot];
    const int page = FindPage(slots[slot]);
    if (page == wxNOT_FOUND)
        return nullptr;
    // The maker is let go first: a window that asks for itself while it is built gets
    // the stand-in, not a second copy.
    const std::function<wxPanel*(agdBook*)> make = std::move(makers[slot]);
    makers[slot] = nullptr;
    const bool standInShown = GetSelection() == page;
    wxPanel* built = make(this);
    InsertPage(page, built, GetPageText(page), false);
    slots[slot] = built;
    DeletePage(page + 1);   // the stand-in
    if (standInShown)
        ChangeSelection(page);
    // Its lists and grids scroll their own rows, as those of the windows built with the page.
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(GetParent())) {
        agdScrollWhenSmall(scrolled);
        scrolled->Layout();
    }
    return built;
}

wxPanel* agdBook::selwin(swin which)
{
    wxPanel* win = window(which);
    if (!win)
        return nullptr;
    const int page = FindPage(win);
    if (page == wxNOT_FOUND)
        return nullptr;
    ChangeSelection(page);
    return win;
}

void agdBook::SetWinDate(swin which)
{
    wxPanel* win = selwin(which);
    if (!win)
        return;
    if (agdDateTarget* target = dynamic_cast<agdDateTarget*>(win))
        target->setAgdDate();
}

void agdBook::reloadAll()
{
    // A window not yet built reads the data directory then.
    for (wxPanel* win : slots)
        if (agdDateTarget* target = dynamic_cast<agdDateTarget*>(win))
            target->reloadData();
}
