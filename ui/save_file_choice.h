// agdChooseSaveFile: asks where to save a file, and gives the name the type's extension
// when the user typed none.
#ifndef ZK_UI_SAVE_FILE_CHOICE_H
#define ZK_UI_SAVE_FILE_CHOICE_H

#include <wx/string.h>

// The toolkit's save dialog titled `title` (the command that saves), with the `filter`
// text and `defaultName`. A chosen name without an extension gets `.ext`; empty when the
// user cancelled.
wxString agdChooseSaveFile(const wxString& title, const wxString& filter,
                           const wxString& defaultName, const wxString& ext);

#endif
