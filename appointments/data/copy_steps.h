// tsx, addTime, copyStrings: the repetition steps of a copied appointment and the lines of its copies.
#ifndef ZK_APPOINTMENTS_DATA_COPY_STEPS_H
#define ZK_APPOINTMENTS_DATA_COPY_STEPS_H

#include <wx/arrstr.h>
#include <wx/string.h>

// How far each copy lies from the one before; the values are the places of the choices
// in the copy dialog's "neu bei".
enum tsx
{
    tsxDay = 0,     // one calendar day
    tsxWeek = 1,    // seven days
    tsxMonth = 2    // one calendar month
};

// The start text `source` one step later, written to `target` in the same form
// (`source` and `target` may be the same string). Steps are calendar steps on the wall
// clock: the time of day stays as it is, also across a change of summer time, and a day
// that the next month lacks becomes that month's last day (31.01.2024 -> 29.02.2024).
// False, with `target` untouched, when `source` is no date and time.
bool addTime(const wxString& source, wxString& target, tsx step);

// The lines of `count` copies of `first` (an appointment's fields, start and end first)
// for agdTFile::saveCopyLi: the first copy as given, each further one a step later than
// the one before (so a day cut back to a month's end stays cut back). Each line holds the
// fields in the form of the file, each followed by `sep`, and ends with CR LF. Appends
// to `out` and returns the number of lines.
int copyStrings(const wxArrayString& first, tsx step, int count, char sep, wxArrayString* out);

#endif
