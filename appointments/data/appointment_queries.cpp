// agdTFile: the queries of one appointment, of a key range and of a shown row (treadOneT, readShown, readTeLi).

#include "appointments/data/appointment_file.h"

#include "base/rows.h"
#include "base/rows_in_memory.h"
#include "base/utf8.h"
#include "appointments/data/appointment_columns.h"
#include "appointments/data/appointment_file_internal.h"
#include "appointments/data/lazy_rows.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/date_text.h"

#include <memory>

namespace {

typedef agdTDecodedFile::Line Line;

const size_t maxFieldsPerRecord = 100;

} // namespace

// The appointment with the smallest key not before `key` (of several, the first in the
// file), wherever its line stands.
bool agdTFile::treadOneT(const wxString& key, wxArrayString* out, char sep)
{
    if (!out)
        return false;
    const std::string k = agdUtf8::of(key);
    const std::shared_ptr<agdTDecodedFile> range = loadRange(k, k, true, sep);
    if (!range)
        return false;
    agdTDecodedFile& buf = *range;
    out->Clear();
    Line l, best;
    size_t bestKey = 0;
    bool found = false;
    while (buf.next(l)) {
        size_t kl;
        if (!agdTOrder::keyOf(l.p, l.n, sep, &kl)
            || agdTDecodedFile::compare(l.p, kl, k.data(), k.size()) < 0
            || (found && agdTDecodedFile::compare(l.p, kl, best.p, bestKey) >= 0))
            continue;
        best = l;
        bestKey = kl;
        found = true;
    }
    if (!found)
        return false;
    size_t pos = bestKey + 1;
    // A damaged line may hold millions of fields; a record has eleven.
    while (pos < best.n && out->GetCount() < maxFieldsPerRecord) {
        const size_t end = agdTDecodedFile::scanField(best.p, pos, best.n, sep);
        out->Add(agdTDecodedFile::fieldText(best.p, pos, end, sep));
        pos = end + 1;
    }
    return true;
}

bool agdTFile::readShown(const wxArrayString& shown, wxArrayString* out, char sep)
{
    if (!out || shown.IsEmpty())
        return false;
    const unsigned key = agdSortNumber(shown[0]);
    if (key == 0)
        return false;
    const wxString k = wxString::Format("%u", key);
    agdRowsInMemory rows(agdTFieldCount);
    readTeLi(k, k, &rows, sep);
    for (long r = 0; r < rows.rowCount(); ++r) {
        bool same = true;
        for (size_t c = 0; c < shown.GetCount() && same; ++c)
            same = rows.getCell(r, (int)c) == shown[c];
        if (same) {
            out->Clear();
            for (int c = 0; c < agdTFieldCount; ++c)
                out->Add(rows.getCell(r, c));
            return true;
        }
    }
    return false;
}

int agdTFile::readTeLi(const wxString& from, const wxString& to, agdRows* list, char sep, long firstRows)
{
    if (!list)
        return 0;
    // A list that keeps lines indexes the range's lines from the mapped file in steps: its
    // first screen costs the halving and its own lines, not a reading of every line of a
    // wide range. An empty `from` lists nothing (below).
    const std::string f = agdUtf8::of(from), t = agdUtf8::of(to);
    agdTLazyRowTarget* lineList = f.empty() ? nullptr : dynamic_cast<agdTLazyRowTarget*>(list);
    std::shared_ptr<agdTDecodedFile> mapped;
    std::vector<std::pair<size_t, size_t>> spans;
    if (lineList && rangeSpans(f, t, sep, &mapped, &spans)) {
        list->deleteAllRows();
        agdTLazyRows& lines = lineList->lineRows();
        lines.indexSpans(mapped, std::move(spans), sep, [f, t, sep](Line l, Line* fields, long* data) {
            size_t k;
            if (!agdTOrder::keyOf(l.p, l.n, sep, &k)
                || agdTDecodedFile::compare(l.p, k, f.data(), f.size()) < 0
                || (!t.empty() && agdTDecodedFile::compare(l.p, k, t.data(), t.size()) > 0))
                return false;
            fields->p = l.p + k + 1;
            fields->n = l.n - k - 1;
            *data = agdTDecodedFile::leadingNumber(l.p, k);
            return true;
        });
        lines.reach(firstRows);
        list->refresh();
        return (int)lines.count();
    }
    const std::shared_ptr<agdTDecodedFile> buf = loadRange(agdUtf8::of(from), agdUtf8::of(to), false, sep);
    if (!buf)
        return 0;
    return teLiOf(buf, from, to, 0, list, sep);
}

int agdTFile::teLiOf(const std::shared_ptr<agdTDecodedFile>& text, const wxString& from,
                     const wxString& to, size_t leading, agdRows* list, char sep)
{
    list->deleteAllRows();
    agdTDecodedFile& buf = *text;
    const std::string f = agdUtf8::of(from);
    const std::string t = agdUtf8::of(to);
    // Whether line `index` of the text is a row of the range; `p` gets its key's length.
    // An empty `from` lists nothing.
    auto inRange = [f, t, leading, sep](const Line& l, size_t index, size_t* p) {
        if (f.empty() || !agdTOrder::keyOf(l.p, l.n, sep, p))
            return false;
        return index < leading
               || (agdTDecodedFile::compare(l.p, *p, f.data(), f.size()) >= 0
                   && (t.empty() || agdTDecodedFile::compare(l.p, *p, t.data(), t.size()) <= 0));
    };
    int rows = 0;
    Line l;
    size_t p;
    // A list that keeps lines gets the text and one place per row, no string per cell; its
    // rows are taken as it asks for them: the first screen of a wide range goes through the
    // lines once to count its rows and cuts out only its own.
    if (agdTLazyRowTarget* lineList = dynamic_cast<agdTLazyRowTarget*>(list)) {
        agdTLazyRows* lines = &lineList->lineRows();
        lines->adopt(text, sep);
        for (size_t index = 0; !f.empty() && buf.next(l); ++index)
            rows += inRange(l, index, &p) ? 1 : 0;
        std::unique_ptr<agdTDecodedFile> rest(new agdTDecodedFile);
        rest->view(text, 0, buf.size());
        size_t index = 0;
        lines->reserve((size_t)rows);
        lines->defer(std::move(rest), rows, [inRange, index](agdTLazyRows& into, agdTDecodedFile& from) mutable {
            Line line;
            size_t key;
            while (from.next(line)) {
                if (inRange(line, index++, &key)) {
                    const size_t pos = key + 1;
                    into.addLine(line.p + pos, line.n - pos, agdTDecodedFile::leadingNumber(line.p, key));
                    return true;
                }
            }
            return false;
        });
        list->refresh();
        return rows;
    }
    const int columns = list->columnCount();
    for (size_t index = 0; !f.empty() && buf.next(l); ++index) {
        if (!inRange(l, index, &p))
            continue;
        ++rows;
        const long key = agdTDecodedFile::leadingNumber(l.p, p);
        const size_t pos = p + 1;
        const long row = list->appendRow();
        list->setRowData(row, key);
        fillCells(list, row, columns, l, pos, sep);
    }
    list->refresh();
    return rows;
}
