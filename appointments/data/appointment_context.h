// agdTFu, tF: the appointment helper that owns the appointment file object.
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_CONTEXT_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_CONTEXT_H

#include "appointments/data/appointment_columns.h"

#include <wx/string.h>

class agdTFile;

// The appointment helper: owns the appointment file object and computes sort numbers.
class agdTFu
{
public:
    explicit agdTFu(const wxString& db);
    ~agdTFu();
    agdTFu(const agdTFu&) = delete;
    agdTFu& operator=(const agdTFu&) = delete;

    unsigned sortNumber(const wxString& text) const;

    const agdTLiob* columns;
    agdTFile* file;
};

extern agdTFu* tF;

#endif
