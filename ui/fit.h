// agdFitWidth, agdFitAtLeast, agdFitButton, agdScrollWhenSmall: sizes given in pixels, grown
// where GTK needs more room to show a control's whole text; pages that scroll when small.
#ifndef ZK_UI_FIT_H
#define ZK_UI_FIT_H

#include <wx/gdicmn.h>

#include <wx/scrolwin.h>

class wxButton;
class wxString;
class wxTopLevelWindow;
class wxWindow;

// The windows keep the sizes they are given as their least sizes, but grow to what the
// toolkit needs to show all their text: GTK's controls and fonts are larger than the
// native ones of the desktop these sizes were chosen on.

// A control: at least its given width.
void agdFitWidth(wxWindow* control);
// A dialog with its sizer set: at least `given`, large enough for every control.
void agdFitAtLeast(wxWindow* dialog, const wxSize& given);
// The width a top-level window needs so that the window manager shows its whole `title`.
int agdTitleBarWidth(const wxWindow* win, const wxString& title);
// A dialog wide enough for the window manager to show its whole title beside the frame's
// icon and buttons (it shortens a title that does not fit in the middle).
void agdFitTitle(wxTopLevelWindow* dialog);
// A new button of the given width, or wider where the toolkit's padding would otherwise
// hide its label (GTK themes need about 16 pixels beside the text).
wxButton* agdFitButton(wxWindow* parent, int id, const wxString& label, int width);
// A page of the main window, its sizer set: it scrolls where the window is smaller than its
// controls need, so every control stays within reach. Lists and grids inside scroll their
// own rows: unless they were given a least size, they ask for little room.
void agdScrollWhenSmall(wxScrolledWindow* page);

#endif
