/*
 * Exercises the backup commands through the real frame built by agdStartUp. Each backup writes a
 * zip of the data directory into a backup directory that is asked for on first use and then
 * stored; ID_SAVEDIR always asks again and backs up at once. SetUp creates both directories and a
 * settings store that points at the data directory. A test places its files before calling start,
 * and TearDown destroys the frame before agdShutDown. chooseDir and catchMessage answer the
 * dialogs in the order a command opens them.
 */
#include "app/application.h"
#include "app/main_frame.h"
#include "base/app_context.h"
#include "base/backup_archive.h"
#include "base/settings.h"
#include "ui/window_ids.h"
#include "support/dialog_answers.h"
#include "support/test_env.h"
#include "support/zip_reader.h"

#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

#include <algorithm>

namespace {

// "Daten sichern" and "Sicherungs Verzeichnis ändern" through the program's own frame.
class BackupTest : public ZkTest
{
protected:
    agdAdr* adr = nullptr;
    agdFrame* frame = nullptr;
    wxString backupDir;
    std::string today;

    void SetUp() override
    {
        backupDir = env.at("sicherung");
        wxFileName::Mkdir(backupDir, 0755, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(env.dataDir, 0755, wxPATH_MKDIR_FULL);
        env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\n");
        // The day's name stem, the date formatted as T_dd.mm.yyyy; archive() appends a suffix and
        // .zip.
        today = std::string(wxDateTime::Now().Format("T_%d.%m.%Y").utf8_str());
    }
    void start() { frame = agdStartUp(adr); }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->ProcessPendingEvents();
        }
        agdShutDown(adr);
    }
    // Sends a menu command straight to the frame's handler, as choosing it from the menu would.
    void command(int id)
    {
        wxCommandEvent ev(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(ev);
    }
    // Creates the parent directories under the data directory before writing the bytes.
    void put(const wxString& rel, const std::string& bytes)
    {
        const wxString path = env.dataDir + "/" + rel;
        wxFileName::Mkdir(wxFileName(path).GetPath(), 0755, wxPATH_MKDIR_FULL);
        zkWriteBytes(path, bytes);
    }
    wxString storedBackupDir() const
    {
        wxString dir;
        // Reads the stored backup directory back from the settings through agdReadSi.
        agdF->conf->agdReadSi(dir);
        return dir;
    }
    static std::vector<wxString> namesIn(const wxString& dir)
    {
        wxArrayString found;
        // Only bare file names are kept, and they are sorted so that comparisons do not depend on
        // listing order.
        wxDir::GetAllFiles(dir, &found, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        std::vector<wxString> names;
        for (const wxString& f : found)
            names.push_back(wxFileName(f).GetFullName());
        std::sort(names.begin(), names.end());
        return names;
    }
    wxString archive(const wxString& dir, const std::string& suffix) const
    {
        return dir + "/" + wxString::FromUTF8(today + suffix + ".zip");
    }
};

// Answers the backup directory question with `path` (empty: cancel).
ZkAnswer<wxDirDialog> chooseDir(const wxString& path)
{
    // An empty path cancels the dialog; otherwise the path is set and OK is returned. The caption
    // check fails the test if some other directory dialog opens.
    return ZkAnswer<wxDirDialog>(
        [path](wxDirDialog* dlg) {
            EXPECT_EQ(dlg->GetMessage(), "Datensicherung");
            dlg->wxDirDialogBase::SetPath(path);
        },
        path.empty() ? wxID_CANCEL : wxID_OK);
}

// The message that ends a backup, caught as "caption|text".
ZkAnswer<wxMessageDialog> catchMessage(wxString* shown)
{
    // The answer records the caption and the text joined by "|", so a single comparison checks
    // both.
    return ZkAnswer<wxMessageDialog>(
        [shown](wxMessageDialog* dlg) { *shown = dlg->GetTitle() + "|" + dlg->GetMessage(); });
}

TEST_F(BackupTest, FirstBackupAsksLaterOnesDoNotChangeAlwaysAsks)
{
    // The data file holds a UTF-8 ü, so the archive entry must keep its bytes unchanged.
    put("Adressen/Adressen.csv", "Typ;Name;\r\nFirma;M\xc3\xbcller;\r\n");
    start();
    // Read after start so that the expected bytes are those on disk when the backup runs.
    const std::string adressen = zkReadBytes(env.dataDir + "/Adressen/Adressen.csv");

    wxString shown;
    wxTEST_DIALOG(command(ID_SAVEDATA), chooseDir(backupDir), catchMessage(&shown));
    EXPECT_EQ(shown, L"OK|Sicherung bet\u00e4tigt\n");
    EXPECT_EQ(storedBackupDir(), backupDir);
    bool ok = false;
    std::vector<ZkZipEntry> entries = zkReadZip(archive(backupDir, ""), ok);
    ASSERT_TRUE(ok);
    ASSERT_FALSE(entries.empty());
    // The first entry is the daten/ directory itself, and the data files follow under that prefix.
    EXPECT_EQ(entries[0], ZkZipEntry("daten/", ""));
    EXPECT_NE(std::find(entries.begin(), entries.end(),
                        ZkZipEntry("daten/Adressen/Adressen.csv", adressen)),
              entries.end());

    // The stored directory is used without a question; the day's names go on.
    wxTEST_DIALOG(command(ID_SAVEDATA), catchMessage(&shown));
    // ID_SAVEDIR asks even though a directory is stored. The third archive of the day gets _2 and
    // holds the same entries as the first.
    wxTEST_DIALOG(command(ID_SAVEDIR), chooseDir(backupDir), catchMessage(&shown));
    EXPECT_EQ(namesIn(backupDir),
              (std::vector<wxString>{archive(backupDir, "").AfterLast('/'),
                                     archive(backupDir, "_1").AfterLast('/'),
                                     archive(backupDir, "_2").AfterLast('/')}));
    std::vector<ZkZipEntry> third = zkReadZip(archive(backupDir, "_2"), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(third, entries);

    // Another directory is taken at once and kept for the next backup.
    const wxString other = env.at("anders");
    wxFileName::Mkdir(other, 0755, wxPATH_MKDIR_FULL);
    wxTEST_DIALOG(command(ID_SAVEDIR), chooseDir(other), catchMessage(&shown));
    EXPECT_EQ(storedBackupDir(), other);
    EXPECT_EQ(namesIn(other).size(), 1u);

    // Cancelling changes nothing: no archive, and the directory chosen before stays for the
    // next backup, which does not ask.
    wxTEST_DIALOG(command(ID_SAVEDIR), chooseDir(wxString()));
    EXPECT_EQ(storedBackupDir(), other);
    EXPECT_EQ(namesIn(other).size(), 1u);
    wxTEST_DIALOG(command(ID_SAVEDATA), catchMessage(&shown));
    EXPECT_EQ(namesIn(other).size(), 2u);
    // The first backup directory still holds its three archives.
    EXPECT_EQ(namesIn(backupDir).size(), 3u);
}

// After a backup the status bar says which archive was written where; the message box
// keeps its short text.
TEST_F(BackupTest, StatusBarNamesTheArchiveAndItsFolder)
{
    // Storing both path and sipath up front lets the backup run without a directory question.
    put("Termine/Termine.csv", "x");
    env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\nsipath=" +
                              std::string(backupDir.utf8_str()) + "\n");
    start();
    wxString shown;
    wxTEST_DIALOG(command(ID_SAVEDATA), catchMessage(&shown));
    EXPECT_EQ(shown, L"OK|Sicherung bet\u00e4tigt\n");
    const wxString name = wxString::FromUTF8(today + ".zip");
    // The status text quotes the archive name and the folder in German quotation marks.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(),
              L"Sicherung \u201e" + name + L"\u201c in \u201e" + backupDir + L"\u201c geschrieben.");
    EXPECT_TRUE(wxFileName::FileExists(backupDir + "/" + name));
}

TEST_F(BackupTest, WhereNothingIsWrittenNothingIsShown)
{
    start();
    // The data directory holds only empty subdirectories.
    ASSERT_TRUE(agdMz::dataFiles(env.dataDir).empty());
    // With no data files, the directory is chosen, but no archive is written and no message box
    // appears.
    wxTEST_DIALOG(command(ID_SAVEDATA), chooseDir(backupDir));
    EXPECT_TRUE(namesIn(backupDir).empty());

    // The data directory itself as backup directory.
    put("Termine/Termine.csv", "x");
    wxTEST_DIALOG(command(ID_SAVEDIR), chooseDir(env.dataDir));
    // No archive lands in the data directory; it still holds only the one data file.
    EXPECT_EQ(agdMz::dataFiles(env.dataDir).size(), 1u);

    // No data directory: neither command does anything.
    command(ID_DELBASE);
    // Without a data directory neither command asks or stores anything, so the stored backup
    // directory stays the data directory chosen above.
    command(ID_SAVEDATA);
    command(ID_SAVEDIR);
    EXPECT_EQ(storedBackupDir(), env.dataDir);
}

TEST_F(BackupTest, BackupDirectoryInsideTheDataDirectory)
{
    put("Termine/Termine.csv", "15.12.2026 10:00;\r\n");
    start();
    const wxString inside = env.dataDir + "/Sicherungen";
    wxFileName::Mkdir(inside, 0755, wxPATH_MKDIR_FULL);
    wxString shown;
    wxTEST_DIALOG(command(ID_SAVEDIR), chooseDir(inside), catchMessage(&shown));
    wxTEST_DIALOG(command(ID_SAVEDATA), catchMessage(&shown));
    EXPECT_EQ(shown, L"OK|Sicherung bet\u00e4tigt\n");
    // The earlier archive is packed into the later one.
    bool ok = false;
    // The second archive of the day has suffix _1. Its entry daten/Sicherungen/ plus the first
    // archive's name carries that archive's exact bytes.
    const std::vector<ZkZipEntry> entries = zkReadZip(archive(inside, "_1"), ok);
    ASSERT_TRUE(ok);
    const std::string first = zkReadBytes(archive(inside, ""));
    EXPECT_NE(std::find(entries.begin(), entries.end(),
                        ZkZipEntry("daten/Sicherungen/" + today + ".zip", first)),
              entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(),
                        ZkZipEntry("daten/Termine/Termine.csv", "15.12.2026 10:00;\r\n")),
              entries.end());
}

TEST_F(BackupTest, ArchiveThatCannotBeWrittenIsReportedAsFailure)
{
    put("Termine/Termine.csv", "x");
    const wxString gone = env.at("gibt-es-nicht");
    // sipath names a directory that does not exist; the backup reports an error and does not
    // create it.
    env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\nsipath="
                              + std::string(gone.utf8_str()) + "\n");
    start();
    wxString shown;
    wxTEST_DIALOG(command(ID_SAVEDATA), catchMessage(&shown));
    EXPECT_TRUE(shown.StartsWith(L"Fehler|Die Sicherung konnte nicht geschrieben werden")) << shown;
    EXPECT_FALSE(wxDir::Exists(gone));
}

} // namespace
