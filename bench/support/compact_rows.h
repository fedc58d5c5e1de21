// CompactRows: address rows kept as the address list keeps them, for the benchmarks of the
// address file and the import.
#ifndef ZK_BENCH_SUPPORT_COMPACT_ROWS_H
#define ZK_BENCH_SUPPORT_COMPACT_ROWS_H

#include "address/data/rows_utf8.h"
#include "base/rows.h"
#include "base/utf8.h"

#include <algorithm>
#include <string>
#include <vector>

// Rows kept as the address list keeps them: one compact UTF-8 text per row, filled
// through agdUtf8Rows. The file code's load and save as the program pays for them,
// without the window.
class CompactRows : public agdRows, public agdUtf8Rows
{
public:
    explicit CompactRows(int columns) : cols(columns) {}
    int columnCount() const override { return cols; }
    long rowCount() const override { return (long)rows.size(); }
    void deleteAllRows() override { rows.clear(); }
    long appendRow() override
    {
        rows.emplace_back();
        return (long)rows.size() - 1;
    }
    // Decodes the whole row, pads or cuts it to `cols` cells, replaces one cell and encodes it
    // again, so each call costs the row's full length.
    void setCell(long row, int col, const wxString& text) override
    {
        std::vector<std::string> cells = split(rows[row].cells);
        cells.resize((size_t)cols);
        cells[(size_t)col] = agdUtf8::kept(text);
        rows[row].cells = join(cells);
    }
    // Walks the length prefixes to the wanted cell. For cells "ab" and "c", stored as
    // 2,0,'a','b',1,0,'c', column 1 starts at 0 + 2 + 2 = 4, with length 1 and text at 6. A column
    // past the stored cells gives an empty string.
    wxString getCell(long row, int col) const override
    {
        const std::string& s = rows[row].cells;
        size_t at = 0;
        for (int i = 0; i < col && at < s.size(); ++i)
            at += lengthAt(s, at) + 2;
        if (at >= s.size())
            return wxString();
        return agdUtf8::fromKept(s.data() + at + 2, lengthAt(s, at));
    }
    void setRowData(long row, long data) override { rows[row].data = data; }
    long getRowData(long row) const override { return rows[row].data; }
    // Reserves the exact encoded size first, capping each cell at 0xFFFF bytes as put does, so the
    // row's text grows without reallocating.
    long appendUtf8Row(const agdUtf8Cell* cells, int count, long data) override
    {
        rows.emplace_back();
        Row& r = rows.back();
        r.data = data;
        size_t bytes = 0;
        for (int i = 0; i < count; ++i)
            bytes += 2 + std::min<size_t>(cells[i].n, 0xFFFF);
        r.cells.reserve(bytes);
        for (int i = 0; i < count; ++i)
            put(r.cells, cells[i].p, cells[i].n);
        return (long)rows.size() - 1;
    }
    void rowsAppended() override {}
    // The pointers point into the row's own string and stay valid only while that row is
    // unchanged. Cells past the stored ones get length 0 and a pointer to the string's end. It
    // returns true for every row.
    bool utf8Cells(long row, agdUtf8Cell* cells, int count) const override
    {
        const std::string& s = rows[row].cells;
        size_t at = 0;
        for (int i = 0; i < count; ++i) {
            const size_t n = at < s.size() ? lengthAt(s, at) : 0;
            cells[i] = agdUtf8Cell{s.data() + (at < s.size() ? at + 2 : s.size()), n};
            if (at < s.size())
                at += n + 2;
        }
        return true;
    }

private:
    struct Row
    {
        std::string cells;   // each cell: two length bytes, then its bytes (longer cells cut)
        long data = 0;
    };
    // Reads the little-endian 16-bit length at `at`. `at + 1` must lie inside the string.
    static size_t lengthAt(const std::string& s, size_t at)
    {
        return (unsigned char)s[at] | (size_t)(unsigned char)s[at + 1] << 8;
    }
    static void put(std::string& out, const char* p, size_t n)
    {
        // The cut keeps the length within the two prefix bytes. The prefix then records the cut
        // length, so the next cell's position stays right.
        n = std::min<size_t>(n, 0xFFFF);
        out += (char)(n & 0xFF);
        out += (char)(n >> 8);
        out.append(p, n);
    }
    static std::vector<std::string> split(const std::string& s)
    {
        std::vector<std::string> out;
        for (size_t at = 0; at < s.size(); at += lengthAt(s, at) + 2)
            out.push_back(s.substr(at + 2, lengthAt(s, at)));
        return out;
    }
    static std::string join(const std::vector<std::string>& cells)
    {
        std::string out;
        for (const std::string& c : cells)
            put(out, c.data(), c.size());
        return out;
    }
    // Fixed at construction; setCell pads or cuts every row it writes to this count.
    int cols;
    std::vector<Row> rows;
};

#endif
