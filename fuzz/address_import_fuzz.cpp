// The import of a foreign CSV file: any header, data and column map give rows, never more
// than the file has records, each with its own reference number and no control character
// of the file, or a refusal.
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/address_import.h"
#include "address/data/csv_records.h"
#include "base/rows_in_memory.h"
#include "base/settings.h"
#include "fuzz/fuzz_support.h"

#include <vector>

namespace {
agdFile* adr = nullptr;   // owns its settings, which are read once
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zkFuzzStart();
    adr = new agdFile(new agdConf);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZkFuzzInput in(data, size);
    static const wxUniChar seps[4] = {';', ',', '\t', '|'};
    const wxUniChar sep = seps[in.byte() % 4];
    // The column map as the import dialog builds it: a source field for some columns.
    short map[agdImportMapSize] = {0};
    const int mapped = in.byte() % agdImportMapSize;
    for (int k = 0; k < mapped; ++k)
        map[k] = (short)((k + 2) * 100 + in.byte() % 40);
    agdFile& file = *adr;
    const uint8_t start = in.byte();
    file.maxrow = start == 255 ? 2147483000 : start;
    const std::string bytes = in.rest();
    const size_t lines = zkFuzzLineBound(bytes);

    // The records as the dialog shows them, and their fields.
    agdCsvRecords records(sep);
    records.setBytes(bytes);
    wxString record;
    std::vector<wxString> fields;
    size_t count = 0;
    while (records.next(record)) {
        ZK_FUZZ_CHECK(++count <= lines);
        agdCsvRecords::split(record, sep, fields, 1 + count % 7);
        ZK_FUZZ_CHECK(fields.size() >= 1 && fields.size() <= 1 + count % 7);
        agdCsvRecords::split(record, sep, fields);
        ZK_FUZZ_CHECK(fields.size() <= record.length() + 1);
    }

    agdCsvRecords again(sep);
    again.setBytes(bytes);
    agdRowsInMemory rows(agdAddressColumns);
    const int before = file.maxrow;
    const agdResult r = agdImportRecords(again, map, rows, file);
    if (r.done()) {
        ZK_FUZZ_CHECK(rows.rowCount() < (long)count || rows.rowCount() == 0);
        ZK_FUZZ_CHECK(file.maxrow == before + rows.rowCount());
        for (long row = 0; row < rows.rowCount(); ++row) {
            ZK_FUZZ_CHECK(rows.getRowData(row) == before + row);
            // No control character of the file reaches a row: the tab stays, a line
            // break only in "sonst", the one field of several lines.
            for (int col = 0; col < agdAddressColumns; ++col) {
                const wxString cell = rows.getCell(row, col);
                for (wxString::const_iterator it = cell.begin(); it != cell.end(); ++it) {
                    const wxUniChar::value_type c = (*it).GetValue();
                    ZK_FUZZ_CHECK(c == '\t' || (c == '\n' && col == 2 + agdFieldCount - 1)
                                  || (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F)));
                }
            }
        }
    } else {
        ZK_FUZZ_CHECK(rows.rowCount() == 0 && file.maxrow == before);
    }
    return 0;
}
