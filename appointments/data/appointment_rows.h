// agdTeRows: what the appointment queries need of a report list.
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_ROWS_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_ROWS_H

#include <wx/string.h>

// What the appointment queries need of a report list: the list controls of the "Termine"
// page implement it over their wxListView, tests and benchmarks over a plain table.
// Rows are 0-based and appended at the end; a row's item data is its sort number.
class agdTeRows
{
public:
    virtual ~agdTeRows() = default;

    virtual int columnCount() const = 0;
    virtual long rowCount() const = 0;
    virtual void deleteAllRows() = 0;
    // Appends an empty row (item data 0) and returns its index.
    virtual long appendRow() = 0;
    virtual void setCell(long row, int column, const wxString& text) = 0;
    virtual wxString getCell(long row, int column) const = 0;
    virtual void setRowData(long row, unsigned long data) = 0;
    virtual unsigned long getRowData(long row) const = 0;
    // Called once after a query has filled the list (a control repaints/thaws here).
    virtual void refresh() {}
};

#endif
