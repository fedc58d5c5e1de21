// agdRows: what the address file needs of the rows it loads and saves.
#ifndef ZK_ADDRESS_DATA_ADDRESS_ROWS_H
#define ZK_ADDRESS_DATA_ADDRESS_ROWS_H

#include <wx/string.h>

// What the address file needs of the rows it loads and saves: the address list control
// implements it, tests and benchmarks use a plain table (agdRowTable).
// Rows and columns count from 0. The item data of a row is its numeric reference number.
class agdRows
{
public:
    virtual ~agdRows() = default;

    virtual int colCount() const = 0;
    virtual int rowCount() const = 0;
    virtual void delAllRows() = 0;
    // Appends an empty row at the end and returns its index.
    virtual int addRow() = 0;
    virtual void setCell(int row, int col, const wxString& text) = 0;
    virtual wxString getCell(int row, int col) const = 0;
    virtual void setRowData(int row, long data) = 0;
    virtual long getRowData(int row) const = 0;
};

#endif
