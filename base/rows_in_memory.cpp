/*
 * Implements agdRows over a vector of rows, each holding its item data and a cell vector that is
 * sized on first use. Every accessor checks its bounds: out of range, a setter does nothing and a
 * getter returns empty text or 0.
 */
#include "base/rows_in_memory.h"

// A negative column count becomes 0, so no cell can ever be set.
agdRowsInMemory::agdRowsInMemory(int c)
    : columns(c < 0 ? 0 : c)
{
}

void agdRowsInMemory::deleteAllRows()
{
    rows.clear();
}

long agdRowsInMemory::appendRow()
{
    rows.emplace_back();
    return (long)rows.size() - 1;
}

long agdRowsInMemory::appendRow(const std::vector<wxString>& cells, long data)
{
    const long row = appendRow();
    // At most `columns` cells are copied: with 3 columns and 5 cells given, the last two are
    // dropped.
    for (int c = 0; c < columns && c < (int)cells.size(); ++c)
        setCell(row, c, cells[(size_t)c]);
    rows.back().data = data;
    return row;
}

void agdRowsInMemory::setCell(long row, int column, const wxString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns)
        return;
    std::vector<wxString>& cells = rows[(size_t)row].cells;
    // A row without texts takes no room for them: big files with empty rows stay small.
    if (cells.empty())
        cells.resize((size_t)columns);
    cells[(size_t)column] = text;
}

wxString agdRowsInMemory::getCell(long row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return wxString();
    const std::vector<wxString>& cells = rows[(size_t)row].cells;
    // A row whose cells were never set has an empty vector, so every one of its cells reads as
    // empty.
    return (size_t)column < cells.size() ? cells[(size_t)column] : wxString();
}

void agdRowsInMemory::setRowData(long row, long data)
{
    if (row >= 0 && row < rowCount())
        rows[(size_t)row].data = data;
}

long agdRowsInMemory::getRowData(long row) const
{
    return row >= 0 && row < rowCount() ? rows[(size_t)row].data : 0;
}
