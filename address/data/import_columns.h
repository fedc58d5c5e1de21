// agdMatchImportColumns: which field of a foreign file's header goes into which address
// column, found by the header's names (contact exports of mail programs, German and English).
#ifndef ZK_ADDRESS_DATA_IMPORT_COLUMNS_H
#define ZK_ADDRESS_DATA_IMPORT_COLUMNS_H

#include <wx/string.h>

#include <vector>

// The targets are those of the import dialog: 0 is "Markierung", k = 1 .. agdFieldCount
// the field k - 1 of the field table. The result has one entry per target: the index of
// the header field (from 0) it takes, or -1 when no header name obviously names it.
// Names are compared without regard to case and to blanks around them; each header field
// goes to one target at most. Where an export has a business and a private address, the
// business one is taken, and all parts of the address from the same one.
std::vector<int> agdMatchImportColumns(const std::vector<wxString>& header);

#endif
