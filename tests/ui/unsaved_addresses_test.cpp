// Address changes that cannot be written to "Adressen.csv" (another program changed it
// since it was loaded, no data directory) are never dropped with the list: at the end of
// the program, at "Verzeichnis-Eintrag löschen" and when another data directory is chosen.
#include "base/settings.h"
#include "ui/window_ids.h"
#include "support/address_page_fixture.h"
#include "support/file_dialog_answers.h"
#include "support/modal_answers.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace {

const int NAME = ID_AE_FIELD0 + 5;

// The question asked when the list cannot be saved, answered with `answer`. The safe
// answer, to keep everything as it is, is the default.
struct AnswerUnsaved : wxExpectModalBase<wxMessageDialog, AnswerUnsaved>
{
    int answer;
    wxString* shown;
    explicit AnswerUnsaved(int a, wxString* s = nullptr) : answer(a), shown(s) {}
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), L"Adressen nicht gespeichert");
        EXPECT_TRUE(dlg->GetMessageDialogStyle() & wxCANCEL_DEFAULT);
        EXPECT_FALSE(dlg->GetMessageDialogStyle() & (wxNO_DEFAULT | wxOK_DEFAULT));
        if (shown)
            *shown = dlg->GetMessage();
        return answer;
    }
};

// The notice that says where the list was set aside.
struct CatchNotice : wxExpectModalBase<wxMessageDialog, CatchNotice>
{
    wxString* shown;
    explicit CatchNotice(wxString* s) : shown(s) {}
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), L"Adressen beiseitegelegt");
        *shown = dlg->GetMessage();
        return wxID_OK;
    }
};

class AdrUnsaved : public ZkAdrPageTest
{
protected:
    void SetUp() override
    {
        start(zkAdrFile({{"ARN0000000001", "", {{5, "Huber"}}}}));
        // A new address typed and stored in the list...
        form->field(NAME)->ChangeValue("Neumann");
        ASSERT_TRUE(zkPress(entry, ID_SAVETEXT));
        ASSERT_EQ(list->GetItemCount(), 2);
        // ...and another program's save of the address file since it was loaded.
        theirs = zkAdrFile({{"ARN0000000001", "", {{5, "Huber"}}}, {"ARN0000000002", "", {{5, "Fremd"}}}});
        zkWriteBytes(csvPath(), theirs);
    }

    bool closing() const { return wxTheApp->IsScheduledForDestruction(frame); }
    wxString besideName() const
    {
        return csvPath() + ".nicht-gespeichert-" + wxDateTime::Now().FormatISODate();
    }

    std::string theirs;
};

TEST_F(AdrUnsaved, EndOfProgramKeepsItOpenOrSavesUnderAnotherName)
{
    // "Beenden": the question, answered with its default; the program stays with the list.
    wxString asked;
    wxTEST_DIALOG(menu(wxID_EXIT), AnswerUnsaved(wxID_CANCEL, &asked));
    EXPECT_NE(asked.Find(L"(2 Adressen)"), wxNOT_FOUND) << asked;    // how many
    EXPECT_NE(asked.Find(L"ge\u00e4ndert worden"), wxNOT_FOUND) << asked;   // the reason
    EXPECT_FALSE(closing());
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(cell(1, 7), "Neumann");
    EXPECT_TRUE(panel->isModified());
    EXPECT_EQ(zkReadBytes(csvPath()), theirs);

    // Closing the window asks the same; "Speichern unter..": the chosen file has the list,
    // and the program ends. The other program's file stays as it wrote it.
    const wxString other = env.at("Adressen-Kopie.csv");
    wxTEST_DIALOG(frame->Close(), AnswerUnsaved(wxID_YES), ZkExpectFile(other));
    EXPECT_TRUE(closing());
    EXPECT_NE(zkReadBytes(other).find("Neumann"), std::string::npos);
    EXPECT_EQ(zkReadBytes(csvPath()), theirs);
    EXPECT_FALSE(wxFileName::Exists(besideName()));
}

TEST_F(AdrUnsaved, InsistingSetsTheListAsideInANewFileAndSaysWhere)
{
    // A file of the name that would be taken is someone's: it stays as it is.
    zkWriteBytes(besideName(), "schon da");
    wxString told;
    wxTEST_DIALOG(menu(wxID_EXIT), AnswerUnsaved(wxID_NO), CatchNotice(&told));
    EXPECT_TRUE(closing());
    const wxString beside = besideName() + "-2";
    EXPECT_NE(told.Find(beside), wxNOT_FOUND) << told;
    EXPECT_TRUE(told.StartsWith(L"Die 2 Adressen der Liste")) << told;
    EXPECT_EQ(zkReadBytes(besideName()), "schon da");
    const std::string aside = zkReadBytes(beside);
    EXPECT_NE(aside.find("ARN0000000002;"), std::string::npos) << aside;
    EXPECT_NE(aside.find(";Neumann;"), std::string::npos) << aside;
    EXPECT_EQ(aside.compare(0, 8, "Ref.Nr.;"), 0);
    EXPECT_EQ(zkReadBytes(csvPath()), theirs);
    EXPECT_FALSE(wxFileName::Exists(beside + ".neu"));
}

