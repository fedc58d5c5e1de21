// agdRowsInMemory: report rows kept in plain memory, the counterpart of a list control where
// there is no window (queries whose rows no one sees, data tests, benchmarks).
#ifndef ZK_BASE_ROWS_IN_MEMORY_H
#define ZK_BASE_ROWS_IN_MEMORY_H

#include "base/rows.h"

#include <vector>

// A fixed number of columns; a cell outside them is not kept and reads as empty.
class agdRowsInMemory : public agdRows
{
public:
    explicit agdRowsInMemory(int columns);

    int columnCount() const override { return columns; }
    long rowCount() const override { return (long)rows.size(); }
    void deleteAllRows() override;
    long appendRow() override;
    void setCell(long row, int column, const wxString& text) override;
    wxString getCell(long row, int column) const override;
    void setRowData(long row, long data) override;
    long getRowData(long row) const override;
    void refresh() override { ++refreshCount; }

    // Appends a row with the given cells (missing ones empty) and item data.
    long appendRow(const std::vector<wxString>& cells, long data = 0);

    int refreshCount = 0;   // how often a query said it was done

private:
    struct Row
    {
        long data = 0;
        std::vector<wxString> cells;   // made when the first cell is set
    };
    int columns;
    std::vector<Row> rows;
};

#endif
