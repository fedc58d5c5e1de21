#ifndef ZK_TESTS_SUPPORT_FILE_DIALOG_ANSWERS_H
#define ZK_TESTS_SUPPORT_FILE_DIALOG_ANSWERS_H

// Answers a file dialog with `path` (empty: cancel). The GTK dialog takes a path set
// while it is not shown only once its chooser has caught up, so wait for that.
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/utils.h>

class ZkExpectFile : public wxExpectModalBase<wxFileDialog, ZkExpectFile>
{
public:
    explicit ZkExpectFile(const wxString& p, wxString* offeredName = nullptr,
                          wxString* shownTitle = nullptr)
        : path(p), offered(offeredName), title(shownTitle) {}

protected:
    int OnInvoked(wxFileDialog* dlg) const override
    {
        if (offered)
            *offered = dlg->wxFileDialogBase::GetFilename();
        if (title)
            *title = dlg->GetMessage();
        if (path.empty())
            return wxID_CANCEL;
        dlg->SetPath(path);
        for (int i = 0; i < 250 && dlg->GetPath() != path; ++i) {
            wxMilliSleep(20);
            wxTheApp->Yield(true);
        }
        return wxID_OK;
    }

private:
    wxString path;
    wxString* offered;
    wxString* title;
};

#endif
