/*
 * Keeps a table of rows, each either a span of a shared decoded text (offset, length and a long of
 * data) or an index into `own`, where edited rows keep their cells as strings. Rows come lazily
 * from two sources. indexSpans queues byte ranges that indexMore reads in line-aligned steps
 * through `pick`, and defer keeps a further line source that takeUpTo feeds to `take` until enough
 * rows exist. Readers call takeUpTo for the row they need. erase, addOwn, setCell, setData and
 * sortByData first run takeUpTo(-1), which drains both sources so that indices no longer shift.
 * Lines that are not UTF-8 carry latinRow and are decoded from Windows-1252 again on each read.
 */
#include "appointments/data/lazy_rows.h"

#include "appointments/data/decoded_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <numeric>

agdTLazyRows::agdTLazyRows() = default;
agdTLazyRows::~agdTLazyRows() = default;

void agdTLazyRows::takeUpTo(long row) const
{
    // A negative row asks for everything, so the queued spans are indexed to their end before the
    // deferred source is drained. A row of 0 or more draws only on the deferred source here.
    if (pending && row < 0)
        reach(-1);
    if (!rest)
        return;
    while (row < 0 || (long)rows.size() <= row) {
        // take appends rows through the non-const table. A false return means the source is spent,
        // so it is dropped and later calls return at once.
        if (!take(const_cast<agdTLazyRows&>(*this), *rest)) {
            rest.reset();
            return;
        }
    }
}

void agdTLazyRows::defer(std::unique_ptr<agdTDecodedFile> lines, long total, TakeLine takeLine)
{
    rest = std::move(lines);
    restTotal = total;
    take = takeLine;
    // When the rows already reach the announced total, the source is drained now instead of on
    // first access.
    if (rest && (long)rows.size() >= restTotal)
        takeUpTo(-1);
}

void agdTLazyRows::index(std::shared_ptr<agdTDecodedFile> t, size_t start, char separator, RowOfLine lineRow)
{
    const size_t n = t ? t->size() : 0;
    // Indexes one span from `start` to the end of the text, keeping every line as the row that
    // lineRow returns.
    indexSpans(std::move(t), {{start, n}}, separator, [lineRow](agdTextDecoder::Line l, agdTextDecoder::Line* f, long* d) {
        *f = lineRow(l, d);
        return true;
    });
}

void agdTLazyRows::indexSpans(std::shared_ptr<agdTDecodedFile> t, std::vector<std::pair<size_t, size_t>> parts,
                              char separator, RowPick rowPick)
{
    // adopt drops every earlier row, own cell and source, so indexing starts from an empty table.
    adopt(t, separator);
    pick = std::move(rowPick);
    firstStep = true;
    const size_t n = t ? t->size() : 0;
    spans.clear();
    // Spans are clipped to the text and dropped when empty. With a 90-byte text, {10,200} becomes
    // {10,90} and {95,120} is dropped.
    for (const auto& s : parts) {
        const size_t end = std::min(s.second, n);
        if (s.first < end)
            spans.emplace_back(s.first, end);
    }
    spanAt = 0;
    pendingAt = spans.empty() ? 0 : spans[0].first;
    // With no span left nothing is pending, and indexMore returns false at once.
    pending = spans.empty() ? nullptr : std::move(t);
}

