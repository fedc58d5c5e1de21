#include "address/ui/address_list.h"

#include "address/data/address_exchange.h"
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/address_import.h"
#include "address/data/csv_records.h"
#include "address/ui/overwrite_dialog.h"
#include "ui/colours.h"
#include "base/app_context.h"
#include "ui/messages.h"
#include "base/utf8.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstring>

namespace {

agdExData stExData;

// Ascending by reference number (the item data), compared as signed values.
int wxCALLBACK stCompareFunction(wxIntPtr item1, wxIntPtr item2, wxIntPtr)
{
    const long a = (long)item1;
    const long b = (long)item2;
    return a > b ? 1 : (a < b ? -1 : 0);
}

// Cells are kept in agdUtf8's lossless form with a length prefix, so whatever a cell held
// comes back unchanged.
void putLength(std::string& out, size_t n)
{
    while (n >= 0x80) {
        out += (char)(0x80 | (n & 0x7F));
        n >>= 7;
    }
    out += (char)n;
}

size_t lengthBytes(size_t n)
{
    size_t k = 1;
    for (; n >= 0x80; n >>= 7)
        ++k;
    return k;
}

char* putLength(char* out, size_t n)
{
    while (n >= 0x80) {
        *out++ = (char)(0x80 | (n & 0x7F));
        n >>= 7;
    }
    *out++ = (char)n;
    return out;
}

size_t getLength(const char* s, size_t& pos)
{
    size_t n = 0;
    int shift = 0;
    for (;;) {
        const unsigned char c = (unsigned char)s[pos++];
        n |= (size_t)(c & 0x7F) << shift;
        if (!(c & 0x80))
            return n;
        shift += 7;
    }
}

// Where cell `col` lies in a row's text: `prefix` is where its length prefix starts,
// the result where its text starts; `length` is the text's length in bytes.
size_t findCell(const char* cells, size_t size, int col, size_t& length, size_t* prefix = nullptr)
{
    size_t pos = 0;
    for (int i = 0;; ++i) {
        if (pos >= size) {
            length = 0;
            if (prefix)
                *prefix = size;
            return size;
        }
        const size_t at = pos;
        length = getLength(cells, pos);
        if (i == col) {
            if (prefix)
                *prefix = at;
            return pos;
        }
        pos += length;
    }
}

} // namespace

long checkRefNr(const wxString& text)
{
    return agdRefNumberWith(text, agdAD->file->prefix, agdAD->file->maxrow);
}

int getMaxRef(wxString& out, bool advance)
{
    agdFile* file = agdAD->file;
    const int n = file->maxrow;
    out = agdRefText(n, file->prefix);
    if (advance)
        ++file->maxrow;
    return n;
}

agdList::agdList(wxPanel* parentWin, agdWBr* wbr, int id)
    : wxListView(parentWin, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL,
                 wxDefaultValidator, "listCtrl"),
      parent(parentWin),
      holder(wbr)
{
    SetBackgroundColour(agdListColour);
    agdAD->file->list = this;
    // 90 pixels hold a reference number in the usual fonts; wider ones get what they need.
    const int refWidth = GetTextExtent("ARN0000000000").x + 12;
    AppendColumn("Ref.Nr.", wxLIST_FORMAT_LEFT, refWidth > 90 ? refWidth : 90);
    AppendColumn("M.", wxLIST_FORMAT_LEFT, 25);
    for (int i = 0; stLiob[i].label[0] != 0; ++i)
        AppendColumn(stLiob[i].label, wxLIST_FORMAT_LEFT, stLiob[i].width < 100 ? stLiob[i].width : 100);
    columns = GetColumnCount();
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

agdList::~agdList()
{
    if (agdAD->file && agdAD->file->list == this)
        agdAD->file->list = nullptr;
}

void agdList::load()
{
    Freeze();
    if (!agdAD->file->path.empty())
        agdAD->file->readCSVFile();
    Update();   // the new row count laid out before the one repaint
    Thaw();
}

agdExData* agdList::getLine()
{
    if (readSelection() == 0)
        return nullptr;
    long row = 0;
    while (!rows[row].selected)
        ++row;
    stExData.refText = getCell(row, 0);
    stExData.refNr = checkRefNr(stExData.refText);
    stExData.markText = getCell(row, 1);
    stExData.line.clear();
    for (int col = 2; col < columns; ++col) {
        stExData.line += getCell(row, col);
        stExData.line += '\t';
    }
    return &stExData;
}

int agdList::lstUpdate(const wxString& line, long row, bool newNumber)
{
    const int n = columns;
    if (row < 0)
        row = appendRow();
    const int len = (int)line.length();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        wxString field;
        if (start < len) {
            const int end = agdF->scanString(line, '\t', start, len);
            if (end > start)
                field = line.Mid(start, end - start);
            start = end + 1;
        }
        if (i == 0) {
            long number = newNumber ? 0 : checkRefNr(field);
            if (newNumber || number == 0)
                number = getMaxRef(field, false);
            setRowData(row, number);
        }
        setCell(row, i, field);
    }
    return n;
}

