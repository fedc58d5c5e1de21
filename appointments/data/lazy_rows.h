// agdTLazyRows, agdTLazyRowTarget: appointment rows that keep the file's text and cut a row's
// cells out only when they are asked for (the rows of the list of all appointments and of
// the day list), and the seam by which a query hands such rows its lines.
#ifndef ZK_APPOINTMENTS_DATA_LAZY_ROWS_H
#define ZK_APPOINTMENTS_DATA_LAZY_ROWS_H

#include "base/rows.h"
#include "base/text_decoder.h"

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class agdTDecodedFile;

// One row per line: its item data (the sort number of its start) and the place of its
// fields in the text of the file, which the rows keep in memory as read (shared with
// other readers of the same unchanged file). A row that was given cells one by one (an
// edited appointment, a free interval) keeps its own texts instead. A whole file of
// 1,000,000 appointments costs the file's bytes and 24 bytes a row, where a string per
// cell costs ten times the file.
class agdTLazyRows
{
public:
    agdTLazyRows();
    ~agdTLazyRows();
    agdTLazyRows(const agdTLazyRows&) = delete;
    agdTLazyRows& operator=(const agdTLazyRows&) = delete;

    long count() const { return rest ? restTotal : (long)rows.size(); }
    long data(long row) const;
    // Field `column` of a row as handed on (quotes and escape form resolved); empty where
    // the line has fewer fields.
    wxString cell(long row, int column) const;
    void erase(long row);
    void clear();

    // Used by the queries: the text the rows point into, and one row of it. `offset`:
    // where its fields begin in the text.
    void adopt(std::shared_ptr<const agdTDecodedFile> text, char sep);
    void add(size_t offset, size_t length, long data);
    // The same for a line at `p` within the text.
    void addLine(const char* p, size_t length, long data);
    // Room for `rows` rows: the list grows once, not by doubling through fresh memory.
    void reserve(size_t n) { rows.reserve(n); }

    // Takes one line of `rest` and adds its row (addLine); false at the end of `rest`.
    typedef std::function<bool(agdTLazyRows& rows, agdTDecodedFile& rest)> TakeLine;
    // Rows still to come: the lines of `rest` (a view of the adopted text behind the rows
    // added so far) become rows through `take` only when a row at or after them is first
    // asked for, so a list of a whole file shows its first screen without going through
    // every line. `total` is the number of rows once every line is taken.
    void defer(std::unique_ptr<agdTDecodedFile> rest, long total, TakeLine take);
    // The rows taken so far (the others are still lines of the text).
    long taken() const { return (long)rows.size(); }

    // How a line of a whole file becomes a row: the part that holds its fields, and its
    // item data in `data`.
    typedef agdTextDecoder::Line (*RowOfLine)(agdTextDecoder::Line line, long* data);
    // Every line of `text` from byte `start` on becomes a row, indexed in steps
    // (indexMore, reach) instead of all at once: until the last step, count() is the number
    // of rows indexed so far, so that a list of a whole file shows its first screen after
    // reading its first lines, and the rest while the program has nothing else to do. A
    // text mapped unchecked (agdTextDecoder::mapUnchecked) is checked for UTF-8 as it is
    // indexed, a step at a time, and a line that is not UTF-8 is read as Windows-1252 when
    // its cells are asked for: the rows are those of the text decoded as a whole. The pages
    // of the steps after the first are given back as they are indexed.
    void index(std::shared_ptr<agdTDecodedFile> text, size_t start, char sep, RowOfLine rowOf);
    // Whether a line of a part of a text is a row: then its fields go to `fields` and its
    // item data to `data`. Called again for a line that is not UTF-8, as Windows-1252.
    typedef std::function<bool(agdTextDecoder::Line line, agdTextDecoder::Line* fields, long* data)> RowPick;
    // The same for the lines of the parts `spans` of `text` (byte ranges from line start to
    // line start or the end, in the order their rows take), of which `pick` makes rows.
    void indexSpans(std::shared_ptr<agdTDecodedFile> text, std::vector<std::pair<size_t, size_t>> spans,
                    char sep, RowPick pick);
    // Whether lines are still waiting to become rows.
    bool indexing() const { return pending != nullptr; }
    // The bytes of the lines still waiting.
    size_t bytesLeft() const;
    // Indexes the lines of about `bytes` more bytes of the text (at least one line);
    // false once every line is a row.
    bool indexMore(size_t bytes) const;
    // Indexes until row `row` is there or every line is a row (-1: every line).
    void reach(long row) const;
    // Whether the file of the lines still waiting was changed in place since it was mapped
    // (agdTextDecoder::changedInPlace): they would come out as what it holds now, or as
    // empty rows where it was cut short. The rows are then read again as a new query would.
    bool fileChanged() const;

    // A row of `columns` empty texts of its own at the end; returns its index.
    long addOwn(int columns);
    // Sets a cell; a row that points into the text takes its cells (`columns` of them)
    // as its own first.
    void setCell(long row, int column, const wxString& text, int columns);
    void setData(long row, long data);
    // Sorts the rows by item data, rows of equal data keeping their order; returns the
    // new place of the row that was at `follow` (-1 for none).
    long sortByData(long follow);

private:
    struct Row
    {
        size_t offset; // of its fields in the text; for an own row: its index in `own`
        size_t length; // `ownRow` for a row with texts of its own
        long data;
    };
    static constexpr size_t ownRow = (size_t)-1;
    // Set in `length` for a line that is not UTF-8: `offset` and the rest of `length` are
    // then the whole line's, its fields found once it is read as Windows-1252.
    static constexpr size_t latinRow = (size_t)1 << (sizeof(size_t) * 8 - 2);

    // Moves row `c` to its place when it is the only one out of order (`follow` follows
    // its row); false otherwise.
    bool placeOne(size_t c, long* follow);
    // Takes the deferred lines up to row `row` (all of them for -1).
    void takeUpTo(long row) const;

    std::shared_ptr<const agdTDecodedFile> text;
    // Rows are taken from the deferred lines on the first ask, also by a reading call.
    mutable std::vector<Row> rows;
    mutable std::unique_ptr<agdTDecodedFile> rest;
    long restTotal = 0;
    TakeLine take = nullptr;
    // The text still being indexed (the same as `text`), where its next line begins, and
    // how its lines become rows.
    mutable std::shared_ptr<agdTDecodedFile> pending;
    mutable size_t pendingAt = 0;
    mutable bool firstStep = true;
    // The parts of the text still to index (pendingAt lies in the first of them).
    mutable std::vector<std::pair<size_t, size_t>> spans;
    mutable size_t spanAt = 0;
    RowPick pick;
    std::vector<std::vector<wxString>> own;
    char sep = ';';
};

// A report list whose rows can take the file's lines without a string per cell: a query
// that fills such a list hands it its text and one place per line (agdTLazyRows::adopt and
// add) instead of setting cells.
class agdTLazyRowTarget : public agdRows
{
public:
    virtual agdTLazyRows& lineRows() = 0;
};

#endif
