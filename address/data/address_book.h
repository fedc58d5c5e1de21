// agdAddressBook: the addresses in memory, their reference numbers, and what is done to
// them (store, delete, fill, replace, sort, find, load and save); the list shows them.
#ifndef ZK_ADDRESS_DATA_ADDRESS_BOOK_H
#define ZK_ADDRESS_DATA_ADDRESS_BOOK_H

#include "address/data/address_fields.h"
#include "address/data/rows_utf8.h"
#include "base/big_buffer.h"
#include "base/byte_arena.h"
#include "base/result.h"
#include "base/rows.h"

#include <wx/string.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

struct agdExData;

// Numeric value of a reference text, read after the current prefix length.
long checkRefNr(const wxString& text);
// `out` = the reference text of the next number to hand out; with `advance` that number
// is then used up. Returns the number of `out`. Callers hand it out only when it fits
// after the prefix (agdRefFits).
int getMaxRef(wxString& out, bool advance);

// One address as it goes into and out of the book without the entry form: its reference
// number and the texts of its columns, "Ref.Nr." first, then "M." and the fields in the
// order of the field table.
struct agdAddressRecord
{
    long number = 0;
    std::array<wxString, agdAddressColumns> cells;
};

// How store() numbers an address.
enum class agdStoreAs
{
    typed,       // the number its reference text shows, the next number when it shows none
                 // (a number a row carries is asked about first: takenRow)
    fresh,       // the next number ("neu anlegen")
    overwrite,   // into the given row, which keeps its place ("überschreiben")
};

// The address book in memory: one row per address, columns "Ref.Nr.", "M." and the field
// labels; every row carries its numeric reference number as item data. The address file
// (agdAD->file) reads into and saves from these rows. The cells live in one arena as
// UTF-8, so 100,000 addresses load in a moment and take little memory. Each row also
// keeps two marks for the list that shows it: whether it is selected and whether the
// last find checked it.
class agdAddressBook : public agdRows, public agdUtf8Rows
{
public:
    agdAddressBook();
    ~agdAddressBook() override;
    agdAddressBook(const agdAddressBook&) = delete;
    agdAddressBook& operator=(const agdAddressBook&) = delete;

    // Makes this the book the program has open (agdAD->book) and the rows its address
    // file loads into and saves from.
    void open();

    // --- What works on whole addresses, for code that has no list window.

    long count() const { return (long)rows.size(); }
    // The reference number of `row` (0 when it has none).
    long numberAt(long row) const { return getRowData(row); }
    agdAddressRecord recordAt(long row) const;
    // Row of a reference number, or -1 when no row carries it.
    long findRow(long number) const;
    // Adds `record` as a new row, numbered as a typed address is: the number it carries
    // when that fits after the prefix and no row carries it (the next number then moves
    // past it), else the next number, which is then used up. Its "Ref.Nr." cell is the
    // text of that number. Done with the number given; a failure with the reason when no
    // number could be handed out, and then nothing is added. The changed flag is left to
    // the caller (markChanged, once after a run of adds).
    agdResult add(const agdAddressRecord& record);
    // Writes `record`'s cells after "Ref.Nr." into the row of `number`, which keeps its
    // reference number. Done; quiet when no row carries the number.
    agdResult overwrite(long number, const agdAddressRecord& record);
    // The rows differ from the address file: sets the flag and tells the watcher.
    void markChanged();
    bool changed() const { return modified; }
    // Sets the flag without telling anyone (the book was saved, or is about to change).
    void setChanged(bool changed) { modified = changed; }
    // Called by markChanged: the list repaints, the window shows the rows are unsaved.
    void setWatcher(std::function<void()> watcher) { watch = std::move(watcher); }

    // --- The rules the list's buttons and the entry form use.

