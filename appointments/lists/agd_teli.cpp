/*
 * A report list control that shows appointments or free intervals. The appointment file's reader
 * fills it through the agdTeRows methods (appendRow, setCell, setRowData), and each row's item
 * data, the sort number of its start, sets the row order. loadList and loadFT hand the list to
 * that reader with ';' as separator. insLine places an edited record in the selected or a new row
 * and sorts, and sortKeepingSelection then puts the selection back on the row it belonged to.
 */
#include "appointments/lists/agd_teli.h"

#include "appointments/data/agd_tfile.h"
#include "appointments/data/agd_tfu.h"

#include <wx/panel.h>

// Rows are ordered by their item data as unsigned values: 123456789 against 987654321 gives -1,
// and equal keys give 0.
static int wxCALLBACK stCompareFunction(wxIntPtr item1, wxIntPtr item2, wxIntPtr)
{
    const wxUIntPtr a = (wxUIntPtr)item1, b = (wxUIntPtr)item2;
    return a > b ? 1 : (a < b ? -1 : 0);
}

agdTeLi::agdTeLi(wxPanel* par, int lastColumn, int id)
    : wxListView(par, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL,
                 wxDefaultValidator, "listCtrl"),
      parent(par)
{
    SetBackgroundColour(wxColour(204, 255, 255));
    // Without the appointment helper, the static table stTLiob gives the column names, kinds and
    // widths.
    const agdTLiob* cols = tF ? tF->columns : stTLiob;
    // A start or end must show whole, also where the toolkit's font is wider than the
    // column widths of the table allow for.
    const int timeWidth = GetTextExtent("00.00.0000 00:00").x + 12;
    // Columns stop at lastColumn or at the first table entry with an empty name, whichever comes
    // first.
    for (int i = 0; i <= lastColumn && !cols[i].name.empty(); ++i) {
        // Only columns of kind 3 are widened; the others keep their table width.
        const int width = cols[i].kind == 3 ? wxMax((int)cols[i].width, timeWidth) : cols[i].width;
        AppendColumn(cols[i].name, wxLIST_FORMAT_LEFT, width);
    }
    // Lists of more than eleven columns get a width of 1150 pixels, and the height is left as it
    // is.
    if (lastColumn > 10)
        SetSize(wxSize(1150, -1));
}

int agdTeLi::loadList(wxString from, wxString to)
{
    // Without the helper, its file or a data directory, nothing is read, 0 is returned and the
    // rows already shown stay.
    if (!tF || !tF->file || tF->file->getDB().empty())
        return 0;
    return tF->file->readTeLi(from, to, this, ';');
}

int agdTeLi::loadFT(wxString from, wxString to)
{
    if (!tF || !tF->file || tF->file->getDB().empty())
        return 0;
    return tF->file->readTFLi(from, to, this, ';');
}

long agdTeLi::selected() const
{
    if (GetItemCount() == 0)
        return -1;
    // With single selection, the first selected row is the only one; the result is -1 where none
    // is selected.
    return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

bool agdTeLi::getSelT(wxString& out)
{
    const long row = selected();
    if (row < 0)
        return false;
    out = GetItemText(row, 0);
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
        out->Add(GetItemText(row, c));
    return n;
}

int agdTeLi::insLine(wxArrayString* rec, bool replace)
{
    if (!rec || rec->IsEmpty())
        return 0;
    long r = -1;
    // With replace but no selected row, r stays -1 and the record goes into a new row.
    if (GetItemCount() > 0 && replace)
        r = selected();
    // Replace on an empty list changes nothing.
    if (GetItemCount() == 0 && replace)
        return 0;
    const unsigned long n = tF ? tF->sortNumber((*rec)[0]) : 0;
    // When the start's key has changed, the old row is removed and a new one is appended, so the
    // sort below moves the record to its new place.
    if (r >= 0 && getRowData(r) != n) {
        DeleteItem(r);
        r = -1;
    }
    if (r < 0)
        r = appendRow();
    // A start that gives no nine-digit key is not shown as an appointment.
    if (n < 10000000)
        return 0;
    setRowData(r, n);
    const int cols = GetColumnCount();
    for (int c = 0; c < cols; ++c)
        SetItem(r, c, c < (int)rec->GetCount() ? (*rec)[c] : wxString());
    sortKeepingSelection();
    return cols;
}

void agdTeLi::sortKeepingSelection()
{
    // The generic list control forgets the selection when it sorts; the native one
    // keeps it with its row. Keep it with its row everywhere.
    const long sel = selected();
    wxArrayString cells;
    unsigned long data = 0;
    if (sel >= 0) {
        data = getRowData(sel);
        for (int c = 0; c < GetColumnCount(); ++c)
            cells.Add(GetItemText(sel, c));
    }
    SortItems(stCompareFunction, 0);
    // Nothing needs restoring when there was no selection or the sort kept it.
    if (sel < 0 || selected() >= 0)
        return;
    // The item data and every text identify the row after the sort; with duplicate rows the first
    // match gets the selection.
    for (long r = 0; r < GetItemCount(); ++r) {
        if (getRowData(r) != data)
            continue;
        bool same = true;
        for (int c = 0; c < (int)cells.GetCount() && same; ++c)
            same = GetItemText(r, c) == cells[c];
        if (same) {
            Select(r);
            return;
        }
    }
}

// The start text is not used: the selected row is removed, and nothing happens without a
// selection.
void agdTeLi::delLine(wxString&)
{
    const long row = selected();
    if (row >= 0)
        DeleteItem(row);
}

int agdTeLi::columnCount() const
{
    return GetColumnCount();
}

long agdTeLi::rowCount() const
{
    return GetItemCount();
}

void agdTeLi::deleteAllRows()
{
    DeleteAllItems();
}

long agdTeLi::appendRow()
{
    // New rows go at the end with empty texts and item data 0 until setRowData gives them their
    // key.
    const long row = InsertItem(GetItemCount(), wxString());
    SetItemPtrData(row, 0);
    return row;
}

void agdTeLi::setCell(long row, int column, const wxString& text)
{
    SetItem(row, column, text);
}

wxString agdTeLi::getCell(long row, int column) const
{
    return GetItemText(row, column);
}

void agdTeLi::setRowData(long row, unsigned long data)
{
    SetItemPtrData(row, (wxUIntPtr)data);
}

unsigned long agdTeLi::getRowData(long row) const
{
    return (unsigned long)GetItemData(row);
}

void agdTeLi::refresh()
{
    Refresh();
}
