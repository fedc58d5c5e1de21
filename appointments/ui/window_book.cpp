#include "appointments/ui/window_book.h"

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

wxPanel* agdBook::selwin(swin which)
{
    const int slot = slotOf(which);
    if (slot < 0 || !slots[slot])
        return nullptr;
    const int page = FindPage(slots[slot]);
    if (page == wxNOT_FOUND)
        return nullptr;
    ChangeSelection(page);
    return slots[slot];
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
    for (wxPanel* win : slots)
        if (agdDateTarget* target = dynamic_cast<agdDateTarget*>(win))
            target->reloadData();
}
