// agdAddOkCancelRow: the "Ok"/"Abbruch" row at the foot of every dialog of the program,
// with "Ok" the default button, so that Enter confirms and Escape cancels; the dialog
// opens centred on the main window.
#ifndef ZK_UI_DIALOG_BUTTONS_H
#define ZK_UI_DIALOG_BUTTONS_H

#include <wx/defs.h>
#include <wx/gdicmn.h>

class wxButton;
class wxSizer;
class wxWindow;

// Adds the row centred below the rest of `sizer`: "Ok" (id `okId`; a dialog that checks its
// fields before closing gives its own) and "Abbruch" (wxID_CANCEL), each `width` pixels
// wide (-1: the toolkit's width), `gap` pixels apart. Returns "Ok". Enter presses the
// dialog's default button: "Ok", or the one the dialog makes the default
// (wxTopLevelWindow::SetDefaultItem) where Enter must not confirm. Also installs
// agdCentreOnMainWhenShown.
wxButton* agdAddOkCancelRow(wxWindow* dialog, wxSizer* sizer, int width = -1, int gap = 20,
                            int okId = wxID_OK);

// Every time `dialog` is shown it is centred on the program's main window (on the screen
// when there is none), kept within the screen's work area.
void agdCentreOnMainWhenShown(wxWindow* dialog);

// Where a window of `size` goes to be centred on `main`, moved into `screen` where it
// would stick out.
wxPoint agdCentredOn(const wxRect& main, const wxSize& size, const wxRect& screen);

#endif
