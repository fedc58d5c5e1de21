/*
 * Keeps the rows of a list as places in a shared text and cuts a cell out of that text only when
 * it is asked for. A row is either a text row (byte offset and length of its fields) or an own
 * row, marked by a length of ownRow, whose offset indexes its cells in `own`. A row turns into an
 * own row the first time one of its cells is set. adopt comes before add, because add's offsets
 * point into the adopted text; clear also frees the vectors' memory.
 */
#include "appointments/data/appointment_lines.h"

#include "appointments/data/appointment_text.h"

#include <algorithm>
#include <numeric>

agdTLines::agdTLines() = default;
agdTLines::~agdTLines() = default;

long agdTLines::data(long row) const
{
    return row >= 0 && row < count() ? rows[(size_t)row].data : 0;
}

wxString agdTLines::cell(long row, int column) const
{
    if (row < 0 || row >= count() || column < 0)
        return wxString();
    const Row& r = rows[(size_t)row];
    // For an own row the offset is an index into `own`, not a byte offset.
    if (r.length == ownRow) {
        const std::vector<wxString>& cells = own[r.offset];
        return column < (int)cells.size() ? cells[(size_t)column] : wxString();
    }
    if (!text)
        return wxString();
    const char* s = text->text() + r.offset;
    size_t pos = 0;
    // Each field begins one byte after the separator that ends the one before it. For example,
    // with fields "a;b;" and column 1: field 0 ends at 1, pos becomes 2, field 1 ends at 3, and
    // its text "b" is returned.
    for (int c = 0; pos < r.length; ++c) {
        const size_t end = agdTBuf::scanField(s, pos, r.length, sep);
        if (c == column)
            return agdTBuf::fieldText(s, pos, end, sep);
        pos = end + 1;
    }
    return wxString();
}

void agdTLines::erase(long row)
{
    // Only the row goes; its cells in `own` stay, so the indexes held by other own rows stay
    // valid.
    if (row >= 0 && row < count())
        rows.erase(rows.begin() + row);
}

void agdTLines::clear()
{
    rows.clear();
    rows.shrink_to_fit();
    own.clear();
    own.shrink_to_fit();
    text.reset();
}

void agdTLines::adopt(std::shared_ptr<const agdTBuf> t, char separator)
{
    rows.clear();
    own.clear();
    text = std::move(t);
    sep = separator;
}

void agdTLines::add(size_t offset, size_t length, long data)
{
    rows.push_back(Row{offset, length, data});
}

long agdTLines::addOwn(int columns)
{
    own.emplace_back(columns > 0 ? (size_t)columns : 0);
    rows.push_back(Row{own.size() - 1, ownRow, 0});
    return count() - 1;
}

void agdTLines::setCell(long row, int column, const wxString& value, int columns)
{
    if (row < 0 || row >= count() || column < 0 || column >= columns)
        return;
    Row& r = rows[(size_t)row];
    // The first change to a text row copies all of its cells into `own`, so its other columns keep
    // their values once it no longer reads the text.
    if (r.length != ownRow) {
        std::vector<wxString> cells((size_t)columns);
        for (int c = 0; c < columns; ++c)
            cells[(size_t)c] = cell(row, c);
        own.push_back(std::move(cells));
        r.offset = own.size() - 1;
        r.length = ownRow;
    }
    std::vector<wxString>& cells = own[r.offset];
    if (column < (int)cells.size())
        cells[(size_t)column] = value;
}

void agdTLines::setData(long row, long d)
{
    if (row >= 0 && row < count())
        rows[(size_t)row].data = d;
}

// A stable sort keeps rows of equal data in their order. It returns the new place of the row that
// stood at `follow`, or -1 when `follow` is not a row.
long agdTLines::sortByData(long follow)
{
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return rows[a].data < rows[b].data; });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    long place = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if ((long)order[i] == follow)
            place = (long)i;
        sorted.push_back(rows[order[i]]);
    }
    rows.swap(sorted);
    return place;
}
