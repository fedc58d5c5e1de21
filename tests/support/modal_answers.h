#ifndef ZK_TESTS_SUPPORT_MODAL_ANSWERS_H
#define ZK_TESTS_SUPPORT_MODAL_ANSWERS_H

// Answers for modal dialogs that wx/testing.h has no ready expectation for.
#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

// Answers a directory dialog with `path`, or cancels it when `path` is empty.
class ZkExpectDir : public wxExpectModalBase<wxDirDialog, ZkExpectDir>
{
public:
    explicit ZkExpectDir(const wxString& p, const wxString& message = wxString())
        : path(p), msg(message) {}

protected:
    int OnInvoked(wxDirDialog* dlg) const override
    {
        if (!msg.empty()) {
            EXPECT_EQ(dlg->GetMessage(), msg);
        }
        if (path.empty())
            return wxID_CANCEL;
        // The native dialog takes only existing folders; set the answer itself.
        dlg->wxDirDialogBase::SetPath(path);
        return wxID_OK;
    }

private:
    wxString path;
    wxString msg;
};

// Catches the text of a failure message (caption "Fehler") and answers it with Ok.
struct ZkCatchMessage : wxExpectModalBase<wxMessageDialog, ZkCatchMessage>
{
    wxString* shown;
    explicit ZkCatchMessage(wxString* s) : shown(s) {}
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), "Fehler");
        *shown = dlg->GetMessage();
        return wxID_OK;
    }
};

#endif
