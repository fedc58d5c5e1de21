// agdList: the address list control, the address book in memory.
#ifndef ZK_ADDRESS_UI_ADDRESS_LIST_H
#define ZK_ADDRESS_UI_ADDRESS_LIST_H

#include "address/data/rows_utf8.h"
#include "base/big_buffer.h"
#include "base/byte_arena.h"
#include "base/rows.h"
#include "base/result.h"

#include <wx/listctrl.h>

#include <string>
#include <vector>

class agdWBr;
struct agdExData;

// Numeric value of a reference text, read after the current prefix length.
long checkRefNr(const wxString& text);
// `out` = the reference text of the next number to hand out; with `advance` that number
// is then used up. Returns the number of `out`. Callers hand it out only when it fits
// after the prefix (agdRefFits).
int getMaxRef(wxString& out, bool advance);

// The address book in memory: one row per address, columns "Ref.Nr.", "M." and the
// field labels; every row carries its numeric reference number as item data. The
// address file reads into and saves from these rows.
// The rows live in the list itself, not in the control: the control only draws the
// visible ones, so 100,000 addresses load in a moment and take little memory.
class agdList : public wxListView, public agdRows, public agdUtf8Rows
{
public:
    agdList(wxPanel* parent, agdWBr* holder, int id);
    ~agdList() override;

    void load();
    // The first selected row as a record (owned by the list, overwritten by the next
    // call), or null when no row is selected.
    agdExData* getLine();
    // Writes a tab-separated line into `row` (a new row at the end when row < 0);
    // returns the number of columns.
    int lstUpdate(const wxString& line, long row, bool newNumber);
    // Stores a record; asks whether to overwrite when its number is taken.
    // Returns 1 when a row was added, 2 when the row of its number was overwritten, 0
    // when nothing was stored. A reference text that would be read as another
    // number, or a next number that does not fit after the prefix, is refused with a
    // message, and nothing is stored.
    int insMitTest(agdExData& record);
    // Appends the records of a foreign CSV file after its header as new rows, each with
    // a fresh reference number, after the column map `map` (agdImportRecords). An import
    // whose numbers would not all fit after the prefix adds nothing and is shown.
    // Returns the number of rows added.
    int importList(short* map, wxString& fileName, bool comma);
    // Sorts by reference number and saves the address file. Done with the rows written
    // (none when "löschen" took every row: then the file is written as an empty address
    // book); a quiet refusal when there was nothing to write; a failure when the rows
    // could not be saved (the user has been told, unless `tell` is false; also when there
    // is no data directory).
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
    long lastHits() const { return hits; }

    // What the address file needs of the rows.
    int columnCount() const override;
    long rowCount() const override;
    void deleteAllRows() override;
    long appendRow() override;
    void setCell(long row, int col, const wxString& text) override;
    wxString getCell(long row, int col) const override;
    void setRowData(long row, long data) override;
    long getRowData(long row) const override;
    // Loading the address file: whole rows of UTF-8 cells, the control told once at the end.
    long appendUtf8Row(const agdUtf8Cell* cells, int count, long data) override;
    void rowsAppended() override;

    // Row of a reference number, or -1 when no row carries it.
    long findRow(long number) const;

    bool IsItemChecked(long item) const override;
    void CheckItem(long item, bool check) override;

protected:
    wxString OnGetItemText(long item, long column) const override;
    bool OnGetItemIsChecked(long item) const override;

private:
    // One address: its cells as UTF-8 texts, each preceded by its length; cells after
    // the first `count` ones are empty.
    struct Row
    {
        // The cells one after another, each preceded by its length, in `text`.
        const char* cells = "";
        size_t size = 0;
        long data = 0;
        unsigned short count = 0;
        bool checked = false;
        bool selected = false;   // see readSelection
        bool focused = false;    // only while sorting
    };

    // Brings every row's `selected` up to date and returns how many rows are selected.
    // The control answers "is this row selected?" by searching its whole selection, so
    // asking it row by row costs rows times selected rows: the rows keep the selection
    // this list set or read last, trusted while the control reports no change.
    size_t readSelection();
    // Makes the rows whose `selected` is set the control's selection, in one pass: the
    // control keeps a sorted list of the selected rows (or of those not selected, after
    // "select all"), so the fewer of the two is handed over row by row, ascending.
    void showSelection(size_t count);
    // A selection change that did not come from this list: the rows' flags are stale.
    void OnSelectionChanged(wxEvent& event);

    // Shows `reason` (when there is one) as the reason why nothing was stored.
    bool refuseRef(const wxString& reason);
    // True, after telling the user, when the next number cannot be handed out.
    bool nextRefRefused();
    void OnChecked(wxListEvent& event);
    void syncCount();

    wxPanel* parent;
    agdWBr* holder;
    // Sets a row's cells (the old text stays in the arena as waste until compact).
    void putCells(Row& r, const std::string& cells);
    // Copies the cells still in use into a new arena when the waste outweighs them.
    void compact();

    std::vector<Row, agdBigAllocator<Row>> rows;
    agdByteArena text;       // every row's cells
    size_t waste = 0;        // bytes in `text` no row uses any more
    int columns = 0;
    bool emptied = false;   // "löschen" took the last row: saving writes an empty book
    bool selectionKnown = true;   // the rows' `selected` flags are the control's selection
    bool selecting = false;       // this list is changing the selection itself
    size_t selectedCount = 0;     // rows flagged as selected
    long hits = 0;                // rows the last findSome found
};

#endif
