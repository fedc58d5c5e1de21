// agdRows: what the data code needs of a report list (its columns, rows appended at the
// end, cell texts, a number per row); the list controls implement it, agdRowsInMemory keeps
// the rows in plain memory where there is no window.
#ifndef ZK_BASE_ROWS_H
#define ZK_BASE_ROWS_H

#include <wx/string.h>

// Rows and columns count from 0. A row's item data is the number the list sorts by and
// finds rows by: the reference number in the address list, the sort number of the start
// in the appointment lists. A long holds both on every platform: reference numbers are
// read as longs, and a sort number has at most nine digits.
class agdRows
{
public:
    virtual ~agdRows() = default;

    virtual int columnCount() const = 0;
    virtual long rowCount() const = 0;
    virtual void deleteAllRows() = 0;
    // Appends an empty row (item data 0) and returns its index.
    virtual long appendRow() = 0;
    virtual void setCell(long row, int column, const wxString& text) = 0;
    virtual wxString getCell(long row, int column) const = 0;
    virtual void setRowData(long row, long data) = 0;
    virtual long getRowData(long row) const = 0;
    // Called once after a query has filled the rows (a control repaints here).
    virtual void refresh() {}
};

#endif
