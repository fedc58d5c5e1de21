// agdFitWidth, agdFitAtLeast: windows grow to what GTK needs to show all their text.
#ifndef ZK_UI_FIT_H
#define ZK_UI_FIT_H

#include <wx/gdicmn.h>

class wxWindow;

// The calendar windows keep the sizes they are given as their least sizes, but grow to
// what the toolkit needs to show all their text: GTK's controls and fonts are larger
// than the native ones of the desktop these sizes were chosen on.

// A control: at least its given width.
void agdFitWidth(wxWindow* control);
// A dialog with its sizer set: at least `given`, large enough for every control.
void agdFitAtLeast(wxWindow* dialog, const wxSize& given);

#endif
