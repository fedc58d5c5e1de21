// What every appointment query answers by reading each line of the file on its own, in
// file order, whatever order or damage the file has: the measure of the halving queries
// (the data tests and the fuzz target of the queries compare against it).
#ifndef ZK_TESTS_DATA_APPOINTMENT_FULL_SCAN_H
#define ZK_TESTS_DATA_APPOINTMENT_FULL_SCAN_H

#include "appointments/data/decoded_file.h"
#include "base/rows_in_memory.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

namespace zkFullScan {

// A line of the file as the program's decoder splits it.
struct Line
{
    std::string key; // empty: the line holds no appointment
    std::string text;
};

inline std::vector<Line> lines(const std::string& bytes)
{
    agdTDecodedFile buf;
    buf.setBytes(bytes);
    std::vector<Line> out;
    agdTDecodedFile::Line l;
    while (buf.next(l)) {
        Line line{std::string(), std::string(l.p, l.n)};
        // An appointment line begins with its key: digits, then the separator.
        size_t i = 0;
        while (i < l.n && l.p[i] >= '0' && l.p[i] <= '9')
            ++i;
        if (i > 0 && i < l.n && l.p[i] == ';')
            line.key.assign(l.p, i);
        out.push_back(line);
    }
    return out;
}

// The fields after the key, as the readers hand them on; at most `count`.
inline std::vector<wxString> fields(const Line& l, size_t count)
{
    std::vector<wxString> out;
    const std::string& t = l.text;
    size_t pos = l.key.size() + 1;
    while (pos < t.size() && out.size() < count) {
        const size_t end = agdTDecodedFile::scanField(t.data(), pos, t.size(), ';');
        out.push_back(agdTDecodedFile::fieldText(t.data(), pos, end, ';'));
        pos = end + 1;
    }
    return out;
}

// A row of a list: the key as the list's number, then eleven cells.
inline std::vector<wxString> row(const Line& l)
{
    std::vector<wxString> r{wxString::Format("%ld", agdTDecodedFile::leadingNumber(l.key.data(), l.key.size()))};
    for (const wxString& f : fields(l, 11))
        r.push_back(f);
    r.resize(12);
    return r;
}

// readTeLi: every appointment with from <= key <= to (an empty `to`: no upper end); an
// empty `from` lists nothing.
inline std::vector<std::vector<wxString>> range(const std::vector<Line>& file, const std::string& from,
                                                const std::string& to)
{
    std::vector<std::vector<wxString>> rows;
    for (const Line& l : file)
        if (!from.empty() && !l.key.empty() && l.key >= from && (to.empty() || l.key <= to))
            rows.push_back(row(l));
    return rows;
}

// treadOneT: the fields of the appointment with the smallest key not before `key`, the
// first of several; false for none.
inline bool one(const std::vector<Line>& file, const std::string& key, std::vector<wxString>* out)
{
    const Line* best = nullptr;
    for (const Line& l : file)
        if (!l.key.empty() && l.key >= key && (!best || l.key < best->key))
            best = &l;
    if (best)
        *out = fields(*best, 100);
    return best != nullptr;
}

// readTeWDay: slot s holds "HH:MM Termin" of every appointment with bounds[s] <= key <
// bounds[s + 1], one per line in file order; the last bound stays.
inline int week(const std::vector<Line>& file, wxArrayString* bounds)
{
    const size_t slots = bounds->GetCount() - 1;
    std::vector<wxString> texts(slots);
    int count = 0;
    for (const Line& whole : file) {
        if (whole.key.empty())
            continue;
        // The week reads its lines without trailing white space.
        Line l = whole;
        while (!l.text.empty() && std::string(" \t\r\n\v\f").find(l.text.back()) != std::string::npos)
            l.text.pop_back();
        for (size_t s = 0; s < slots; ++s) {
            if (l.key < std::string((*bounds)[s].utf8_str()) || l.key >= std::string((*bounds)[s + 1].utf8_str()))
                continue;
            const std::vector<wxString> f = fields(l, 3);
            const wxString start = f.size() > 0 ? f[0] : wxString();
            const wxString subject = f.size() > 2 ? f[2] : wxString();
            if (!texts[s].empty())
                texts[s] += "\n";
            texts[s] += (start.length() > 5 ? start.Right(5) : start) + " " + subject;
            ++count;
            break;
        }
    }
    for (size_t s = 0; s < slots; ++s)
        (*bounds)[s] = texts[s];
    return count;
}

// The rows a query put into `table` in the same form as range(): the key, then the fields.
inline std::vector<std::vector<wxString>> rowsOf(const agdRowsInMemory& table)
{
    std::vector<std::vector<wxString>> rows;
    for (long r = 0; r < table.rowCount(); ++r) {
        std::vector<wxString> row{wxString::Format("%ld", table.getRowData(r))};
        for (int c = 0; c < 11; ++c)
            row.push_back(table.getCell(r, c));
        rows.push_back(row);
    }
    return rows;
}

} // namespace zkFullScan

#endif
