// agdFitWidth, agdFitAtLeast, agdFitButton: sizes given in pixels, grown where GTK needs
// more room to show a control's whole text.
#ifndef ZK_UI_FIT_H
#define ZK_UI_FIT_H

#include <wx/gdicmn.h>

class wxButton;
class wxString;
class wxWindow;

// The windows keep the sizes they are given as their least sizes, but grow to what the
// toolkit needs to show all their text: GTK's controls and fonts are larger than the
// native ones of the desktop these sizes were chosen on.

// A control: at least its given width.
void agdFitWidth(wxWindow* control);
// A dialog with its sizer set: at least `given`, large enough for every control.
void agdFitAtLeast(wxWindow* dialog, const wxSize& given);
// A new button of the given width, or wider where the toolkit's padding would otherwise
// hide its label (GTK themes need about 16 pixels beside the text).
wxButton* agdFitButton(wxWindow* parent, int id, const wxString& label, int width);

#endif
