// agdRowTable: address rows in plain memory, where there is no list control.
#ifndef ZK_ADDRESS_DATA_ADDRESS_ROW_TABLE_H
#define ZK_ADDRESS_DATA_ADDRESS_ROW_TABLE_H

#include "address/data/address_rows.h"

#include <vector>

// Rows kept in plain memory: the address file's counterpart where there is no list control.
class agdRowTable : public agdRows
{
public:
    explicit agdRowTable(int columns = 20);

    int colCount() const override { return cols; }
    int rowCount() const override { return (int)data.size(); }
    void delAllRows() override;
    int addRow() override;
    void setCell(int row, int col, const wxString& text) override;
    wxString getCell(int row, int col) const override;
    void setRowData(int row, long value) override;
    long getRowData(int row) const override;

    // Appends a row with the given cells (missing ones empty) and item data.
    int addRow(const std::vector<wxString>& cellTexts, long value = 0);

private:
    int cols;
    std::vector<std::vector<wxString>> cells;
    std::vector<long> data;
};

#endif
