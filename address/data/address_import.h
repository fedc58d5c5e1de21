// agdImportRecords: the records of a foreign CSV file as new address rows, each with a
// fresh reference number, after the column map of the import dialog.
#ifndef ZK_ADDRESS_DATA_ADDRESS_IMPORT_H
#define ZK_ADDRESS_DATA_ADDRESS_IMPORT_H

#include "base/result.h"

class agdCsvRecords;
class agdFile;
class agdRows;

// Size of a column map (`stArI`): one entry per target, the address list's columns from
// "M." on, then an entry 0 that ends the map.
enum { agdImportMapSize = 32 };

// Entry k of a column map belongs to list column k + 1 and is (k + 2) * 100 + s, where s
// is the source field (1 = the first field of a record, 0 = none).
inline int agdMapSource(short entry) { return entry % 100; }

// Appends one row per record of `in` after the first (the header): column 0 gets the next reference number of `adr` (which then
// moves on), column k + 1 the field that map entry k names, or nothing. Records whose
// fields are all blank are passed over.
// Refused, with the reason and before any row is added, when the last of the numbers
// needed would not fit after the prefix (the rule of every number handed out).
// Done with the number of rows added.
agdResult agdImportRecords(agdCsvRecords& in, const short* map, agdRows& rows, agdFile& adr);

#endif
