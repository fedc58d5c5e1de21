// agdUtf8Rows: address rows that take a whole row of cells as UTF-8 bytes, so that the
// address file loads a large book without a wxString per line or per cell.
#ifndef ZK_ADDRESS_DATA_ROWS_UTF8_H
#define ZK_ADDRESS_DATA_ROWS_UTF8_H

#include <cstddef>
#include <string>

// One cell's text: bytes in agdUtf8's kept form (UTF-8 for every valid text); not owned.
struct agdUtf8Cell
{
    const char* p = nullptr;
    size_t n = 0;
};

// What agdFile::loadRows uses, besides agdRows, of a list that keeps its cells as UTF-8.
// A list of rows that lacks it gets each non-empty cell through agdRows::setCell.
class agdUtf8Rows
{
public:
    virtual ~agdUtf8Rows() = default;

    // Appends a row with item data `data` and the cells `cells[0]` .. `cells[count - 1]`
    // (the rest empty); returns its index. A control need not show the row until
    // rowsAppended.
    virtual long appendUtf8Row(const agdUtf8Cell* cells, int count, long data) = 0;
    // Called once after a run of appendUtf8Row.
    virtual void rowsAppended() = 0;
    // The first `count` cells of `row` as the rows keep them (agdUtf8's kept form; cells
    // beyond the row's own are empty), for the writer of the address file; false where the
    // rows keep no such bytes (the writer then takes each cell's text).
    virtual bool utf8Cells(long row, agdUtf8Cell* cells, int count) const
    {
        (void)row;
        (void)cells;
        (void)count;
        return false;
    }
    // Appends the first `count` cells of `row` as the rows keep them, each followed by
    // `sep`, to `out`, for the writer of the address file; false, and nothing appended,
    // where the rows cannot (the writer then takes the cells one by one).
    virtual bool joinCells(long row, int count, char sep, std::string& out) const
    {
        (void)row;
        (void)count;
        (void)sep;
        (void)out;
        return false;
    }
};

#endif
