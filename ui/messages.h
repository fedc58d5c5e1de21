// agdShowFailure, agdShowNotice, agdAskYesNo: the program's message boxes, one caption per
// kind of message.
#ifndef ZK_UI_MESSAGES_H
#define ZK_UI_MESSAGES_H

#include <wx/string.h>

// Every message box of the program has no parent and sits in the middle of the screen.

// Something the user asked for was not done: `text` says what and why ("Fehler").
void agdShowFailure(const wxString& text);

// A notice under the caption that its window gives it (such as "Datum" when the end of an
// appointment does not lie after its start).
void agdShowNotice(const wxString& text, const wxString& caption);

// A question that needs the user's consent before something is given up; "Nein" is the
// default answer. True for "Ja".
bool agdAskYesNo(const wxString& text, const wxString& caption);

#endif
