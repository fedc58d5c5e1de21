/*
 * Holds the single agdAddressWins instance that agdAW points to.
 */
#include "address/ui/address_windows.h"

static agdAddressWins obAddressWins;
agdAddressWins* agdAW = &obAddressWins;
