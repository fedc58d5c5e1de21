#include "appointments/ui/lazy_row_list.h"

#include "ui/colours.h"

#include <wx/time.h>

wxBEGIN_EVENT_TABLE(agdTLazyList, wxListView)
    EVT_IDLE    (agdTLazyList::OnIdle)
    // The rows' window hands its keys to the list first.
    EVT_KEY_DOWN(agdTLazyList::OnKey)
wxEND_EVENT_TABLE()

agdTLazyList::agdTLazyList(wxWindow* parent, int id, const wxSize& size)
    : wxListView(parent, id, wxDefaultPosition, size, wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL,
                 wxDefaultValidator, "listCtrl")
{
    SetBackgroundColour(agdListColour);
}

void agdTLazyList::reach(long row)
{
    rows.reach(row);
    const long before = GetItemCount();
    grow();
    // The control lays out the rows it gained before a key moves in them (a move to a row
    // it does not know of yet would stop where its rows ended); asking it to show a row
    // that is on screen does that and scrolls nothing.
    if (GetItemCount() != before && GetItemCount() > 0)
        EnsureVisible(wxMax(GetTopItem(), 0L));
}

void agdTLazyList::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!rows.indexing()) {
        grow();   // rows that a change or a count took at once
        return;
    }
    // Lines of a file that another program changed in place are not taken as rows.
    if (rows.fileChanged()) {
        readAgain();
        event.RequestMore();
        return;
    }
    // A step costs a few milliseconds: input in between is answered at once. The control
    // draws itself anew for each new row count, so it learns of the new rows a few times a
    // second and once at the end, not after every step.
    const bool more = rows.indexMore((size_t)4 << 20);
    if (more)
        event.RequestMore();
    const wxLongLong now = wxGetLocalTimeMillis();
    if (!more || now - grown >= 250) {
        grown = now;
        grow();
    }
}

void agdTLazyList::OnKey(wxKeyEvent& event)
{
    // The last row, not the last of the rows indexed so far.
    if (event.GetKeyCode() == WXK_END || event.GetKeyCode() == WXK_NUMPAD_END) {
        if (rows.fileChanged()) {
            const long focused = GetFocusedItem();
            readAgain();
            // The key moves from the row the user was on, which the reading forgot.
            if (focused >= 0 && GetItemCount() > 0)
                Focus(wxMin(focused, GetItemCount() - 1));
        }
        reach(-1);
    }
    event.Skip();
}

void agdTLazyList::readAgain()
{
    const long top = GetTopItem();
    fill();
    reach(top + GetCountPerPage() - 1);
    if (GetItemCount() > 0)
        EnsureVisible(wxMin(top + GetCountPerPage() - 1, GetItemCount() - 1));
}

void agdTLazyList::grow()
{
    if (GetItemCount() != rows.count())
        SetItemCount(rows.count());
}

void agdTLazyList::filled()
{
    grown = wxGetLocalTimeMillis();
}
