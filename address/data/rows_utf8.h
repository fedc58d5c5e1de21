// agdUtf8Rows: address rows that take a whole row of cells as UTF-8 bytes, so that the
// address file loads a large book without a wxString per line or per cell.
#ifndef ZK_ADDRESS_DATA_ROWS_UTF8_H
#define ZK_ADDRESS_DATA_ROWS_UTF8_H

#include <cstddef>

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
    // What joinCells returns where the rows keep no such bytes.
    static constexpr size_t cannot = (size_t)-1;
    // Puts the first `count` cells of `row` as the rows keep them, each followed by `sep`,
    // at `out` when they take no more than `room` bytes, for the writer of the address file.
    // Returns the bytes they take (written only when they fit), or `cannot` where the rows
    // keep no such bytes (the writer then takes the cells one by one).
    virtual size_t joinCells(long row, int count, char sep, char* out, size_t room) const
    {
        (void)row;
        (void)count;
        (void)sep;
        (void)out;
        (void)room;
        return cannot;
    }
};

#endif
