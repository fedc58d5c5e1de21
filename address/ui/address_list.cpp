#include "address/ui/address_list.h"

#include "address/data/address_exchange.h"
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/address_import.h"
#include "address/data/csv_records.h"
#include "address/ui/overwrite_dialog.h"
#include "ui/colours.h"
#include "ui/messages.h"

namespace {

agdExData stExData;

} // namespace

agdList::agdList(wxPanel* parentWin, agdWBr* wbr, int id)
    : wxListView(parentWin, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL,
                 wxDefaultValidator, "listCtrl"),
      parent(parentWin),
      holder(wbr)
{
    SetBackgroundColour(agdListColour);
    rowsBook.open();
    // 90 pixels hold a reference number in the usual fonts; wider ones get what they need.
    const int refWidth = GetTextExtent("ARN0000000000").x + 12;
    AppendColumn("Ref.Nr.", wxLIST_FORMAT_LEFT, refWidth > 90 ? refWidth : 90);
    AppendColumn("M.", wxLIST_FORMAT_LEFT, 25);
    for (int i = 0; stLiob[i].label[0] != 0; ++i)
        AppendColumn(stLiob[i].label, wxLIST_FORMAT_LEFT, stLiob[i].width < 100 ? stLiob[i].width : 100);
    SetSize(1040, GetSize().y);
    // A click into a check box reaches the control, not this list: keep the mark here.
    Bind(wxEVT_LIST_ITEM_CHECKED, &agdList::OnChecked, this);
    Bind(wxEVT_LIST_ITEM_UNCHECKED, &agdList::OnChecked, this);
    // What can change the selection behind this list's back: the control tells of single
    // rows, not of ranges (a shift-click), so every click and key counts as a change too.
    for (wxEventType type : std::initializer_list<wxEventType>{wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED,
                                                               wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN,
                                                               wxEVT_LEFT_DCLICK, wxEVT_KEY_DOWN, wxEVT_CHAR})
        Connect(type, wxEventHandler(agdList::OnSelectionChanged));
    if (!agdAD->file->path.empty())
        load();
}

agdList::~agdList() = default;

void agdList::load()
{
    Freeze();
    rowsBook.load();
    rowsChanged();
    Update();   // the new row count laid out before the one repaint
    Thaw();
}

void agdList::rowsChanged()
{
    if (rowsBook.loads() != shownLoads)
        forgetSelection();
    syncCount();
    if (!IsFrozen())
        Refresh();
}

void agdList::forgetSelection()
{
    shownLoads = rowsBook.loads();
    selecting = true;
    DeleteAllItems();
    selecting = false;
    selectedCount = 0;
    selectionKnown = true;
}

agdExData* agdList::getLine()
{
    if (readSelection() == 0)
        return nullptr;
    long row = 0;
    while (!rowsBook.isSelected(row))
        ++row;
    stExData = rowsBook.exData(row);
    return &stExData;
}

int agdList::lstUpdate(const wxString& line, long row, bool newNumber)
{
    const int n = rowsBook.lstUpdate(line, row, newNumber);
    syncCount();
    if (row >= 0 && !IsFrozen())
        RefreshItem(row);
    return n;
}

bool agdList::refuseRef(const wxString& reason)
{
    if (reason.empty())
        return false;
    agdShowFailure(reason + L"\nDie Adresse wurde nicht gespeichert.");
    return true;
}

int agdList::insMitTest(agdExData& record)
{
    if (refuseRef(rowsBook.refTextRefusal(record)))
        return 0;
    agdStoreAs how = agdStoreAs::typed;
    const long taken = rowsBook.takenRow(record);
    if (taken >= 0) {
        agdSCDia* dlg = new agdSCDia(this);
        const int answer = dlg->ShowModal();
        const bool overwrite = dlg->getOverWrite();
        dlg->Destroy();
        if (answer != wxID_OK)
            return 0;
        how = overwrite ? agdStoreAs::overwrite : agdStoreAs::fresh;
    }
    const agdResult stored = rowsBook.store(record, how, taken);
    if (stored.failed()) {
        refuseRef(stored.reason());
        return 0;
    }
    syncCount();
    if (how == agdStoreAs::overwrite)
        RefreshItem(taken);
    return stored.count();
}

int agdList::importList(short* map, wxString& fileName, bool comma)
{
    agdCsvRecords file(comma ? ',' : ';');
    if (!file.open(fileName))
        return 0;
    Freeze();
    const agdResult added = agdImportRecords(file, map, rowsBook, *agdAD->file);
    syncCount();
    Update();   // the new row count laid out before the one repaint
    Thaw();
    Refresh();
    if (added.failed())
        agdShowFailure(added.reason());
    return added.count();
}