long agdList::findRow(long number) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].data == number)
            return (long)i;
    return -1;
}

bool agdList::refuseRef(const wxString& reason)
{
    if (reason.empty())
        return false;
    agdShowFailure(reason + L"\nDie Adresse wurde nicht gespeichert.");
    return true;
}

bool agdList::nextRefRefused()
{
    const agdFile* file = agdAD->file;
    return refuseRef(agdRefRefusal(file->maxrow, file->prefix));
}

int agdList::insMitTest(agdExData& record)
{
    // A longer text would be read as another number, and could replace that address.
    const agdFile* file = agdAD->file;
    if (refuseRef(agdRefTextRefusal(record.refText, file->maxrow, file->prefix)))
        return 0;
    const long v = checkRefNr(record.refText);
    const long taken = v > 0 ? findRow(v) : -1;
    if (taken >= 0) {
        agdSCDia* dlg = new agdSCDia(this);
        const int answer = dlg->ShowModal();
        const bool overwrite = dlg->getOverWrite();
        dlg->Destroy();
        if (answer != wxID_OK)
            return 0;
        if (overwrite) {
            lstUpdate(record.line, taken, false);
            return 2;
        }
        if (nextRefRefused())
            return 0;
        lstUpdate(record.line, -1, true);
        return 1;
    }
    if (v == 0 && nextRefRefused())
        return 0;
    lstUpdate(record.line, -1, false);
    return 1;
}

int agdList::importList(short* map, wxString& fileName, bool comma)
{
    agdCsvRecords file(comma ? ',' : ';');
    if (!file.open(fileName))
        return 0;
    Freeze();
    const agdResult added = agdImportRecords(file, map, *this, *agdAD->file);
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
    const size_t selected = readSelection();
    for (Row& r : rows)
        r.focused = false;
    const long focused = GetFocusedItem();
    if (focused >= 0 && (size_t)focused < rows.size())
        rows[focused].focused = true;
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return stCompareFunction(a.data, b.data, 0) < 0;
    });
    long newFocus = -1;
    for (size_t i = 0; i < rows.size() && newFocus < 0; ++i)
        if (rows[i].focused)
            newFocus = (long)i;
    Freeze();
    showSelection(selected);
    if (newFocus >= 0)
        SetItemState(newFocus, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    Thaw();
    Refresh();

    if (agdAD->file->path.empty()) {
        // No data directory: there is no file to write. Say so rather than let the
        // user believe the addresses are kept.
        if (rows.empty())
            return agdResult::refusedQuietly();
        const agdResult refused = agdResult::failure(
            L"Die Adressen wurden nicht gespeichert: es ist kein Datenverzeichnis gew\u00e4hlt.");
        if (tell)
            agdShowFailure(refused.reason());
        return refused;
    }
    // Every address deleted: the file becomes an empty address book. A list that is
    // empty for another reason (no file was there to load) leaves it alone.
    const agdResult written = agdAD->file->saveCSVFile(nullptr, rows.empty() && emptied);
    if (written.failed() && tell)
        agdShowFailure(agdFile::saveFailText(written.reason()));
    return written;
}

