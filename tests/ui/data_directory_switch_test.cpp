/*
 * Tests what happens on the "Termine" page when the data directory is forgotten with `ID_DELBASE`
 * and another is chosen with `ID_NEWBASE`. Each test starts the calendar over a known file and
 * sends menu commands straight to the frame. It then checks the day list, the entry and change
 * dialogs, and the week grid. Once the directory is forgotten, nothing is shown or written. After
 * a choice, only the chosen directory's file is read and changed. The original file keeps its
 * bytes and gets no ".bak" or ".neu" beside it.
 */
#include "support/calendar_fixture.h"
#include "support/calendar_dialog_answers.h"
#include "support/modal_answers.h"

#include "appointments/ui/week_grid.h"
#include "appointments/ui/week_window.h"
#include "ui/window_ids.h"

namespace {

using Rows = std::vector<std::string>;

// Three lines on 14.12.2030, shared by the tests and reused when a test builds the expected file
// content.
const std::string post = zkTeLine("14.12.2030 08:00", "14.12.2030 08:30", "Post");
const std::string zahn = zkTeLine("14.12.2030 10:00", "14.12.2030 11:00", "Zahnarzt", "Meier");
const std::string bank = zkTeLine("14.12.2030 14:00", "14.12.2030 14:30", "Bank");

// The "Termine" page while the data directory is forgotten and another one chosen
// through the menu.
class CalDataDir : public CalTest
{
protected:
    void command(int id)
    {
        // The event is processed synchronously, as if picked from the menu, so each check after
        // `command` sees its full effect.
        wxCommandEvent ev(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(ev);
    }
    // "Verzeichnis wählen" answered with `dir`.
    void choose(const wxString& dir) { wxTEST_DIALOG(command(ID_NEWBASE), ZkExpectDir(dir)); }
    // The layout the chosen directory must have for its appointment file to be read.
    static wxString fileIn(const wxString& dir) { return dir + "/Termine/Meine/Termine.csv"; }
};

TEST_F(CalDataDir, ForgottenDirectoryShowsAndTakesNothing)
{
    start(zkTeFile({post, zahn}));
    showDay(14, wxDateTime::Dec, 2030);
    ASSERT_EQ(rows().size(), 2u);
    select(1);
    // Snapshot used to prove that nothing touched the file after the directory was forgotten.
    const std::string before = fileText();

    // Forgetting empties the list at once, and showing the same day again still finds nothing.
    command(ID_DELBASE);
    EXPECT_TRUE(rows().empty());
    showDay(14, wxDateTime::Dec, 2030);
    EXPECT_TRUE(rows().empty());
    // Even with a row selected before, "ändern" opens no dialog.
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE), ZkNoDialog().Optional());
    wxString shown;
    // Said before anything is typed: the entry dialog does not open.
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT), ZkAnswerMessage("Fehler", wxID_OK, &shown));
    EXPECT_NE(shown.Find("Datenverzeichnis"), wxNOT_FOUND) << shown.utf8_str();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(fileText(), before);
    // No backup means no rewrite was attempted.
    EXPECT_FALSE(wxFileName::FileExists(termine + ".bak"));
}