bool agdTLazyRows::indexMore(size_t bytes) const
{
    if (!pending)
        return false;
    const char* base = pending->text();
    const size_t n = spans[spanAt].second;
    const size_t at = pendingAt;
    // A step ends after a line feed: no line and no character spans two steps.
    size_t end = bytes < n - at ? at + (bytes ? bytes : 1) : n;
    if (end < n) {
        // The search starts at end-1, so a step whose last byte is already a line feed stays as it
        // is. A zero `bytes` counts as one, so each call moves on by at least one line. Example:
        // with at 0, bytes 10 and the first line feed at 14, end becomes 15.
        const void* lf = std::memchr(base + end - 1, '\n', n - end + 1);
        end = lf ? (size_t)(static_cast<const char*>(lf) - base) + 1 : n;
    }
    // Where every byte of the step is UTF-8, so is each of its lines; otherwise each line
    // is taken on its own, as the decoding of the whole text takes it.
    const bool utf8 = pending->checkedWhole() || agdTextDecoder::validUtf8(base + at, end - at);
    agdTDecodedFile lines;
    lines.view(pending, at, end);
    agdTextDecoder::Line l, f;
    std::string latin;
    while (lines.next(l)) {
        long d = 0;
        if (utf8 || agdTextDecoder::validUtf8(l.p, l.n)) {
            // pick may narrow the line, so the row keeps the span pick returns, measured from the
            // start of the text.
            if (pick(l, &f, &d))
                rows.push_back(Row{(size_t)(f.p - base), f.n, d});
        } else {
            // The decoded copy lives only for this line, so the row keeps the raw line with
            // latinRow set in its length, and cell runs pick again on every read.
            latin.clear();
            agdTextDecoder::appendWindows1252(latin, l.p, l.n);
            if (pick(agdTextDecoder::Line{latin.data(), latin.size()}, &f, &d))
                rows.push_back(Row{(size_t)(l.p - base), l.n | latinRow, d});
        }
    }
    if (firstStep) {
        // Room for the rows of the whole text at once, judged by this step's lines.
        firstStep = false;
        // bytesLeft still counts from the old pendingAt, so this step's own bytes are taken off.
        const size_t left = bytesLeft() - (end - at);
        // Example: 1024 rows in a 65536-byte step give 64 bytes a row. With 640000 bytes left,
        // room is made for 10000 more rows, plus a tenth more, plus 16.
        const size_t perRow = rows.empty() ? 1 : std::max<size_t>(1, (end - at) / rows.size());
        rows.reserve(rows.size() + left / perRow + left / perRow / 10 + 16);
    } else {
        // The first screen's lines are drawn; these may not be for a while.
        pending->giveBack(at, end);
    }
    // Past a span's end the next span starts. After the last span, pending and spans are released
    // and later calls return false.
    pendingAt = end;
    if (end >= n) {
        if (++spanAt < spans.size()) {
            pendingAt = spans[spanAt].first;
        } else {
            pending.reset();
            spans.clear();
        }
    }
    return pending != nullptr;
}

size_t agdTLazyRows::bytesLeft() const
{
    if (!pending)
        return 0;
    // The unread tail of the current span plus each later span in full.
    size_t left = spans[spanAt].second - pendingAt;
    for (size_t s = spanAt + 1; s < spans.size(); ++s)
        left += spans[s].second - spans[s].first;
    return left;
}

bool agdTLazyRows::fileChanged() const
{
    // Reports a change only while indexing is pending; afterwards it is always false.
    return pending && pending->changedInPlace();
}

void agdTLazyRows::reach(long row) const
{
    // Finishing everything uses 4 MiB steps. Reaching one row uses 64 KiB steps and stops as soon
    // as that row exists.
    while (pending && (row < 0 || (long)rows.size() <= row))
        indexMore(row < 0 ? (size_t)4 << 20 : (size_t)64 << 10);
}

long agdTLazyRows::data(long row) const
{
    if (row < 0 || row >= count())
        return 0;
    takeUpTo(row);
    // A row that no source delivered reads as 0.
    return row < (long)rows.size() ? rows[(size_t)row].data : 0;
}

wxString agdTLazyRows::cell(long row, int column) const
{
    if (row < 0 || row >= count() || column < 0)
        return wxString();
    takeUpTo(row);
    if (row >= (long)rows.size())
        return wxString();
    const Row& r = rows[(size_t)row];
    // Rows edited through setCell answer from their own cells, and a missing column is empty.
    if (r.length == ownRow) {
        const std::vector<wxString>& cells = own[r.offset];
        return column < (int)cells.size() ? cells[(size_t)column] : wxString();
    }
    if (!text)
        return wxString();
    const char* s = text->text() + r.offset;
    size_t length = r.length;
    std::string latin;
    if (length & latinRow) {
        agdTextDecoder::appendWindows1252(latin, s, length & ~latinRow);
        long unused;
        // f starts empty inside the decoded copy, so a pick that does not fill it gives an empty
        // row.
        agdTextDecoder::Line f{latin.data(), 0};
        (void)pick(agdTextDecoder::Line{latin.data(), latin.size()}, &f, &unused);
        s = f.p;
        length = f.n;
    }
    size_t pos = 0;
    // Fields are walked from the left, each starting one byte past the separator that ended the
    // one before: in "a;b", column 1 starts at 2. A column past the last field gives an empty
    // string.
    for (int c = 0; pos < length; ++c) {
        const size_t end = agdTDecodedFile::scanField(s, pos, length, sep);
        if (c == column)
            return agdTDecodedFile::fieldText(s, pos, end, sep);
        pos = end + 1;
    }
    return wxString();
}

void agdTLazyRows::erase(long row)
{
    // The sources are drained first, so `row` counts against the full table.
    takeUpTo(-1);
    if (row >= 0 && row < count())
        rows.erase(rows.begin() + row);
}

void agdTLazyRows::clear()
{
    pending.reset();
    rest.reset();
    rows.clear();
    // shrink_to_fit gives the memory back, not just the elements; `sep` is kept.
    rows.shrink_to_fit();
    own.clear();
    own.shrink_to_fit();
    text.reset();
}

