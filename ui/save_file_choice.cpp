#include "ui/save_file_choice.h"

#include "ui/messages.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

wxString agdChooseSaveFile(const wxString& title, const wxString& filter,
                           const wxString& defaultName, const wxString& ext)
{
    // The toolkit's save selector builds its own title around a word ("Datei … speichern");
    // this dialog shows the command's name as it is.
    wxFileDialog dlg(nullptr, title, wxEmptyString, defaultName, filter, wxFD_SAVE);
    if (dlg.ShowModal() != wxID_OK)
        return wxString();
    wxString target = dlg.GetPath();
    if (target.empty())
        return target;
    // "Export" typed into the name field means "Export.csv", not a file without a type.
    const wxFileName name(target);
    if (!name.HasExt() && !name.GetName().empty())
        target += "." + ext;
    // Another file of that name may be the user's own: replacing it takes a "Ja".
    if (wxFileName::Exists(target)
        && !agdAskYesNo(wxString::Format(L"Die Datei \u201E%s\u201C gibt es schon.\nSoll sie ersetzt werden?",
                                         wxFileName(target).GetFullName()),
                        title))
        return wxString();
    return target;
}
