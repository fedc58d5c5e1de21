#include "appointments/data/appointment_lines.h"

#include "appointments/data/appointment_text.h"

agdTLines::agdTLines() = default;
agdTLines::~agdTLines() = default;

long agdTLines::data(long row) const
{
    return row >= 0 && row < count() ? rows[(size_t)row].data : 0;
}

wxString agdTLines::cell(long row, int column) const
{
    if (row < 0 || row >= count() || column < 0 || !text)
        return wxString();
    const Row& r = rows[(size_t)row];
    const char* s = text->text() + r.offset;
    size_t pos = 0;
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
    if (row >= 0 && row < count())
        rows.erase(rows.begin() + row);
}

void agdTLines::clear()
{
    rows.clear();
    rows.shrink_to_fit();
    text.reset();
}

void agdTLines::adopt(std::unique_ptr<agdTBuf> t, char separator)
{
    rows.clear();
    text = std::move(t);
    sep = separator;
}

void agdTLines::add(size_t offset, size_t length, long data)
{
    rows.push_back(Row{offset, length, data});
}
