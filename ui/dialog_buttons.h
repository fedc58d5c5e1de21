// agdAddOkCancelRow: the "Ok"/"Abbruch" row at the foot of every dialog of the program,
// with "Ok" the default button, so that Enter confirms and Escape cancels.
#ifndef ZK_UI_DIALOG_BUTTONS_H
#define ZK_UI_DIALOG_BUTTONS_H

#include <wx/defs.h>

class wxButton;
class wxSizer;
class wxWindow;

// Adds the row centred below the rest of `sizer`: "Ok" (id `okId`; a dialog that checks its
// fields before closing gives its own) and "Abbruch" (wxID_CANCEL), each `width` pixels
// wide (-1: the toolkit's width), `gap` pixels apart. Returns "Ok".
wxButton* agdAddOkCancelRow(wxWindow* dialog, wxSizer* sizer, int width = -1, int gap = 20,
                            int okId = wxID_OK);

#endif
