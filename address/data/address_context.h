// agdAddressData, agdAD, agdCoFi: the address file and field table the program has open.
#ifndef ZK_ADDRESS_DATA_ADDRESS_CONTEXT_H
#define ZK_ADDRESS_DATA_ADDRESS_CONTEXT_H

class agdFile;
struct agdLiob;

struct agdAddressData
{
    const agdLiob* fieldTable = nullptr;
    agdFile* file = nullptr;
};

extern agdAddressData* agdAD;
// The address file that the shutdown saves; set once the program has started.
extern agdFile* agdCoFi;

#endif
