// agdList: the address list control, showing the address book.
#ifndef ZK_ADDRESS_UI_ADDRESS_LIST_H
#define ZK_ADDRESS_UI_ADDRESS_LIST_H

#include "address/data/address_book.h"
#include "base/result.h"

#include <wx/listctrl.h>

#include <vector>

class agdWBr;
struct agdExData;

// Shows the address book (agdAddressBook, which it owns and opens) as a virtual report
// list: columns "Ref.Nr.", "M." and the field labels. Turns the buttons' commands into
// calls on the book and keeps the control's selection, focus and scroll position in step.
// The methods that work on rows forward to the book and repaint what changed.
class agdList : public wxListView, public agdRows, public agdUtf8Rows
{
public:
    agdList(wxPanel* parent, agdWBr* holder, int id);
    ~agdList() override;

    agdAddressBook& book() { return rowsBook; }
    const agdAddressBook& book() const { return rowsBook; }

    void load();
    // The first selected row as a record (owned by the list, overwritten by the next
    // call), or null when no row is selected.
    agdExData* getLine();
    // Writes a tab-separated line into `row` (a new row at the end when row < 0);
    // returns the number of columns.
    int lstUpdate(const wxString& line, long row, bool newNumber);
    // Stores a record; asks whether to overwrite when its number is taken.
    // Returns 1 when a row was added (its number is then used up), 2 when the row of its
    // number was overwritten, 0 when nothing was stored. A reference text that would be
    // read as another number, or a next number that does not fit after the prefix, is
    // refused with a message, and nothing is stored.
    int insMitTest(agdExData& record);
    // Appends the records of a foreign CSV file after its header as new rows, each with
    // a fresh reference number, after the column map `map` (agdImportRecords). An import
    // whose numbers would not all fit after the prefix adds nothing and is shown.
    // Returns the number of rows added.
    int importList(short* map, wxString& fileName, bool comma);
    // Sorts by reference number and saves the address file (agdAddressBook::save); the
    // user has been told of a failure, unless `tell` is false.
    agdResult sort(bool tell = true);
    long findSome(const wxString& pattern, short column);
    void repSel(const wxString& text, int column);
    // Returns the number of cells filled.
    long fillList(const wxString& text, short column);
    void togMark();
    void delSelItem();
    // Removes the given rows (indexes of the present rows, in any order); selection and
    // the other rows stay as they were.
    void dropRows(const std::vector<long>& drop);
    // Rows whose cell in `column` matched the pattern of the last findSome.
    long lastHits() const { return rowsBook.lastHits(); }
    // The rows' count changed behind the list's back (a load, an add without a window):
    // the control follows, and repaints.
    void rowsChanged();

    // The rows of the book.
    int columnCount() const override;
    long rowCount() const override;
    void deleteAllRows() override;
    long appendRow() override;
    void setCell(long row, int col, const wxString& text) override;
    wxString getCell(long row, int col) const override;
    void setRowData(long row, long data) override;
    long getRowData(long row) const override;
    long appendUtf8Row(const agdUtf8Cell* cells, int count, long data) override;
    void rowsAppended() override;

    // Row of a reference number, or -1 when no row carries it.
    long findRow(long number) const { return rowsBook.findRow(number); }

    bool IsItemChecked(long item) const override;
    void CheckItem(long item, bool check) override;

protected:
    wxString OnGetItemText(long item, long column) const override;
    bool OnGetItemIsChecked(long item) const override;

private:
    // Brings every row's selection mark in the book up to date and returns how many rows
    // are selected. The control answers "is this row selected?" by searching its whole
    // selection, so asking it row by row costs rows times selected rows: the marks keep
    // the selection this list set or read last, trusted while the control reports no
    // change.
    size_t readSelection();
    // Makes the rows marked selected the control's selection, in one pass: the control
    // keeps a sorted list of the selected rows (or of those not selected, after "select
    // all"), so the fewer of the two is handed over row by row, ascending.
    void showSelection(size_t count);
    // A selection change that did not come from this list: the marks are stale.
    void OnSelectionChanged(wxEvent& event);
    // The control's selection after the book's rows were replaced: none.
    void forgetSelection();

    // Shows `reason` (when there is one) as the reason why nothing was stored.
    bool refuseRef(const wxString& reason);
    void OnChecked(wxListEvent& event);
    void syncCount();

    wxPanel* parent;
    agdWBr* holder;
    agdAddressBook rowsBook;
    unsigned long shownLoads = 0;   // the book's loads() the control's selection belongs to
    bool selectionKnown = true;     // the book's selection marks are the control's selection
    bool selecting = false;         // this list is changing the selection itself
    size_t selectedCount = 0;       // rows marked as selected
};

#endif
