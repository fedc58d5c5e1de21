// zkGenerateAppointments: an appointment file of the data set generator written where a
// benchmark wants it.
#ifndef ZK_BENCH_SUPPORT_APPOINTMENT_GENERATOR_H
#define ZK_BENCH_SUPPORT_APPOINTMENT_GENERATOR_H

#include "support/data_set.h"

#include <wx/filename.h>

#include <cstdlib>
#include <string>

// A file of n appointments as zkAppointmentText makes it (35 a working day, the last in
// 2027, sorted by key, in the program's format), its directories created.
inline void zkGenerateAppointments(int n, const std::string& path)
{
    wxFileName::Mkdir(wxString::FromUTF8(path.substr(0, path.rfind('/'))), 0777, wxPATH_MKDIR_FULL);
    if (!zkdata::writeFile(path, zkAppointmentText(n)))
        std::abort();
}

#endif