TEST_F(CalDataDir, ChosenDirectoryShowsAndChangesOnlyItsOwnAppointments)
{
    const std::string friseur = zkTeLine("14.12.2030 09:00", "14.12.2030 09:30", "Friseur");
    const struct
    {
        const char* name;
        bool exists;         // the directory is there before it is chosen
        std::string file;    // its appointment file ("" none)
        Rows shown;          // the day list right after the choice
    } cases[] = {
        {"neu", false, "", {}},
        {"ohne_termine", true, "", {}},
        {"eigene", true, zkTeFile({bank}), {"14.12.2030 14:00|Bank"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(zkTeFile({post, zahn}));
        const std::string before = fileText();
        const wxString other = env.at(c.name);
        // The "neu" case is not created, so a chosen directory that does not exist yet is covered.
        if (c.exists)
            wxFileName::Mkdir(other + "/Termine/Meine", 0777, wxPATH_MKDIR_FULL);
        if (!c.file.empty())
            zkWriteBytes(fileIn(other), c.file);
        showDay(14, wxDateTime::Dec, 2030);
        select(1);

        // The row selected before forgetting must not lead to a change in the old file.
        command(ID_DELBASE);
        choose(other);
        EXPECT_EQ(rows(), c.shown);
        showDay(14, wxDateTime::Dec, 2030);
        EXPECT_EQ(rows(), c.shown);

        // "eingeben" and "ändern" write into the chosen directory's file only.
        wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT),
                      ZkFillEntry("14.12.2030 09:00", "14.12.2030 09:30", "Friseur"));
        // Friseur at 09:00 sorts above Bank at 14:00 when the chosen file already holds Bank.
        Rows expected = {"14.12.2030 09:00|Friseur"};
        std::vector<std::string> lines = {friseur};
        if (!c.file.empty()) {
            expected.push_back("14.12.2030 14:00|Bank");
            lines.push_back(bank);
        }
        EXPECT_EQ(rows(), expected);
        // The new line goes into the chosen directory's file, which is created when the case
        // brought none.
        EXPECT_EQ(zkReadBytes(fileIn(other)), zkTeFile(lines));

        select(0);
        // `expectStart` checks that the change dialog opens on the selected Friseur row.
        wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                      ZkFillEntry("", "", "Friseur Kurz").expectStart("14.12.2030 09:00"));
        lines[0] = zkTeLine("14.12.2030 09:00", "14.12.2030 09:30", "Friseur Kurz");
        EXPECT_EQ(zkReadBytes(fileIn(other)), zkTeFile(lines));
        EXPECT_EQ(rows()[0], "14.12.2030 09:00|Friseur Kurz");

        EXPECT_EQ(fileText(), before);
        EXPECT_FALSE(wxFileName::FileExists(termine + ".bak"));
        EXPECT_FALSE(wxFileName::FileExists(termine + ".neu"));
        // Ends this run so the next case starts with a fresh page and file.
        stop();
    }
}

TEST_F(CalDataDir, FirstDirectoryChosenAfterAStartWithoutOne)
{
    const wxString other = env.at("erste");
    wxFileName::Mkdir(other + "/Termine/Meine", 0777, wxPATH_MKDIR_FULL);
    zkWriteBytes(fileIn(other), zkTeFile({bank}));
    // An empty file content and false start the page with no data directory at all.
    start(std::string(), false);
    showDay(14, wxDateTime::Dec, 2030);
    EXPECT_TRUE(rows().empty());
    choose(other);
    EXPECT_EQ(rows(), Rows({"14.12.2030 14:00|Bank"}));
}

TEST_F(CalDataDir, WeekGridShowsTheChosenDirectory)
{
    const wxString other = env.at("andere");
    wxFileName::Mkdir(other + "/Termine/Meine", 0777, wxPATH_MKDIR_FULL);
    zkWriteBytes(fileIn(other), zkTeFile({bank}));
    // With hourly rows from 07:00, 08:00 lands in grid row 2 and 14:00 in row 8, six rows further
    // down.
    settings = "of=07:00\nuntil=20:00\nwline=60\n";
    start(zkTeFile({post, zahn}));
    page->left()->calendar()->SetDate(wxDateTime(14, wxDateTime::Dec, 2030));
    zkPress(page->left(), 237);   // "Eine Woche": Saturday 14.12.2030 is column 5
    auto* grid = dynamic_cast<agdWoWin*>(page->book()->window(swinWo))->grid();
    EXPECT_EQ(grid->GetCellValue(2, 5), "08:00 Post");

    command(ID_DELBASE);
    // Forgetting clears the grid as well as the day list.
    EXPECT_EQ(grid->GetCellValue(2, 5), "");
    choose(other);
    // After the choice the old file's Post is gone and only the chosen file's Bank shows.
    EXPECT_EQ(grid->GetCellValue(2, 5), "");
    EXPECT_EQ(grid->GetCellValue(8, 5), "14:00 Bank");
}

} // namespace