agdResult agdList::sort(bool tell)
{
    // Selection and focus go with their rows, as they would in a list that sorts its items.
    // Rows in order already (the file was saved sorted) stay where they are: the control's
    // rows, selection and focus are then right as they are, and nothing is drawn again.
    if (!rowsBook.inNumberOrder()) {
        const size_t selected = readSelection();
        const long focused = GetFocusedItem();
        const long newFocus = rowsBook.sortByNumber(focused >= 0 && focused < rowsBook.count() ? focused : -1);
        Freeze();
        showSelection(selected);
        if (newFocus >= 0)
            SetItemState(newFocus, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        Thaw();
        Refresh();
    }

    const agdResult written = rowsBook.save();
    if (written.failed() && tell)
        agdShowFailure(agdAD->file && !agdAD->file->path.empty() ? agdFile::saveFailText(written.reason())
                                                                 : written.reason());
    return written;
}

long agdList::findSome(const wxString& typed, short column)
{
    const bool searching = rowsBook.searches(typed, column) && rowsBook.count() > 0;
    // Turning the check boxes on lays the list out again: only when they are off.
    if (rowsBook.searches(typed, column) && !HasCheckBoxes())
        EnableCheckBoxes(true);
    // The hits join what is selected already.
    size_t chosen = searching ? readSelection() : 0;
    const long first = rowsBook.find(typed, column, chosen);
    if (!searching)
        return 0;
    // One repaint, after everything has moved: selection, focus, scroll position.
    Freeze();
    showSelection(chosen);
    // The first hit becomes the top row, in one move: each scroll makes the toolkit show
    // and fade out the scroll bar, a second of repaints.
    const long top = GetTopItem();
    wxRect hit, shown;
    if (first != top && GetItemRect(first, hit) && GetItemRect(top, shown))
        ScrollList(0, hit.y - shown.y);
    SetItemState(first, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    EnsureVisible(first);
    // Lay out now, while frozen: left to the paint, the layout would ask for a second one.
    Update();
    Thaw();
    Refresh();
    return first;
}

void agdList::repSel(const wxString& typed, int column)
{
    if (column < 0 || column >= rowsBook.columnCount())
        return;
    if (readSelection() == 0)
        return;
    rowsBook.replaceSelected(typed, column);
    Refresh();
}

long agdList::fillList(const wxString& typed, short column)
{
    const long filled = rowsBook.fill(typed, column);
    Refresh();
    return filled;
}

void agdList::togMark()
{
    EnableCheckBoxes(false);
}

void agdList::delSelItem()
{
    if (readSelection() == 0)
        return;
    // The focus stays with its row, or moves to the row that takes the place of the
    // deleted focused one, as in a list that deletes its items one by one.
    long focus = GetFocusedItem();
    rowsBook.deleteSelected(focus);
    Freeze();
    selecting = true;
    SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    syncCount();
    selectedCount = 0;   // the rows left were not selected
    if (focus >= 0)
        SetItemState(focus, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    selecting = false;
    selectionKnown = true;
    Update();   // the new row count laid out before the one repaint
    Thaw();
    Refresh();
}

void agdList::dropRows(const std::vector<long>& drop)
{
    if (drop.empty())
        return;
    readSelection();
    const size_t chosen = rowsBook.dropRows(drop);
    Freeze();
    syncCount();
    showSelection(chosen);
    Update();
    Thaw();
    Refresh();
}

size_t agdList::readSelection()
{
    const long want = GetSelectedItemCount();
    const long n = rowsBook.count();
    if (want <= 0 || want >= n) {
        // None or all: the count alone tells.
        rowsBook.selectAll(want > 0);
    } else if (!selectionKnown || selectedCount != (size_t)want) {
        rowsBook.selectAll(false);
        // Each step looks on from the row before: one pass over the rows, but each row
        // asked about costs a search of the control's selection.
        long found = 0;
        for (long row = GetFirstSelected(); row >= 0 && found < want; row = GetNextSelected(row), ++found)
            rowsBook.select(row, true);
    }
    selectedCount = want > 0 ? (size_t)want : 0;
    selectionKnown = true;
    return selectedCount;
}

void agdList::showSelection(size_t count)
{
    const long n = rowsBook.count();
    selecting = true;
    if (count * 2 <= (size_t)n) {
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        size_t left = count;
        for (long row = 0; row < n && left > 0; ++row)
            if (rowsBook.isSelected(row)) {
                SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                --left;
            }
    } else {
        SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        for (long row = 0; row < n; ++row)
            if (!rowsBook.isSelected(row))
                SetItemState(row, 0, wxLIST_STATE_SELECTED);
    }
    selecting = false;
    selectedCount = count;
    selectionKnown = true;
}

void agdList::OnSelectionChanged(wxEvent& event)
{
    if (!selecting)
        selectionKnown = false;
    event.Skip();
}

int agdList::columnCount() const
{
    return rowsBook.columnCount();
}

long agdList::rowCount() const
{
    return rowsBook.rowCount();
}

void agdList::deleteAllRows()
{
    rowsBook.deleteAllRows();
    forgetSelection();
}

long agdList::appendRow()
{
    const long row = rowsBook.appendRow();
    syncCount();
    return row;
}

long agdList::appendUtf8Row(const agdUtf8Cell* cells, int count, long data)
{
    return rowsBook.appendUtf8Row(cells, count, data);
}

void agdList::rowsAppended()
{
    syncCount();
}

void agdList::syncCount()
{
    if (GetItemCount() != rowsBook.count())
        SetItemCount(rowsBook.count());
}

void agdList::setCell(long row, int col, const wxString& text)
{
    rowsBook.setCell(row, col, text);
    if (!IsFrozen() && row >= 0 && row < rowsBook.count())
        RefreshItem(row);
}

wxString agdList::getCell(long row, int col) const
{
    return rowsBook.getCell(row, col);
}

void agdList::setRowData(long row, long data)
{
    rowsBook.setRowData(row, data);
}

long agdList::getRowData(long row) const
{
    return rowsBook.getRowData(row);
}

bool agdList::IsItemChecked(long item) const
{
    return rowsBook.isChecked(item);
}

void agdList::CheckItem(long item, bool check)
{
    if (item < 0 || item >= rowsBook.count())
        return;
    rowsBook.check(item, check);
    RefreshItem(item);
}

wxString agdList::OnGetItemText(long item, long column) const
{
    return rowsBook.getCell(item, (int)column);
}

bool agdList::OnGetItemIsChecked(long item) const
{
    return rowsBook.isChecked(item);
}

void agdList::OnChecked(wxListEvent& event)
{
    rowsBook.check(event.GetIndex(), event.GetEventType() == wxEVT_LIST_ITEM_CHECKED);
}
