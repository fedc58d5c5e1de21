/*
 * Each helper wraps wxMessageBox: failures under the fixed caption "Fehler", notices and yes/no
 * questions under the caller's caption.
 */
#include "ui/messages.h"

#include <wx/msgdlg.h>

void agdShowFailure(const wxString& text)
{
    wxMessageBox(text, L"Fehler", wxOK | wxCENTRE);
}

void agdShowNotice(const wxString& text, const wxString& caption)
{
    wxMessageBox(text, caption, wxOK | wxCENTRE);
}

bool agdAskYesNo(const wxString& text, const wxString& caption)
{
    // Any result other than wxYES, including closing the box, counts as "Nein".
    return wxMessageBox(text, caption, wxYES_NO | wxNO_DEFAULT | wxCENTRE | wxICON_QUESTION)
           == wxYES;
}