long agdList::findSome(const wxString& typed, short column)
{
    hits = 0;
    if (column == 0 && typed == "*")
        return 0;
    if (column < 0 || column >= columns)
        return 0;
    // Turning the check boxes on lays the list out again: only when they are off.
    if (!HasCheckBoxes())
        EnableCheckBoxes(true);
    wxString pattern = typed;
    pattern.Trim(true);
    const long count = (long)rows.size();
    if (count == 0)
        return 0;
    // The hits join what is selected already.
    size_t chosen = readSelection();
    long first = -1;
    hits = 0;
    for (long row = 0; row < count; ++row) {
        Row& r = rows[row];
        const wxString text = getCell(row, column);
        r.checked = !text.empty() && text.Matches(pattern);
        hits += r.checked;
        if (r.checked && !r.selected) {
            r.selected = true;
            ++chosen;
        }
        if (first < 0 && r.selected)
            first = row;
    }
    if (first < 0)
        first = 0;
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
    if (column < 0 || column >= columns)
        return;
    if (readSelection() == 0)
        return;
    wxString text = typed;
    text.Trim(true);
    Freeze();
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].selected)
            setCell((long)row, column, text);
    Thaw();
    Refresh();
}

long agdList::fillList(const wxString& typed, short column)
{
    if (column < 0 || column >= columns)
        return 0;
    wxString text = typed;
    text.Trim(true);
    const long count = (long)rows.size();
    long filled = 0;
    Freeze();
    for (long row = 0; row < count; ++row) {
        size_t length;
        findCell(rows[row].cells, rows[row].size, column, length);
        if (length == 0) {
            setCell(row, column, text);
            ++filled;
        }
    }
    Thaw();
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
    // All selected rows go in one pass: deleting them one by one would move the rows
    // behind each of them again and again.
    // The focus stays with its row, or moves to the row that takes the place of the
    // deleted focused one, as in a list that deletes its items one by one.
    const long focused = GetFocusedItem();
    long newFocus = -1;
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if ((long)i == focused)
            newFocus = (long)kept;
        if (rows[i].selected) {
            waste += rows[i].size;
            continue;
        }
        // Rows before the first deleted one stay where they are; moving a row onto
        // itself would empty it.
        if (kept != i)
            rows[kept] = std::move(rows[i]);
        ++kept;
    }
    rows.resize(kept);
    compact();
    if (rows.empty())
        emptied = true;
    Freeze();
    selecting = true;
    SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    syncCount();
    selectedCount = 0;   // the rows left were not selected
    if (newFocus >= (long)kept)
        newFocus = (long)kept - 1;
    if (newFocus >= 0)
        SetItemState(newFocus, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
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
    std::vector<bool> gone(rows.size(), false);
    for (long row : drop)
        if (row >= 0 && (size_t)row < rows.size())
            gone[row] = true;
    readSelection();
    size_t kept = 0, chosen = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (gone[i]) {
            waste += rows[i].size;
            continue;
        }
        if (kept != i)
            rows[kept] = std::move(rows[i]);
        chosen += rows[kept].selected;
        ++kept;
    }
    rows.resize(kept);
    compact();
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
    const long n = (long)rows.size();
    if (want <= 0 || want >= n) {
        // None or all: the count alone tells.
        for (Row& r : rows)
            r.selected = want > 0;
    } else if (!selectionKnown || selectedCount != (size_t)want) {
        for (Row& r : rows)
            r.selected = false;
        // Each step looks on from the row before: one pass over the rows, but each row
        // asked about costs a search of the control's selection.
        long found = 0;
        for (long row = GetFirstSelected(); row >= 0 && found < want; row = GetNextSelected(row), ++found)
            rows[row].selected = true;
    }
    selectedCount = want > 0 ? (size_t)want : 0;
    selectionKnown = true;
    return selectedCount;
}

