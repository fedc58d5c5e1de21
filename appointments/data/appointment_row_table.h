// agdTeTable: appointment rows in plain memory, where there is no list control.
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_ROW_TABLE_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_ROW_TABLE_H

#include "appointments/data/appointment_rows.h"

#include <vector>

// An in-memory report list with a fixed number of columns, for code that wants the rows
// of an appointment query without a window.
class agdTeTable : public agdTeRows
{
public:
    explicit agdTeTable(int columns);

    int columnCount() const override;
    long rowCount() const override;
    void deleteAllRows() override;
    long appendRow() override;
    void setCell(long row, int column, const wxString& text) override;
    wxString getCell(long row, int column) const override;
    void setRowData(long row, unsigned long data) override;
    unsigned long getRowData(long row) const override;
    void refresh() override;

    int refreshCount = 0;

private:
    struct Row
    {
        unsigned long data = 0;
        std::vector<wxString> cells;
    };
    int columns;
    std::vector<Row> rows;
};

#endif
