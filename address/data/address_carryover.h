// agdCarryAddresses: copies the address book of the data directory in use before into a
// new data directory that has none yet.
#ifndef ZK_ADDRESS_DATA_ADDRESS_CARRYOVER_H
#define ZK_ADDRESS_DATA_ADDRESS_CARRYOVER_H

#include "base/result.h"

#include <wx/string.h>

// `previous`: the address file last in use; `target`: the address file of the new data
// directory. An address book already at `target` is that directory's own and stays as it
// is, and so does `previous`; nothing is copied either when there is no previous file.
// The copy is written through the safe write. Done when copied, refused quietly when there
// is nothing to copy; failed, with the German message for the user, when the previous
// address book could not be read or copied.
agdResult agdCarryAddresses(const wxString& previous, const wxString& target);

#endif
