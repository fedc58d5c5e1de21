#ifndef ZK_TESTS_SUPPORT_ADDRESS_FILE_FIXTURE_H
#define ZK_TESTS_SUPPORT_ADDRESS_FILE_FIXTURE_H

// An address file object with a plain row table as its list, in a test's own world.
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "base/rows_in_memory.h"
#include "base/settings.h"
#include "support/test_env.h"

#include <string>
#include <vector>

class ZkAdrFileTest : public ZkTest
{
protected:
    ZkAdrFileTest()
        : file(new agdConf)
    {
        file.list = &rows;
    }

    // The header line as the file has it.
    static std::string header()
    {
        return "Ref.Nr.;M.;Typ;Firma;Abteilung;Anrede;Vorname;Name;Stra\xc3\x9f" "e;Nr.;PLZ;Ort;Land;"
               "E-Mail;Telefon;Fax;Mobil;Steuer-Id.;Umsatzst.-Id.;sonst;\r\n";
    }
    // A row of 20 cells: the given ones, the rest empty.
    int appendRow(std::vector<wxString> cells, long data = 0)
    {
        cells.resize(20);
        return rows.appendRow(cells, data);
    }
    wxString cell(int row, int col) const { return rows.getCell(row, col); }

    agdRowsInMemory rows{agdAddressColumns};
    agdFile file;
};

#endif
