#include "appointments/ui/all_appointments.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"
#include "appointments/ui/appointment_list.h"
#include "appointments/ui/date_limits.h"
#include "appointments/ui/date_range.h"
#include "appointments/ui/delete_dialog.h"
#include "appointments/ui/typed_date.h"
#include "ui/colours.h"
#include "ui/fit.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/time.h>

wxBEGIN_EVENT_TABLE(agdAlLi, wxListView)
    EVT_IDLE    (agdAlLi::OnIdle)
    // The rows' window hands its keys to the list first.
    EVT_KEY_DOWN(agdAlLi::OnKey)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(agdAlWin, wxPanel)
    EVT_BUTTON(agdAlWin::ID_DEL, agdAlWin::OnDel)
wxEND_EVENT_TABLE()

agdAlLi::agdAlLi(wxPanel* par, int id)
    : wxListView(par, id, wxDefaultPosition, wxSize(800, -1),
                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL, wxDefaultValidator, "listCtrl"),
      parent(par)
{
    SetBackgroundColour(agdListColour);
    agdAddTColumns(this, 10);
}

// Rows of another directory must not stay: "löschen" on one of them would delete in this
// directory's file.
int agdAlLi::loadAll()
{
    lines.clear();
    int n = 0;
    // Rows for more than a screen, also of a tall window.
    const long first = wxMax(4L * GetCountPerPage(), 200L);
    if (tF && tF->file && !tF->file->getDB().empty())
        n = tF->file->readCSVFile(wxString(), &lines, true, ';', first);
    // Also forgets the selection, which belonged to the rows that are gone.
    DeleteAllItems();
    SetItemCount(lines.count());
    Refresh();
    grown = wxGetLocalTimeMillis();
    return n;
}

void agdAlLi::grow()
{
    if (GetItemCount() != lines.count())
        SetItemCount(lines.count());
}

void agdAlLi::reach(long row)
{
    lines.reach(row);
    const long before = GetItemCount();
    grow();
    // The control lays out the rows it gained before a key moves in them (a move to a row
    // it does not know of yet would stop where its rows ended); asking it to show a row
    // that is on screen does that and scrolls nothing.
    if (GetItemCount() != before && GetItemCount() > 0)
        EnsureVisible(wxMax(GetTopItem(), 0L));
}

void agdAlLi::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!lines.indexing())
        return;
    // A step costs a few milliseconds: input in between is answered at once. The control
    // draws itself anew for each new row count, so it learns of the new rows a few times a
    // second and once at the end, not after every step.
    const bool more = lines.indexMore((size_t)4 << 20);
    if (more)
        event.RequestMore();
    const wxLongLong now = wxGetLocalTimeMillis();
    if (!more || now - grown >= 250) {
        grown = now;
        grow();
    }
}

void agdAlLi::OnKey(wxKeyEvent& event)
{
    // The end of the file, not the end of what is indexed so far.
    if (event.GetKeyCode() == WXK_END || event.GetKeyCode() == WXK_NUMPAD_END)
        reach(-1);
    event.Skip();
}

wxString agdAlLi::OnGetItemText(long item, long column) const
{
    return lines.cell(item, (int)column);
}

long agdAlLi::selected() const
{
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row >= 0 && row < lines.count() ? row : -1;
}

bool agdAlLi::getSelT(wxString& out)
{
    const long row = selected();
    if (row < 0)
        return false;
    out = lines.cell(row, 0);
    return true;
}

agdAlWin::agdAlWin(wxSimplebook* b, int id)
    : wxPanel(b, id), book(b)
{
    SetBackgroundColour(agdPanelColour);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(5);
    vonPicker = new wxDatePickerCtrl(this, ID_VON, agdClampTeDay(wxDateTime::Today()),
                                     wxDefaultPosition, wxSize(85, -1), wxDP_DEFAULT,
                                     wxDefaultValidator, "datectrl");
    agdLimitTeDays(vonPicker);
    agdFitWidth(vonPicker);
    row->Add(vonPicker);
    row->AddSpacer(10);
    row->Add(agdFitButton(this, ID_DEL, L"l\u00f6schen", 80));

    agdWatchTyping(vonPicker);

    list = new agdAlLi(this, ID_LIST);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(4);
    sizer->Add(row);
    sizer->AddSpacer(4);
    sizer->Add(list, 1, wxEXPAND);
    SetSizer(sizer);
}

void agdAlWin::setAgdDate()
{
    agdRangeToPickers(vonPicker, nullptr);
    list->loadAll();
    loaded = true;
}

void agdAlWin::reloadData()
{
    // Filled the first time the window is chosen; until then there is nothing to follow.
    if (loaded)
        reload();
}

void agdAlWin::reload()
{
    const long top = list->GetTopItem();
    list->loadAll();
    list->reach(top + list->GetCountPerPage() - 1);
    if (list->GetItemCount() > 0)
        list->EnsureVisible(wxMin(top + list->GetCountPerPage() - 1, list->GetItemCount() - 1));
}

void agdAlWin::OnDel(wxCommandEvent&)
{
    agdDeleteInList(this, {vonPicker}, [this](wxString& start) { return list->getSelT(start); },
                    nullptr, [this] { reload(); });
}
