#include "appointments/ui/appointment_list.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_context.h"

#include <wx/panel.h>

void agdAddTColumns(wxListView* list, int lastColumn)
{
    const agdTLiob* cols = tF ? tF->columns : stTLiob;
    // A start or end must show whole, also where the toolkit's font is wider than the
    // column widths of the table allow for.
    const int timeWidth = list->GetTextExtent("00.00.0000 00:00").x + 12;
    for (int i = 0; i <= lastColumn && !cols[i].name.empty(); ++i) {
        const int width = cols[i].kind == 3 ? wxMax((int)cols[i].width, timeWidth) : cols[i].width;
        list->AppendColumn(cols[i].name, wxLIST_FORMAT_LEFT, width);
    }
}

agdTeLi::agdTeLi(wxPanel* par, int lastColumn, int id)
    : agdTLazyList(par, id, wxDefaultSize), parent(par)
{
    agdAddTColumns(this, lastColumn);
    if (lastColumn > 10)
        SetSize(wxSize(1150, -1));
}

// The rows always show what the current data directory's file holds: nothing without a
// directory or a readable file. Rows of another directory must not stay, since "ändern"
// on one of them would write it into this directory's file.
int agdTeLi::loadList(wxString from, wxString to)
{
    shownFrom = from;
    shownTo = to;
    deleteAllRows();
    int n = 0;
    // Rows for more than a screen, also of a tall window.
    const long first = wxMax(4L * GetCountPerPage(), 200L);
    if (tF && tF->file && !tF->file->getDB().empty())
        n = tF->file->readTeLi(from, to, this, ';', first);
    // A range little longer than its first screen is taken whole: the list is drawn once.
    if (rows.indexing() && rows.bytesLeft() <= ((size_t)256 << 10)) {
        rows.reach(-1);
        n = (int)rows.count();
    }
    refresh();
    filled();
    return n;
}

int agdTeLi::loadFT(wxString from, wxString to)
{
    deleteAllRows();
    int n = 0;
    if (tF && tF->file && !tF->file->getDB().empty())
        n = tF->file->readTFLi(from, to, this, ';');
    refresh();
    return n;
}

wxString agdTeLi::OnGetItemText(long item, long column) const
{
    return getCell(item, (int)column);
}

long agdTeLi::selected() const
{
    if (rows.count() == 0)
        return -1;
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row < rows.count() ? row : -1;
}

bool agdTeLi::getSelT(wxString& out)
{
    const long row = selected();
    if (row < 0)
        return false;
    out = getCell(row, 0);
    return true;
}

int agdTeLi::readLine(wxArrayString* out)
{
    const long row = selected();
    if (row < 0 || !out)
        return 0;
    out->Clear();
    const int n = GetColumnCount();
    for (int c = 0; c < n; ++c)
        out->Add(getCell(row, c));
    return n;
}

int agdTeLi::insLine(wxArrayString* rec, bool replace)
{
    if (!rec || rec->IsEmpty())
        return 0;
    reach(-1);
    long r = -1;
    if (rows.count() > 0 && replace)
        r = selected();
    if (rows.count() == 0 && replace)
        return 0;
    const long n = tF ? (long)tF->sortNumber((*rec)[0]) : 0;
    // A start that gives no nine-digit key is not shown as an appointment: its row
    // keeps no texts.
    if (n < 10000000) {
        if (r >= 0 && getRowData(r) != n) {
            rows.erase(r);
            DeleteItem(r);
            r = -1;
        }
        if (r < 0) {
            appendRow();
            SetItemCount(rows.count());
        }
        return 0;
    }
    // A changed appointment keeps its row, and with it the selection, also where its new
    // start moves it to another place.
    if (r < 0) {
        r = appendRow();
        SetItemCount(rows.count());
    }
    setRowData(r, n);
    const int cols = GetColumnCount();
    for (int c = 0; c < cols; ++c)
        setCell(r, c, c < (int)rec->GetCount() ? (*rec)[c] : wxString());

    // The selection stays with its row, as a list that owns its items would keep it.
    const long sel = selected();
    const long moved = rows.sortByData(sel);
    if (sel >= 0 && moved != sel) {
        Select(sel, false);
        Select(moved, true);
    }
    if (moved >= 0)
        Focus(moved);
    RefreshItems(0, rows.count() - 1);
    return cols;
}

bool agdTeLi::selectRecord(const wxArrayString& rec)
{
    if (rec.IsEmpty())
        return false;
    reach(-1);
    const int cols = GetColumnCount();
    for (long r = 0; r < rows.count(); ++r) {
        bool same = true;
        for (int c = 0; c < cols && same; ++c)
            same = getCell(r, c) == (c < (int)rec.GetCount() ? rec[c] : wxString());
        if (same) {
            Select(r, true);
            Focus(r);
            return true;
        }
    }
    return false;
}

void agdTeLi::delLine(wxString&)
{
    const long row = selected();
    if (row < 0)
        return;
    reach(-1);
    rows.erase(row);
    DeleteItem(row);
    if (row < rows.count())
        RefreshItems(row, rows.count() - 1);
}

int agdTeLi::columnCount() const
{
    return GetColumnCount();
}

long agdTeLi::rowCount() const
{
    // Every row of the range: the queries and the callers count them all.
    rows.reach(-1);
    return rows.count();
}

void agdTeLi::deleteAllRows()
{
    rows.clear();
    // Also forgets the selection, which belongs to the rows that are gone.
    DeleteAllItems();
}

long agdTeLi::appendRow()
{
    return rows.addOwn(GetColumnCount());
}

void agdTeLi::setCell(long row, int column, const wxString& text)
{
    rows.setCell(row, column, text, GetColumnCount());
}

wxString agdTeLi::getCell(long row, int column) const
{
    if (column >= GetColumnCount())
        return wxString();
    return rows.cell(row, column);
}

void agdTeLi::setRowData(long row, long data)
{
    rows.setData(row, data);
}

long agdTeLi::getRowData(long row) const
{
    return rows.data(row);
}

void agdTeLi::refresh()
{
    if (GetItemCount() != rows.count())
        SetItemCount(rows.count());
    Refresh();
}
