#include "address/data/address_import.h"

#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/csv_records.h"
#include "base/report_rows.h"

#include <wx/wxcrt.h>

#include <climits>
#include <vector>

namespace {

bool blank(const std::vector<wxString>& fields)
{
    for (const wxString& f : fields)
        for (wxString::const_iterator it = f.begin(); it != f.end(); ++it)
            if (!wxIsspace(*it))
                return false;
    return true;
}

} // namespace

agdResult agdImportRecords(agdCsvRecords& in, const short* map, agdRows& rows, agdFile& adr)
{
    std::vector<wxString> fields;
    if (!in.next(fields))
        return agdResult::success(0);
    // Every number is known to fit before the first row is added: an import is taken
    // whole or not at all.
    std::vector<std::vector<wxString>> records;
    while (in.next(fields))
        if (!blank(fields))
            records.push_back(fields);
    if (records.empty())
        return agdResult::success(0);
    const long long last = (long long)adr.maxrow + (long long)records.size() - 1;
    // The counter is an int: a number beyond it could not be counted on from.
    const wxString refused = last > INT_MAX
        ? wxString::Format(L"Die Referenznummer %lld kann nicht vergeben werden.", last)
        : agdRefRefusal(adr.maxrow < 1 ? 0 : (long)last, adr.prefix);
    if (!refused.empty())
        return agdResult::failure(refused + L"\nEs wurde keine Adresse importiert.");

    const int columns = rows.columnCount();
    for (const std::vector<wxString>& record : records) {
        const long number = adr.maxrow++;
        const long row = rows.appendRow();
        rows.setCell(row, 0, agdRefText(number, adr.prefix));
        rows.setRowData(row, number);
        for (int k = 0; map[k] != 0 && k + 1 < columns; ++k) {
            const int s = agdMapSource(map[k]);
            if (s > 0 && (size_t)s <= record.size())
                rows.setCell(row, k + 1, record[s - 1]);
        }
    }
    return agdResult::success((int)records.size());
}