void agdList::showSelection(size_t count)
{
    const size_t n = rows.size();
    selecting = true;
    if (count * 2 <= n) {
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        for (size_t row = 0, left = count; row < n && left > 0; ++row)
            if (rows[row].selected) {
                SetItemState((long)row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                --left;
            }
    } else {
        SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        for (size_t row = 0; row < n; ++row)
            if (!rows[row].selected)
                SetItemState((long)row, 0, wxLIST_STATE_SELECTED);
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
    return columns;
}

long agdList::rowCount() const
{
    return (long)rows.size();
}

void agdList::deleteAllRows()
{
    rows.clear();
    text.clear();
    waste = 0;
    emptied = false;
    selecting = true;
    DeleteAllItems();
    selecting = false;
    selectedCount = 0;
    selectionKnown = true;
}

long agdList::appendRow()
{
    rows.emplace_back();
    emptied = false;
    syncCount();
    return (long)rows.size() - 1;
}

long agdList::appendUtf8Row(const agdUtf8Cell* cells, int count, long data)
{
    if (count > columns)
        count = columns;
    while (count > 0 && cells[count - 1].n == 0)
        --count;
    rows.emplace_back();
    emptied = false;
    Row& r = rows.back();
    r.data = data;
    // Written straight into the arena: a large book is mostly these bytes.
    size_t bytes = 0;
    for (int col = 0; col < count; ++col)
        bytes += lengthBytes(cells[col].n) + cells[col].n;
    char* at = text.room(bytes);
    r.cells = at;
    r.size = bytes;
    for (int col = 0; col < count; ++col) {
        at = putLength(at, cells[col].n);
        if (cells[col].n) {
            std::memcpy(at, cells[col].p, cells[col].n);
            at += cells[col].n;
        }
    }
    r.count = (unsigned short)count;
    return (long)rows.size() - 1;
}

void agdList::rowsAppended()
{
    syncCount();
}

void agdList::syncCount()
{
    SetItemCount((long)rows.size());
}

void agdList::setCell(long row, int col, const wxString& text)
{
    if (row < 0 || (size_t)row >= rows.size() || col < 0 || col >= columns)
        return;
    Row& r = rows[row];
    const std::string utf = agdUtf8::kept(text);
    std::string cells(r.cells, r.size);
    if (col >= r.count) {
        // Rows are mostly filled from the first cell to the last: append.
        for (; r.count < col; ++r.count)
            putLength(cells, 0);
        putLength(cells, utf.size());
        cells += utf;
        r.count = (unsigned short)(col + 1);
    } else {
        size_t length, prefix;
        const size_t start = findCell(r.cells, r.size, col, length, &prefix);
        std::string value;
        putLength(value, utf.size());
        value += utf;
        cells.replace(prefix, start + length - prefix, value);
    }
    putCells(r, cells);
    if (!IsFrozen())
        RefreshItem(row);
}

wxString agdList::getCell(long row, int col) const
{
    if (row < 0 || (size_t)row >= rows.size() || col < 0 || col >= columns)
        return wxString();
    const Row& r = rows[row];
    size_t length;
    const size_t start = findCell(r.cells, r.size, col, length);
    return length ? agdUtf8::fromKept(r.cells + start, length) : wxString();
}

void agdList::putCells(Row& r, const std::string& cells)
{
    waste += r.size;
    r.cells = text.add(cells.data(), cells.size());
    r.size = cells.size();
    compact();
}

void agdList::compact()
{
    // Edits of a few rows leave a little waste; a change of a column in every row
    // leaves the whole book once more.
    if (waste < (size_t(8) << 20) || waste < text.used() - waste)
        return;
    agdByteArena fresh;
    for (Row& r : rows)
        r.cells = fresh.add(r.cells, r.size);
    text = std::move(fresh);
    waste = 0;
}

void agdList::setRowData(long row, long data)
{
    if (row >= 0 && (size_t)row < rows.size())
        rows[row].data = data;
}

long agdList::getRowData(long row) const
{
    return row >= 0 && (size_t)row < rows.size() ? rows[row].data : 0;
}

bool agdList::IsItemChecked(long item) const
{
    return item >= 0 && (size_t)item < rows.size() && rows[item].checked;
}

void agdList::CheckItem(long item, bool check)
{
    if (item < 0 || (size_t)item >= rows.size())
        return;
    rows[item].checked = check;
    RefreshItem(item);
}

wxString agdList::OnGetItemText(long item, long column) const
{
    return getCell(item, (int)column);
}

bool agdList::OnGetItemIsChecked(long item) const
{
    return IsItemChecked(item);
}

void agdList::OnChecked(wxListEvent& event)
{
    const long item = event.GetIndex();
    if (item >= 0 && (size_t)item < rows.size())
        rows[item].checked = event.GetEventType() == wxEVT_LIST_ITEM_CHECKED;
}
