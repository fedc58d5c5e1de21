/*
 * Keeps the open address data in one static instance behind agdAD.
 */
#include "address/data/address_context.h"

static agdAddressData obAddressData;
agdAddressData* agdAD = &obAddressData;
agdFile* agdCoFi = nullptr;
