/*
 * Implements the address list control as a report list of the address file's rows. The first
 * column holds the reference text, the second the mark and the rest the stLiob fields, while each
 * row's item data holds its reference number. Rows go in and out as tab-separated lines through
 * getLine and lstUpdate, and new numbers come from the file's maxrow through getMaxRef. Search,
 * replace and fill each work on one column, and findSome shows its hits as selection plus
 * checkboxes, which togMark hides again.
 */
#include "address/ui/agd_list.h"

#include "address/data/agd_exdata.h"
#include "address/data/agd_fields.h"
#include "address/data/agd_file.h"
#include "address/ui/agd_scdia.h"
#include "app/agd_fu.h"

#include <wx/msgdlg.h>

namespace {

// getLine fills this one record and returns it, so each call overwrites what the last one
// returned.
agdExData stExData;

// Ascending by reference number (the item data), compared as signed values.
int wxCALLBACK stCompareFunction(wxIntPtr item1, wxIntPtr item2, wxIntPtr)
{
    const long a = (long)item1;
    const long b = (long)item2;
    // Compares instead of subtracting, so large reference numbers cannot overflow the int result.
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace

long checkRefNr(const wxString& text)
{
    return agdRefNumber(text, agdF->file->prefixLen);
}

int getMaxRef(wxString& out, bool advance)
{
    agdFile* file = agdF->file;
    // Hands out the current maxrow and moves it on only when advance is set: with maxrow 42 the
    // text for 42 comes back and maxrow becomes 43, while a call with false returns 42 again.
    const int n = file->maxrow;
    out = agdRefText(n, file->prefix);
    if (advance)
        ++file->maxrow;
    return n;
}

agdList::agdList(wxPanel* parentWin, agdWBr* wbr, int id)
    : wxListView(parentWin, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT,
                 wxDefaultValidator, "listCtrl"),
      parent(parentWin),
      holder(wbr)
{
    SetBackgroundColour(wxColour(204, 255, 255));
    // The destructor clears this entry only while it still points to this list.
    agdF->file->list = this;
    // 90 pixels hold a reference number in the usual fonts; wider ones get what they need.
    const int refWidth = GetTextExtent("ARN0000000000").x + 12;
    AppendColumn("Ref.Nr.", wxLIST_FORMAT_LEFT, refWidth > 90 ? refWidth : 90);
    AppendColumn("M.", wxLIST_FORMAT_LEFT, 25);
    // stLiob ends at the entry with an empty label, and field columns are capped at 100 pixels.
    for (int i = 0; stLiob[i].label[0] != 0; ++i)
        AppendColumn(stLiob[i].label, wxLIST_FORMAT_LEFT, stLiob[i].width < 100 ? stLiob[i].width : 100);
    SetSize(1040, GetSize().y);
    if (!agdF->file->path.empty())
        load();
}

agdList::~agdList()
{
    if (agdF->file && agdF->file->list == this)
        agdF->file->list = nullptr;
}

void agdList::load()
{
    // Freezing keeps the control from repainting for every row the file reader adds.
    Freeze();
    if (!agdF->file->path.empty())
        agdF->file->readCSVFile();
    Thaw();
}

agdExData* agdList::getLine()
{
    const long row = GetFirstSelected();
    if (row < 0)
        return nullptr;
    stExData.refText = GetItemText(row, 0);
    stExData.refNr = checkRefNr(stExData.refText);
    stExData.markText = GetItemText(row, 1);
    // Takes the columns from 2 on, each followed by a tab, so fields a, b, c give "a\tb\tc\t".
    stExData.line.clear();
    const int n = GetColumnCount();
    for (int col = 2; col < n; ++col) {
        stExData.line += GetItemText(row, col);
        stExData.line += '\t';
    }
    return &stExData;
}

int agdList::lstUpdate(const wxString& line, long row, bool newNumber)
{
    const int n = GetColumnCount();
    if (row < 0)
        row = InsertItem(GetItemCount(), wxString());
    const int len = (int)line.length();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        wxString field;
        if (start < len) {
            // Columns past the line's end stay empty. Otherwise the text up to the position
            // scanString returns becomes the cell, and scanning goes on after it.
            const int end = agdF->scanString(line, '\t', start, len);
            if (end > start)
                field = line.Mid(start, end - start);
            start = end + 1;
        }
        if (i == 0) {
            // With newNumber, or when the text yields 0, both the number and the cell text come
            // from maxrow, which is not advanced here.
            long number = newNumber ? 0 : checkRefNr(field);
            if (newNumber || number == 0)
                number = getMaxRef(field, false);
            SetItemPtrData(row, (wxUIntPtr)number);
        }
        SetItem(row, i, field);
    }
    return n;
}

int agdList::insMitTest(agdExData& record)
{
    const long v = checkRefNr(record.refText);
    // FindItem by item data finds the row already carrying this number. A number of 0 or less is
    // never searched.
    const long taken = v > 0 ? FindItem(-1, (wxUIntPtr)v) : -1;
    if (taken >= 0) {
        agdSCDia* dlg = new agdSCDia(this);
        const int answer = dlg->ShowModal();
        const bool overwrite = dlg->getOverWrite();
        dlg->Destroy();
        if (answer != wxID_OK)
            return 0;
        if (overwrite) {
            lstUpdate(record.line, taken, false);
            return 0;
        }
        lstUpdate(record.line, -1, true);
        return 1;
    }
    lstUpdate(record.line, -1, false);
    return 1;
}

int agdList::sort()
{
    // SortItems passes the item data, which is the reference numbers, so the file saves its rows
    // in number order.
    SortItems(stCompareFunction, 0);
    wxString error;
    const int written = agdF->file->saveCSVFile(nullptr, &error);
    if (written < 0)
        wxMessageBox(agdFile::saveFailText(error), "Fehler", wxOK | wxCENTRE);
    return written;
}

long agdList::findSome(const wxString& typed, short column)
{
    // A lone star in the number column would match every row, so it is not searched.
    if (column == 0 && typed == "*")
        return 0;
    if (column < 0 || column >= GetColumnCount())
        return 0;
    EnableCheckBoxes(true);
    wxString pattern = typed;
    pattern.Trim(true);
    const long count = GetItemCount();
    Freeze();
    for (long row = 0; row < count; ++row) {
        const wxString text = GetItemText(row, column);
        // Empty cells never match. Hits join the selection, the other rows keep their selection
        // state, and the checkboxes show exactly the hits.
        const bool hit = !text.empty() && text.Matches(pattern);
        if (hit)
            SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        CheckItem(row, hit);
    }
    // The first selected row, or row 0 when none is selected, is scrolled to, focused and
    // returned.
    long first = GetFirstSelected();
    if (first < 0)
        first = 0;
    if (count == 0) {
        Thaw();
        return 0;
    }
    wxPoint pos;
    GetItemPosition(first, pos);
    ScrollList(0, pos.y);
    Thaw();
    SetItemState(first, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    EnsureVisible(first);
    return first;
}

void agdList::repSel(const wxString& typed, int column)
{
    long row = GetFirstSelected();
    if (row < 0 || column < 0 || column >= GetColumnCount())
        return;
    wxString text = typed;
    text.Trim(true);
    Freeze();
    // Every selected row gets the right-trimmed text in that column.
    for (; row >= 0; row = GetNextSelected(row))
        SetItem(row, column, text);
    Thaw();
}

void agdList::fillList(const wxString& typed, short column)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    wxString text = typed;
    text.Trim(true);
    const long count = GetItemCount();
    Freeze();
    for (long row = 0; row < count; ++row) {
        // Only empty cells are filled, and cells with text keep it.
        if (GetItemText(row, column).empty())
            SetItem(row, column, text);
    }
    Thaw();
}

void agdList::togMark()
{
    // Hides the checkboxes that findSome turned on.
    EnableCheckBoxes(false);
}

void agdList::delSelItem()
{
    long row = GetFirstSelected();
    if (row < 0)
        return;
    Freeze();
    // Rows before a deleted one keep their places, so the search goes on from there.
    while (row >= 0) {
        DeleteItem(row);
        row = GetNextItem(row - 1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }
    Thaw();
}

int agdList::colCount() const
{
    return GetColumnCount();
}

int agdList::rowCount() const
{
    return GetItemCount();
}

void agdList::delAllRows()
{
    DeleteAllItems();
}

int agdList::addRow()
{
    return InsertItem(GetItemCount(), wxString());
}

void agdList::setCell(int row, int col, const wxString& text)
{
    SetItem(row, col, text);
}

wxString agdList::getCell(int row, int col) const
{
    return GetItemText(row, col);
}

// Row data is the reference number that sorting and insMitTest's lookup rely on.
void agdList::setRowData(int row, long data)
{
    SetItemPtrData(row, (wxUIntPtr)data);
}

long agdList::getRowData(int row) const
{
    return (long)GetItemData(row);
}
