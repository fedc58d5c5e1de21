// "Adressen.csv" as the address list loads it: any bytes load without harm, and the rows
// once loaded are saved and loaded again unchanged, so that a save never loses a value.
// The address book, which writes from the bytes it keeps, saves them exactly as the plain
// table does.
#include "address/data/address_book.h"
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/line_reader.h"
#include "base/rows_in_memory.h"
#include "base/settings.h"
#include "fuzz/fuzz_support.h"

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
    agdFile& file = *adr;
    file.sep = in.byte() & 1 ? ',' : ';';
    const std::string bytes = in.rest();

    agdLineReader text(bytes);
    agdRowsInMemory rows(agdAddressColumns);
    const int lines = file.loadRows(text, rows);
    ZK_FUZZ_CHECK((size_t)lines <= zkFuzzLineBound(bytes));
    ZK_FUZZ_CHECK(rows.rowCount() <= lines);
    ZK_FUZZ_CHECK(file.maxrow >= 1);

    const std::string saved = file.csvText(rows);
    {
        agdLineReader same(bytes);
        agdAddressBook book;
        file.loadRows(same, book);
        ZK_FUZZ_CHECK(file.csvText(book) == saved);
    }
    agdLineReader again(saved);
    agdRowsInMemory back(agdAddressColumns);
    const int maxrow = file.maxrow;
    file.loadRows(again, back);
    ZK_FUZZ_CHECK(file.maxrow == maxrow);
    ZK_FUZZ_CHECK(back.rowCount() == rows.rowCount());
    for (long r = 0; r < rows.rowCount(); ++r) {
        ZK_FUZZ_CHECK(back.getRowData(r) == rows.getRowData(r));
        for (int c = 0; c < agdAddressColumns; ++c)
            ZK_FUZZ_CHECK(back.getCell(r, c) == rows.getCell(r, c));
    }
    return 0;
}
