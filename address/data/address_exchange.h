// agdExData: one address on its way between the entry form and the address list.
#ifndef ZK_ADDRESS_DATA_ADDRESS_EXCHANGE_H
#define ZK_ADDRESS_DATA_ADDRESS_EXCHANGE_H

#include <wx/string.h>

// One address on its way between entry form and address list.
struct agdExData
{
    long refNr = 0;      // numeric value of the reference number
    wxString refText;    // reference number text
    wxString markText;   // mark text
    wxString line;       // values, each followed by a tab (also the last one)
};

#endif
