#include "address/ui/import_source_list.h"

#include "address/data/csv_records.h"

#include <vector>

namespace {

// Longest text an item shows of its field.
const size_t shownChars = 100;

} // namespace

agdImpList::agdImpList(wxWindow* parent, int id, wxSize size)
    : wxListBox(parent, id, wxDefaultPosition, size)
{
}

int agdImpList::headLine(const wxString& fileName, bool comma)
{
    const char separator = comma ? ',' : ';';
    agdCsvRecords file(separator);
    wxString line;
    if (!file.open(fileName) || !file.next(line) || line.length() <= 1)
        return (int)GetCount();
    return fillList(line, separator, 80);
}

int agdImpList::fillList(const wxString& line, char separator, int limit)
{
    std::vector<wxString> fields;
    agdCsvRecords::split(line, separator, fields, limit > 0 ? (size_t)limit : 0);
    // "a;b;" names two fields, not three.
    if (fields.size() > 1 && fields.size() < (size_t)limit && fields.back().empty()
        && line.EndsWith(wxString(separator)))
        fields.pop_back();
    Freeze();
    Clear();
    wxArrayString items;
    for (const wxString& f : fields) {
        // A name with a line break in it shows on one line.
        wxString shown = f.Left(shownChars);
        shown.Replace("\n", " ");
        items.Add(shown);
    }
    if (!items.empty()) {
        Append(items);
        SetSelection(0);
    }
    Thaw();
    return (int)GetCount();
}
