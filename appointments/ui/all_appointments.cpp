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

wxBEGIN_EVENT_TABLE(agdAlWin, wxPanel)
    EVT_BUTTON(agdAlWin::ID_DEL, agdAlWin::OnDel)
wxEND_EVENT_TABLE()

agdAlLi::agdAlLi(wxPanel* par, int id)
    : agdTLazyList(par, id, wxSize(800, -1)), parent(par)
{
    agdAddTColumns(this, 10);
}

// Rows of another directory must not stay: "löschen" on one of them would delete in this
// directory's file.
int agdAlLi::loadAll()
{
    rows.clear();
    int n = 0;
    // Rows for more than a screen, also of a tall window.
    const long first = wxMax(4L * GetCountPerPage(), 200L);
    if (tF && tF->file && !tF->file->getDB().empty())
        n = tF->file->readCSVFile(wxString(), &rows, true, ';', first);
    // Also forgets the selection, which belonged to the rows that are gone.
    DeleteAllItems();
    SetItemCount(rows.count());
    Refresh();
    filled();
    return n;
}

wxString agdAlLi::OnGetItemText(long item, long column) const
{
    return rows.cell(item, (int)column);
}

long agdAlLi::selected() const
{
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row >= 0 && row < rows.count() ? row : -1;
}

bool agdAlLi::getSelT(wxString& out)
{
    const long row = selected();
    if (row < 0)
        return false;
    out = rows.cell(row, 0);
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
        list->readAgain();
}

void agdAlWin::OnDel(wxCommandEvent&)
{
    agdDeleteInList(this, {vonPicker}, [this](wxString& start) { return list->getSelT(start); },
                    nullptr, [this] { list->readAgain(); });
}