void agdTLazyRows::adopt(std::shared_ptr<const agdTDecodedFile> t, char separator)
{
    pending.reset();
    rest.reset();
    rows.clear();
    own.clear();
    // The table holds a share of the text, keeping it alive while rows point into it.
    text = std::move(t);
    sep = separator;
}

void agdTLazyRows::add(size_t offset, size_t length, long data)
{
    rows.push_back(Row{offset, length, data});
}

void agdTLazyRows::addLine(const char* p, size_t length, long data)
{
    // `p` must point into the adopted text; the row stores its distance from the start.
    rows.push_back(Row{(size_t)(p - text->text()), length, data});
}

long agdTLazyRows::addOwn(int columns)
{
    takeUpTo(-1);
    // A negative column count gives an empty cell list. The new row's data is 0 and its index, the
    // last, is returned.
    own.emplace_back(columns > 0 ? (size_t)columns : 0);
    rows.push_back(Row{own.size() - 1, ownRow, 0});
    return count() - 1;
}

void agdTLazyRows::setCell(long row, int column, const wxString& value, int columns)
{
    if (row < 0 || row >= count() || column < 0 || column >= columns)
        return;
    // Draining first also keeps `r` valid, because the cell calls below can no longer append rows
    // and move the vector.
    takeUpTo(-1);
    Row& r = rows[(size_t)row];
    if (r.length != ownRow) {
        // The first edit of a text row copies all its cells into a new own entry before the row
        // points there, since cell must still read the text. Later edits write straight into that
        // entry.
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

void agdTLazyRows::setData(long row, long d)
{
    takeUpTo(-1);
    if (row >= 0 && row < count())
        rows[(size_t)row].data = d;
}

long agdTLazyRows::sortByData(long follow)
{
    // Rows entered one at a time leave at most one row out of place: it is moved to where
    // a stable sort puts it, in one pass instead of a sort of every row.
    takeUpTo(-1);
    const size_t n = rows.size();
    size_t i = 1;
    // i stops at the first row whose data is below the data of the row before it.
    while (i < n && rows[i - 1].data <= rows[i].data)
        ++i;
    if (i >= n)
        return follow;
    // The row out of place is either the one before the drop, which grew, or the one after it,
    // which shrank, so each is tried.
    for (size_t c : {i - 1, i}) {
        if (placeOne(c, &follow))
            return follow;
    }
    // Otherwise a full stable sort of the indices runs, noting where the row at `follow` ends up.
    // The result is -1 when `follow` names no row.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return rows[a].data < rows[b].data; });
    std::vector<Row> sorted;
    sorted.reserve(n);
    long place = -1;
    for (size_t k = 0; k < order.size(); ++k) {
        if ((long)order[k] == follow)
            place = (long)k;
        sorted.push_back(rows[order[k]]);
    }
    rows.swap(sorted);
    return place;
}

bool agdTLazyRows::placeOne(size_t c, long* follow)
{
    // The others must be in order already.
    const size_t n = rows.size();
    // LONG_MIN lets the first of the others pass the order check whatever its data.
    long prev = LONG_MIN;
    for (size_t k = 0; k < n; ++k) {
        if (k == c)
            continue;
        if (rows[k].data < prev)
            return false;
        prev = rows[k].data;
    }
    // Among the others (indices as if row c were gone) the rows of equal data are
    // [lo, hi); a stable sort puts row c after those that stood before it.
    const long d = rows[c].data;
    size_t lo = 0, hi = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k == c)
            continue;
        if (rows[k].data < d)
            ++lo;
        if (rows[k].data <= d)
            ++hi;
    }
    // pos is row c's index among the others, clamped into the equal range so a row already inside
    // it stays put. Example: data 1,5,2,3 with c=1 has the others 1,2,3 in order, lo=hi=3 and
    // pos=3, and the rotate gives 1,2,3,5.
    const size_t pos = std::min(std::max(c, lo), hi);
    if (pos < c)
        std::rotate(rows.begin() + (long)pos, rows.begin() + (long)c, rows.begin() + (long)c + 1);
    else if (pos > c)
        std::rotate(rows.begin() + (long)c, rows.begin() + (long)c + 1, rows.begin() + (long)pos + 1);
    const long f = *follow;
    // `follow` moves with the rows. In the example, follow 2 (data 2) is index 1 among the others
    // and stays 1, since that is before pos. Out-of-range values are left alone.
    if (f == (long)c)
        *follow = (long)pos;
    else if (f >= 0 && f < (long)n) {
        const long j = f < (long)c ? f : f - 1;   // its index among the others
        *follow = j < (long)pos ? j : j + 1;
    }
    return true;
}