    // The row as the entry form takes it.
    agdExData exData(long row) const;
    // Why the record's reference text cannot be stored, as the user is told; empty when
    // it can.
    wxString refTextRefusal(const agdExData& record) const;
    // The row that carries the record's number, or -1.
    long takenRow(const agdExData& record) const;
    // Stores the record (its tab-separated line) as `how` says; `row` is the row to
    // overwrite. Done with 1 for a new row (the next number is then used up) or 2 for an
    // overwritten one; a failure with the reason when the number it would get cannot be
    // handed out (nothing is stored).
    agdResult store(const agdExData& record, agdStoreAs how, long row = -1);
    // Writes a tab-separated line into `row` (a new row at the end when row < 0);
    // returns the number of columns.
    int lstUpdate(const wxString& line, long row, bool newNumber);
    // Loads the address file; the number of lines read (see agdFile::readCSVFile).
    int load();
    // How often the rows were replaced by a load: a list compares it to know whether its
    // selection still means anything.
    unsigned long loads() const { return loaded; }
    // Whether the rows ascend by reference number (as a file saved by the program does).
    bool inNumberOrder() const;
    // Sorts by reference number, stable; the marks go with their rows. Returns where the
    // row that was at `follow` is now (-1 for -1).
    long sortByNumber(long follow);
    // Writes the rows to the address file (the rows are not sorted here). Done with the
    // rows written (none when "löschen" took every row: then the file is written as an
    // empty address book); a quiet refusal when there was nothing to write; a failure
    // when the rows could not be saved, also when there is no data directory. Unless it
    // failed, the book no longer counts as changed.
    agdResult save();
    // Whether find searches for `pattern` in `column` at all.
    bool searches(const wxString& pattern, int column) const;
    // Checks the rows whose cell in `column` matches `pattern` (trailing blanks dropped)
    // and adds them to the selection; `selected` is the count of selected rows, before
    // and after. Returns the first selected row (0 when none is).
    long find(const wxString& pattern, int column, size_t& selected);
    // Rows the last find checked.
    long lastHits() const { return hits; }
    // Writes `text` (trailing blanks dropped) into the empty cells of `column`; returns
    // the number of cells filled.
    long fill(const wxString& text, int column);
    // Writes `text` (trailing blanks dropped) into `column` of every selected row; returns
    // the number of rows changed.
    long replaceSelected(const wxString& text, int column);
    // Removes the selected rows. `focus` is a row to follow: afterwards it is where that
    // row or the one that took its place is (-1 when no row is left or it was -1).
    // Returns the number of rows removed.
    long deleteSelected(long& focus);
    // Removes the given rows (indexes, any order); the others keep their marks. Returns
    // the number of selected rows left.
    size_t dropRows(const std::vector<long>& drop);

    bool isSelected(long row) const { return rows[(size_t)row].selected; }
    void select(long row, bool on) { rows[(size_t)row].selected = on; }
    // Marks every row as (not) selected.
    void selectAll(bool on);
    bool isChecked(long row) const { return row >= 0 && (size_t)row < rows.size() && rows[(size_t)row].checked; }
    void check(long row, bool on);

    // What the address file needs of the rows.
    int columnCount() const override { return columns; }
    long rowCount() const override { return (long)rows.size(); }
    void deleteAllRows() override;
    long appendRow() override;
    void setCell(long row, int col, const wxString& text) override;
    wxString getCell(long row, int col) const override;
    void setRowData(long row, long data) override;
    long getRowData(long row) const override;
    long appendUtf8Row(const agdUtf8Cell* cells, int count, long data) override;
    void rowsAppended() override {}
    bool utf8Cells(long row, agdUtf8Cell* cells, int count) const override;
    size_t joinCells(long row, int count, char sep, char* out, size_t room) const override;

private:
    // After a save: the UIDs of addresses the file no longer holds are forgotten.
    void forgetUidsOfDeleted(const wxString& addressFile) const;
    // One address: its cells as UTF-8 texts, each preceded by its length; cells after
    // the first `count` ones are empty.
    struct Row
    {
        const char* cells = "";
        size_t size = 0;
        long data = 0;
        unsigned short count = 0;
        bool checked = false;
        bool selected = false;
        bool followed = false;   // only while sorting
    };

    // The length of cell `col` of `row` in bytes (0 for an empty one).
    size_t cellLength(const Row& r, int col) const;
    // Sets a row's cells (the old text stays in the arena as waste until compact).
    void putCells(Row& r, const std::string& cells);
    // Copies the cells still in use into a new arena when the waste outweighs them.
    void compact();
    // Writes the record's cells after "Ref.Nr." into `row`.
    void putRecord(long row, const agdAddressRecord& record);

    std::vector<Row, agdBigAllocator<Row>> rows;
    agdByteArena text;       // every row's cells
    size_t waste = 0;        // bytes in `text` no row uses any more
    int columns = agdAddressColumns;
    bool emptied = false;    // "löschen" took the last row: saving writes an empty book
    bool modified = false;
    long hits = 0;           // rows the last find checked
    unsigned long loaded = 0;
    std::function<void()> watch;
};

#endif