// An end the system does not let the program refuse (the session ends) sets the list
// aside without asking.
TEST_F(AdrUnsaved, ForcedEndSetsTheListAsideWithoutAsking)
{
    frame->Close(true);
    EXPECT_TRUE(closing());
    EXPECT_NE(zkReadBytes(besideName()).find("Neumann"), std::string::npos);
    EXPECT_EQ(zkReadBytes(csvPath()), theirs);
}

TEST_F(AdrUnsaved, ForgettingOrChangingTheDirectoryAsksFirst)
{
    wxString path;
    agdF->conf->agdReadTPath(path);
    ASSERT_EQ(path, env.dataDir);

    // "Verzeichnis-Eintrag löschen", "Abbruch": the entry and the list stay.
    wxTEST_DIALOG(menu(ID_DELBASE), AnswerUnsaved(wxID_CANCEL));
    EXPECT_EQ(agdAD->file->getDB(), env.dataDir);
    EXPECT_EQ(agdAD->file->path, csvPath());
    agdF->conf->agdReadTPath(path);
    EXPECT_EQ(path, env.dataDir);
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(ID_DELBASE));
    EXPECT_EQ(list->GetItemCount(), 2);

    // Another data directory chosen, "Abbruch": the directory and the list stay.
    const wxString second = env.at("Zweites");
    wxTEST_DIALOG(menu(ID_NEWBASE), ZkExpectDir(second), AnswerUnsaved(wxID_CANCEL));
    EXPECT_EQ(agdAD->file->getDB(), env.dataDir);
    EXPECT_FALSE(wxFileName::DirExists(second));
    EXPECT_EQ(list->GetItemCount(), 2);

    // Insisted on: the list is set aside beside its file, then the entry goes.
    wxString told;
    wxTEST_DIALOG(menu(ID_DELBASE), AnswerUnsaved(wxID_NO), CatchNotice(&told));
    EXPECT_NE(told.Find(besideName()), wxNOT_FOUND) << told;
    EXPECT_NE(zkReadBytes(besideName()).find("Neumann"), std::string::npos);
    EXPECT_TRUE(agdAD->file->path.empty());
    agdF->conf->agdReadTPath(path);
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(panel->isModified());
    EXPECT_EQ(zkReadBytes(csvPath()), theirs);
}

// A save that succeeds leaves nothing to ask at the end.
TEST_F(AdrUnsaved, NothingIsAskedWhenTheListCanBeSaved)
{
    // Loaded again, the other program's file is the list's; the new address goes on top.
    list->load();
    form->field(NAME)->ChangeValue("Neumann");
    ASSERT_TRUE(zkPress(entry, ID_SAVETEXT));
    EXPECT_TRUE(panel->isModified());
    menu(wxID_EXIT);
    EXPECT_TRUE(closing());
    const std::string now = zkReadBytes(csvPath());
    EXPECT_NE(now.find("Fremd"), std::string::npos);
    EXPECT_NE(now.find("Neumann"), std::string::npos);
}

// Without any data directory the list has no file of its own: set aside, it goes to the
// home folder.
using AdrUnsavedNoDir = ZkAdrPageTest;

TEST_F(AdrUnsavedNoDir, WithoutDataDirectoryTheListIsSetAsideInTheHomeFolder)
{
    startPlain();
    ASSERT_TRUE(agdAD->file->path.empty());
    form->field(NAME)->ChangeValue("Neumann");
    ASSERT_TRUE(zkPress(entry, ID_SAVETEXT));
    wxString asked, told;
    wxTEST_DIALOG(menu(wxID_EXIT), AnswerUnsaved(wxID_NO, &asked), CatchNotice(&told));
    EXPECT_NE(asked.Find(L"kein Datenverzeichnis"), wxNOT_FOUND) << asked;
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
    const wxString beside = env.home + "/Adressen.csv.nicht-gespeichert-" + wxDateTime::Now().FormatISODate();
    EXPECT_NE(told.Find(beside), wxNOT_FOUND) << told;
    EXPECT_NE(zkReadBytes(beside).find("Neumann"), std::string::npos);
}

} // namespace
