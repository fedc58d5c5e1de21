// agdFindImportDuplicates: imported address rows that look like addresses the book has already.
#ifndef ZK_ADDRESS_DATA_IMPORT_DUPLICATES_H
#define ZK_ADDRESS_DATA_IMPORT_DUPLICATES_H

#include <vector>

class agdRows;

// The rows from `firstNew` on (address rows: "Ref.Nr.", "M.", then the fields) that look
// like one of the rows before `firstNew`: the same name — first and last name, or the
// company when both are empty, compared without regard to case and surrounding blanks —
// and the same e-mail address (case aside) or a telephone or mobile number with the same
// digits. Rows without any name are never taken for another. Ascending.
std::vector<long> agdFindImportDuplicates(const agdRows& rows, long firstNew);

#endif
