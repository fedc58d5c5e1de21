#include "ui/save_file_choice.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

wxString agdChooseSaveFile(const wxString& kind, const wxString& filter,
                           const wxString& defaultName, const wxString& ext)
{
    wxString target = wxSaveFileSelector(kind, filter, defaultName, nullptr);
    if (target.empty())
        return target;
    // "Export" typed into the name field means "Export.csv", not a file without a type.
    const wxFileName name(target);
    if (!name.HasExt() && !name.GetName().empty())
        target += "." + ext;
    return target;
}
