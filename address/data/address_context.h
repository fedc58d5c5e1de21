// agdAddressData, agdAD, agdCoFi: the address file, address book and field table the program has open.
#ifndef ZK_ADDRESS_DATA_ADDRESS_CONTEXT_H
#define ZK_ADDRESS_DATA_ADDRESS_CONTEXT_H

class agdAddressBook;
class agdFile;
struct agdLiob;

struct agdAddressData
{
    const agdLiob* fieldTable = nullptr;
    agdFile* file = nullptr;
    // The addresses in memory, shown by the address list; null before the list is built.
    agdAddressBook* book = nullptr;
};

extern agdAddressData* agdAD;
// The address file that the shutdown saves; set once the program has started.
extern agdFile* agdCoFi;

#endif
