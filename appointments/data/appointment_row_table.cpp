/*
 * Keeps the rows of an appointment query in a plain vector, each row holding its item data and
 * only the cells set so far, so queries can fill and read a report list without a window.
 */
#include "appointments/data/appointment_row_table.h"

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
    rows.emplace_back();
    return (long)rows.size() - 1;
}

void agdTeTable::setCell(long row, int column, const wxString& text)
{
    // A row or column outside the table is ignored without notice.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns)
        return;
    std::vector<wxString>& cells = rows[(size_t)row].cells;
    // A row's cell vector grows only up to the highest column set; getCell gives an empty string
    // for any column never set.
    if (cells.size() <= (size_t)column) // cells are made when set: big files stay small
        cells.resize((size_t)column + 1);
    cells[(size_t)column] = text;
}

wxString agdTeTable::getCell(long row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return wxString();
    const std::vector<wxString>& cells = rows[(size_t)row].cells;
    return (size_t)column < cells.size() ? cells[(size_t)column] : wxString();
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
    // Only counts the calls, so refreshCount shows how often a query finished filling the table.
    ++refreshCount;
}
