/*
 * Keeps rows in memory, each with a fixed number of text cells and one unsigned item-data number,
 * behind list-like row operations. An index outside the table is ignored on set and gives an empty
 * text or 0 on get. refresh only counts its calls.
 */
#include "appointments/data/agd_tetable.h"

agdTeTable::agdTeTable(int c)
    : columns(c)
{
}

int agdTeTable::columnCount() const
{
    return columns;
}

long agdTeTable::rowCount() const
{
    return (long)rows.size();
}

void agdTeTable::deleteAllRows()
{
    rows.clear();
}

long agdTeTable::appendRow()
{
    // A new row starts with every cell empty and its item data at zero.
    rows.emplace_back();
    rows.back().cells.resize((size_t)columns);
    return (long)rows.size() - 1;
}

void agdTeTable::setCell(long row, int column, const wxString& text)
{
    if (row >= 0 && row < rowCount() && column >= 0 && column < columns)
        rows[(size_t)row].cells[(size_t)column] = text;
}

wxString agdTeTable::getCell(long row, int column) const
{
    if (row >= 0 && row < rowCount() && column >= 0 && column < columns)
        return rows[(size_t)row].cells[(size_t)column];
    return wxString();
}

void agdTeTable::setRowData(long row, unsigned long data)
{
    if (row >= 0 && row < rowCount())
        rows[(size_t)row].data = data;
}

unsigned long agdTeTable::getRowData(long row) const
{
    if (row >= 0 && row < rowCount())
        return rows[(size_t)row].data;
    return 0;
}

void agdTeTable::refresh()
{
    ++refreshCount;
}
