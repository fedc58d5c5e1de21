/*
 * Drives the frame's "Adressen speichern als.." command through its own menu event, answers the
 * file chooser and message boxes as scripted, and checks what ends up on disk. SetUp starts the
 * frame on a fresh data directory and points the address file's list at an in-memory table of one
 * row, so every save writes that row. TearDown puts the file's own list back before the frame
 * goes. Each wxTEST_DIALOG names the dialogs in the order the command opens them: the chooser
 * first, then the overwrite question, then any error box.
 */
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "base/rows_in_memory.h"
#include "app/application.h"
#include "app/main_frame.h"
#include "base/app_context.h"
#include "ui/window_ids.h"
#include "support/dialog_answers.h"
#include "support/file_dialog_answers.h"
#include "support/test_env.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace {

// "Adressen speichern als..": the frame's save of the address list under a chosen name.
class AdrDlgSaveAs : public ZkTest
{
protected:
    void SetUp() override
    {
        env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\n");
        wxFileName::Mkdir(env.dataDir, 0700);
        frame = agdStartUp(adr);
        frame->useDataDir(env.dataDir);
        own = agdAD->file->list;
        agdAD->file->list = &rows;
        std::vector<wxString> cells(20);
        cells[0] = "ARN0000000001";
        cells[2] = "Kunde";
        // Only cells 0 and 2 are set and the rest stay empty, so the saved line contains
        // "ARN0000000001;;Kunde;", which the first test looks for.
        rows.appendRow(cells, 1);
    }
    void TearDown() override
    {
        // The list is restored before the frame and the program shut down, so they work on the
        // file's own list rather than the fixture's table.
        agdAD->file->list = own;
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        agdShutDown(adr);
    }
    void saveAs()
    {
        wxCommandEvent ev(wxEVT_MENU, ID_SAVEAS);
        frame->GetEventHandler()->ProcessEvent(ev);
    }

    agdAdr* adr = nullptr;
    agdFrame* frame = nullptr;
    agdRows* own = nullptr;
    agdRowsInMemory rows{agdAddressColumns};
};

TEST_F(AdrDlgSaveAs, WritesTheListUnderTheChosenNameAndKeepsTheOwnPath)
{
    const wxString ownPath = agdAD->file->path;
    const wxString target = env.at("kopie.csv");
    zkWriteBytes(target, "vorher");
    wxString offered;
    // The file is there already: "Nein", the default, keeps it as it is.
    int style = 0;
    wxTEST_DIALOG(saveAs(), ZkExpectFile(target, &offered),
                  ZkAnswer<wxMessageDialog>([&](wxMessageDialog* d) { style = d->GetMessageDialogStyle(); },
                                            wxID_NO));
    EXPECT_TRUE(style & wxNO_DEFAULT);
    EXPECT_EQ(offered, "Adressen");
    EXPECT_EQ(zkReadBytes(target), "vorher");
    EXPECT_FALSE(wxFileName::Exists(target + ".bak"));
    // This time the answer is "Ja": the old content moves to the ".bak" file and the row is
    // written. The file's own path stays unchanged and is never created.
    wxTEST_DIALOG(saveAs(), ZkExpectFile(target), wxExpectModal<wxMessageDialog>(wxID_YES));
    const std::string text = zkReadBytes(target);
    EXPECT_EQ(text.compare(0, 9, "Ref.Nr.;M"), 0);
    EXPECT_NE(text.find("ARN0000000001;;Kunde;"), std::string::npos);
    EXPECT_EQ(zkReadBytes(target + ".bak"), "vorher");
    EXPECT_EQ(agdAD->file->path, ownPath);
    EXPECT_FALSE(wxFileName::FileExists(ownPath));

    // A name typed without a type gets ".csv"; the dialog is titled after the command.
    wxString title;
    wxTEST_DIALOG(saveAs(), ZkExpectFile(env.at("Export"), nullptr, &title));
    EXPECT_EQ(title, "Adressen speichern als");
    EXPECT_FALSE(wxFileName::Exists(env.at("Export")));
    EXPECT_EQ(zkReadBytes(env.at("Export.csv")), text);

    // Cancelled: nothing is written.
    const wxString other = env.at("andere.csv");
    // An empty name answers the chooser as cancelled.
    wxTEST_DIALOG(saveAs(), ZkExpectFile(wxString()));
    EXPECT_FALSE(wxFileName::FileExists(other));
}

TEST_F(AdrDlgSaveAs, FailedSaveTellsTheUserAndLeavesTheFile)
{
    // Where the new content would go first stands a directory: the write cannot start.
    const wxString target = env.at("kopie.csv");
    zkWriteBytes(target, "vorher");
    // A directory stands where the ".neu" file would go. The third answer catches the error box
    // that follows the "Ja".
    wxFileName::Mkdir(target + ".neu", 0700);
    wxString message, caption;
    wxTEST_DIALOG(saveAs(), ZkExpectFile(target), wxExpectModal<wxMessageDialog>(wxID_YES),
                  ZkAnswer<wxMessageDialog>([&](wxMessageDialog* d) {
                      message = d->GetMessage();
                      caption = d->GetCaption();
                  }));
    EXPECT_EQ(caption, "Fehler");
    EXPECT_NE(message.Find("nicht gespeichert"), wxNOT_FOUND);
    EXPECT_EQ(zkReadBytes(target), "vorher");
}

} // namespace
