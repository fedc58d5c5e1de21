/*
 * Keeps address rows as a vector of cell vectors plus a parallel vector of item data, grown
 * together by addRow and cleared together by delAllRows, so rowCount can be read from data alone;
 * every accessor checks the row and column bounds, setting nothing or answering empty text or 0
 * outside them.
 */
#include "address/data/address_row_table.h"

agdRowTable::agdRowTable(int columns)
    : cols(columns < 0 ? 0 : columns)
{
}

void agdRowTable::delAllRows()
{
    cells.clear();
    data.clear();
}

int agdRowTable::addRow()
{
    // Each new row holds exactly cols empty texts, so every column index below cols is valid for
    // it.
    cells.emplace_back(cols);
    data.push_back(0);
    return (int)data.size() - 1;
}

int agdRowTable::addRow(const std::vector<wxString>& cellTexts, long value)
{
    int row = addRow();
    for (int c = 0; c < cols && c < (int)cellTexts.size(); ++c)
        cells[row][c] = cellTexts[c];
    data[row] = value;
    return row;
}

void agdRowTable::setCell(int row, int col, const wxString& text)
{
    if (row >= 0 && row < rowCount() && col >= 0 && col < cols)
        cells[row][col] = text;
}

wxString agdRowTable::getCell(int row, int col) const
{
    if (row >= 0 && row < rowCount() && col >= 0 && col < cols)
        return cells[row][col];
    return wxString();
}

void agdRowTable::setRowData(int row, long value)
{
    if (row >= 0 && row < rowCount())
        data[row] = value;
}

long agdRowTable::getRowData(int row) const
{
    if (row >= 0 && row < rowCount())
        return data[row];
    return 0;
}
