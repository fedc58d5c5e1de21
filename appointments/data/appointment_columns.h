// agdTLiob, stTLiob: the appointment column table (names, kinds, list widths).
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_COLUMNS_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_COLUMNS_H

#include <wx/string.h>

// One column of the appointment record: its name (file header word and list column
// title), kind (3 date and time, 0 text) and list column width in pixels.
struct agdTLiob
{
    wxString name;
    short kind;
    short width;
};

// The appointment column table: the eleven record fields in order, ended by an entry
// with an empty name.
extern const agdTLiob stTLiob[];
enum { agdTFieldCount = 11 };

#endif
