// "Datei → Aus Sicherung wiederherstellen..." through the program's own frame: what the
// window compares, what each restore writes, and what the user sees afterwards.
#include "app/application.h"
#include "app/main_frame.h"
#include "address/data/address_fields.h"
#include "address/ui/address_list.h"
#include "address/ui/address_windows.h"
#include "address/ui/list_panel.h"
#include "address/ui/overwrite_dialog.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/date_text.h"
#include "base/backup_archive.h"
#include "restore/ui/restore_window.h"
#include "ui/window_ids.h"
#include "support/dialog_answers.h"
#include "support/file_dialog_answers.h"
#include "support/test_env.h"
#include "support/window_helpers.h"
#include "support/zip_reader.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/testing.h>

namespace {

// An address line of the file: the cells given, the rest empty, each followed by ";".
std::string adrLine(std::vector<std::string> cells)
{
    cells.resize(agdAddressColumns);
    std::string line;
    for (const std::string& c : cells)
        line += c + ";";
    return line + "\r\n";
}

std::string adrHeader()
{
    std::vector<std::string> labels{"Ref.Nr.", "M."};
    for (int i = 0; i < agdFieldCount; ++i)
        labels.push_back(std::string(wxString(stLiob[i].label).utf8_str()));
    return adrLine(labels);
}

// An appointment line: its key, start, end, subject and eight empty fields.
std::string terLine(const char* von, const char* bis, const char* subject)
{
    return std::to_string(agdSortNumber(von)) + ";" + von + ";" + bis + ";" + subject + ";;;;;;;;;\r\n";
}

const std::string kTerHeader = "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;Bemerkung;\r\n";

const std::string a1 = adrLine({"ARN0000000001", "", "Kunde", "", "M\xc3\xbcller"});
const std::string a2 = adrLine({"ARN0000000002", "X", "Lieferant", "", "Koch"});
const std::string a3 = adrLine({"ARN0000000003", "", "Kunde", "", "Weber"});
const std::string a3Today = adrLine({"ARN0000000003", "", "Kunde", "", "Weber-Schmidt"});
const std::string t1 = terLine("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt");
const std::string t1Today = terLine("14.12.2026 09:30", "14.12.2026 11:00", "Zahnarzt");
const std::string t2 = terLine("14.12.2026 15:00", "14.12.2026 16:00", "Bank");
const std::string t3 = terLine("15.12.2026 08:00", "15.12.2026 09:00", "Team");
const std::string t4 = terLine("15.12.2026 10:00", "15.12.2026 11:00", "Sport");
const std::string t5 = terLine("16.12.2026 12:00", "16.12.2026 13:00", "Essen");
const std::string t5Today = terLine("16.12.2026 12:00", "16.12.2026 13:00", "Essen mit Koch");
const std::string t6 = terLine("17.12.2026 09:00", "17.12.2026 10:00", "Arzt");

class RestoreWindowTest : public ZkTest
{
protected:
    agdAdr* adr = nullptr;
    agdFrame* frame = nullptr;
    wxString backupDir, adrCsv, terCsv, archive;

    void SetUp() override
    {
        zkInstallAssertHandler();
        // A frame an earlier test destroyed goes only when the program is next idle (a file
        // dialog waiting for its chooser makes it so), and its "Termine" page takes the
        // appointment helper with it: it goes now.
        wxTheApp->ProcessIdle();
        backupDir = env.at("sicherung");
        wxFileName::Mkdir(backupDir, 0755, wxPATH_MKDIR_FULL);
        env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\nsipath="
                                  + std::string(backupDir.utf8_str()) + "\n");
        adrCsv = env.dataDir + "/Adressen/Adressen.csv";
        terCsv = env.dataDir + "/Termine/Meine/Termine.csv";
        // The state of the backup...
        writeData(adrHeader() + a1 + a2 + a3, kTerHeader + t1 + t2 + t3 + t4 + t5 + t6);
        makeBackup("T_01.12.2026.zip");
        // ... and today: an address and three appointments deleted, two others changed.
        writeData(adrHeader() + a1 + a3Today, kTerHeader + t1Today + t3 + t5Today);
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
        agdShutDown(adr);
    }
    void writeData(const std::string& adrBytes, const std::string& terBytes)
    {
        wxFileName::Mkdir(env.dataDir + "/Adressen", 0755, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(env.dataDir + "/Termine/Meine", 0755, wxPATH_MKDIR_FULL);
        zkWriteBytes(adrCsv, adrBytes);
        zkWriteBytes(terCsv, terBytes);
    }
    void makeBackup(const wxString& name)
    {
        wxArrayString files = agdMz::dataFiles(env.dataDir);
        archive = backupDir + "/" + name;
        wxString base = env.dataDir;
        agdMz mz;
        EXPECT_TRUE(mz.DoCreate(&files, archive, base).done());
    }
    void start() { frame = agdStartUp(adr); ASSERT_TRUE(frame); }
    void command(int id)
    {
        wxCommandEvent ev(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(ev);
    }
    // A click on a row's tick box.
    static void tick(wxGrid* g, int row)
    {
        wxGridEvent ev(g->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, g, row, 0);
        g->GetEventHandler()->ProcessEvent(ev);
    }
    // Each row as "Stand|first cells".
    static std::vector<std::string> rows(wxGrid* g, int cells)
    {
        std::vector<std::string> out;
        for (int r = 0; r < g->GetNumberRows(); ++r) {
            std::string s = std::string(g->GetCellValue(r, 1).utf8_str());
            for (int c = 2; c < 2 + cells; ++c)
                s += "|" + std::string(g->GetCellValue(r, c).utf8_str());
            out.push_back(s);
        }
        return out;
    }
    static int rowOf(wxGrid* g, int col, const wxString& text)
    {
        for (int r = 0; r < g->GetNumberRows(); ++r)
            if (g->GetCellValue(r, col) == text)
                return r;
        return -1;
    }
    // The address list as the user sees it: reference number and name of each row.
    static std::vector<std::string> listRows()
    {
        agdList* list = agdAW->listPanel->list();
        std::vector<std::string> out;
        for (long r = 0; r < list->rowCount(); ++r)
            out.push_back(std::string((list->getCell(r, 0) + "|" + list->getCell(r, 1) + "|" + list->getCell(r, 4)).utf8_str()));
        return out;
    }
};

// The case end to end: one deleted address, one deleted and one changed
// appointment back; both files byte for byte; every row the user then sees.
TEST_F(RestoreWindowTest, OneOfEachComesBackExactly)
{
    start();
    const std::string adrBefore = zkReadBytes(adrCsv);
    wxTEST_DIALOG(command(ID_RESTORE), ZkAnswer<agdRestoreDia>([&](agdRestoreDia* d) {
        // The backup, newest first, with its counts.
        wxListView* list = d->backups();
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 0), "T_01.12.2026.zip");
        EXPECT_EQ(list->GetItemText(0, 1), "01.12.2026");
        EXPECT_EQ(list->GetItemText(0, 4), "3");
        EXPECT_EQ(list->GetItemText(0, 5), "6");
        EXPECT_NE(d->stateText().Find(L"Adressen: 1 gel\u00f6scht, 1 ge\u00e4ndert, 0 neu seitdem"), wxNOT_FOUND)
            << d->stateText();
        wxGrid* ag = d->addressGrid();
        wxGrid* tg = d->appointmentGrid();
        EXPECT_EQ(rows(ag, 5), (std::vector<std::string>{"gelöscht|ARN0000000002|X|Lieferant||Koch",
                                                          "geändert|ARN0000000003||Kunde||Weber  → heute: Weber-Schmidt"}));
        EXPECT_EQ(ag->GetCellBackgroundColour(1, 6), wxColour(255, 240, 130));
        EXPECT_NE(ag->GetCellBackgroundColour(1, 5), wxColour(255, 240, 130));
        EXPECT_EQ(rows(tg, 3), (std::vector<std::string>{
                                   "geändert|14.12.2026 09:30|14.12.2026 10:00  → heute: 14.12.2026 11:00|Zahnarzt",
                                   "gelöscht|14.12.2026 15:00|14.12.2026 16:00|Bank",
                                   "gelöscht|15.12.2026 10:00|15.12.2026 11:00|Sport",
                                   "geändert|16.12.2026 12:00|16.12.2026 13:00|Essen  → heute: Essen mit Koch",
                                   "gelöscht|17.12.2026 09:00|17.12.2026 10:00|Arzt"}));
        tick(ag, 0);
        tick(tg, 2);
        tick(tg, 3);
        ASSERT_TRUE(zkPress(d, ID_RS_RESTORE));
        // What is back no longer differs.
        EXPECT_EQ(rows(ag, 2), (std::vector<std::string>{"geändert|ARN0000000003|"}));
        EXPECT_EQ(rows(tg, 1), (std::vector<std::string>{"geändert|14.12.2026 09:30", "gelöscht|14.12.2026 15:00",
                                                          "gelöscht|17.12.2026 09:00"}));
        EXPECT_NE(d->stateText().Find(L"1 Adresse und 2 Termine aus der Sicherung"), wxNOT_FOUND) << d->stateText();
        // The unchanged show on request, the filter narrows.
        wxCheckBox* same = wxDynamicCast(d->FindWindow(ID_RS_UNCHANGED), wxCheckBox);
        same->SetValue(true);
        wxCommandEvent ev(wxEVT_CHECKBOX, ID_RS_UNCHANGED);
        ev.SetEventObject(same);
        same->GetEventHandler()->ProcessEvent(ev);
        EXPECT_EQ(rows(ag, 1).size(), 3u);
        EXPECT_EQ(rows(tg, 1).size(), 6u);
        wxDynamicCast(d->FindWindow(ID_RS_FILTER), wxTextCtrl)->ChangeValue("koch");
        ASSERT_TRUE(zkPress(d, ID_RS_FIND));
        EXPECT_EQ(rows(ag, 1), (std::vector<std::string>{"unverändert|ARN0000000002"}));
        EXPECT_EQ(rows(tg, 1), std::vector<std::string>());
        wxNotebook* tabs = wxDynamicCast(d->FindWindow(ID_RS_TABS), wxNotebook);
        EXPECT_EQ(tabs->GetPageText(0), "Adressen (1)");
        EXPECT_EQ(tabs->GetPageText(1), "Termine (0)");
    }, wxID_CANCEL));

    // The appointment file: one rewrite, the lines as they were in the backup.
    EXPECT_EQ(zkReadBytes(terCsv), kTerHeader + t1Today + t3 + t4 + t5);
    // The address is in the list, marked changed; the file waits for "speichern".
    EXPECT_EQ(listRows(), (std::vector<std::string>{"ARN0000000001||M\xc3\xbcller", "ARN0000000003||Weber-Schmidt",
                                                    "ARN0000000002|X|Koch"}));
    EXPECT_TRUE(agdAW->listPanel->showsUnsaved());
    EXPECT_EQ(zkReadBytes(adrCsv), adrBefore);
    ASSERT_TRUE(zkPress(agdAW->listPanel, ID_LV_SORT));
    EXPECT_EQ(zkReadBytes(adrCsv), adrHeader() + a1 + a2 + a3Today);
}

// A changed address: its number is taken today, so "Adresse einfügen" asks; "überschreiben"
// puts the backup's address in that row.
TEST_F(RestoreWindowTest, AnAddressWhoseNumberIsTakenAsksFirst)
{
    start();
    wxTEST_DIALOG(command(ID_RESTORE),
                  ZkAnswer<agdRestoreDia>([&](agdRestoreDia* d) {
                      wxGrid* ag = d->addressGrid();
                      const int row = rowOf(ag, 2, "ARN0000000003");
                      ASSERT_GE(row, 0);
                      tick(ag, row);
                      ASSERT_TRUE(zkPress(d, ID_RS_RESTORE));
                      EXPECT_EQ(rows(ag, 1), (std::vector<std::string>{"gelöscht|ARN0000000002"}));
                  }, wxID_CANCEL),
                  ZkAnswer<agdSCDia>([](agdSCDia* dlg) {
                      // "neu anlegen" is what it offers first.
                      EXPECT_TRUE(dlg->newButton()->GetValue());
                      dlg->overButton()->SetValue(true);
                  }));
    EXPECT_EQ(listRows(), (std::vector<std::string>{"ARN0000000001||M\xc3\xbcller", "ARN0000000003||Weber"}));
    ASSERT_TRUE(zkPress(agdAW->listPanel, ID_LV_SORT));
    EXPECT_EQ(zkReadBytes(adrCsv), adrHeader() + a1 + a3);
}

// A deleted appointment whose minute holds another one today: asked first. "Auslassen", the
// default, writes nothing; "Beide behalten" puts it beside the other; "Ersetzen" in its place.
TEST_F(RestoreWindowTest, AnAppointmentOnATakenMinuteAsksFirst)
{
    const std::string call = terLine("15.12.2026 10:00", "15.12.2026 10:30", "Anruf");
    writeData(adrHeader() + a1, kTerHeader + t3 + t4 + call);
    makeBackup("T_02.12.2026.zip");
    const std::string today = kTerHeader + t3 + call;
    writeData(adrHeader() + a1, today);
    start();
    struct Case { int answer; std::string file; } cases[] = {
        {wxID_CANCEL, today},
        {wxID_NO, kTerHeader + t3 + call + t4},
        {wxID_YES, kTerHeader + t3 + t4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        zkWriteBytes(terCsv, today);
        wxString asked;
        wxTEST_DIALOG(command(ID_RESTORE),
                      ZkAnswer<agdRestoreDia>([&](agdRestoreDia* d) {
                          wxGrid* tg = d->appointmentGrid();
                          EXPECT_EQ(rows(tg, 3), (std::vector<std::string>{
                                                     "gelöscht|15.12.2026 10:00|15.12.2026 11:00|Sport"}));
                          tick(tg, 0);
                          ASSERT_TRUE(zkPress(d, ID_RS_RESTORE));
                      }, wxID_CANCEL),
                      ZkAnswer<wxMessageDialog>([&](wxMessageDialog* m) {
                          asked = m->GetMessage();
                          EXPECT_TRUE(m->GetMessageDialogStyle() & wxCANCEL_DEFAULT);
                      }, c.answer));
        EXPECT_NE(asked.Find(L"15.12.2026 10:00 - 15.12.2026 10:30  Anruf"), wxNOT_FOUND) << asked;
        EXPECT_EQ(zkReadBytes(terCsv), c.file);
    }
}

// "Alles wiederherstellen": the question names what it replaces and says no by default;
// "Ja" first backs today's data up, then both files are the backup's and the list shows them.
TEST_F(RestoreWindowTest, EverythingAsksBacksUpAndReplaces)
{
    start();
    const std::string adrToday = zkReadBytes(adrCsv), terToday = zkReadBytes(terCsv);
    wxString question;
    auto answer = [&](int id) {
        return ZkAnswer<wxMessageDialog>([&question](wxMessageDialog* m) {
            question = m->GetMessage();
            EXPECT_TRUE(m->GetMessageDialogStyle() & wxNO_DEFAULT);
        }, id);
    };
    wxTEST_DIALOG(command(ID_RESTORE),
                  ZkAnswer<agdRestoreDia>([&](agdRestoreDia* d) { ASSERT_TRUE(zkPress(d, ID_RS_RESTORE_ALL)); },
                                          wxID_CANCEL),
                  answer(wxID_NO));
    EXPECT_NE(question.Find(L"die 3 Adressen der Sicherung ersetzen die 2 von heute"), wxNOT_FOUND) << question;
    EXPECT_NE(question.Find(L"die 6 Termine der Sicherung ersetzen die 3 von heute"), wxNOT_FOUND) << question;
    EXPECT_EQ(zkReadBytes(adrCsv), adrToday);
    EXPECT_EQ(zkReadBytes(terCsv), terToday);
    wxArrayString archives;
    wxDir::GetAllFiles(backupDir, &archives);
    EXPECT_EQ(archives.size(), 1u);

    wxTEST_DIALOG(command(ID_RESTORE),
                  ZkAnswer<agdRestoreDia>([&](agdRestoreDia* d) {
                      ASSERT_TRUE(zkPress(d, ID_RS_RESTORE_ALL));
                      // Nothing differs any more; the new backup is in the list.
                      EXPECT_EQ(d->addressGrid()->GetNumberRows(), 0);
                      EXPECT_EQ(d->appointmentGrid()->GetNumberRows(), 0);
                      EXPECT_EQ(d->backups()->GetItemCount(), 2);
                      EXPECT_NE(d->stateText().Find(L"wiederhergestellt"), wxNOT_FOUND) << d->stateText();
                  }, wxID_CANCEL),
                  answer(wxID_YES));
    EXPECT_EQ(zkReadBytes(adrCsv), adrHeader() + a1 + a2 + a3);
    EXPECT_EQ(zkReadBytes(terCsv), kTerHeader + t1 + t2 + t3 + t4 + t5 + t6);
    EXPECT_EQ(listRows(), (std::vector<std::string>{"ARN0000000001||M\xc3\xbcller", "ARN0000000002|X|Koch",
                                                    "ARN0000000003||Weber"}));
    // Today's state went into a new archive first: the step can be undone.
    const wxString made = backupDir + "/" + wxDateTime::Now().Format("T_%d.%m.%Y.zip");
    bool ok = false;
    const auto entries = zkReadZip(made, ok);
    ASSERT_TRUE(ok);
    const std::map<std::string, std::string> inside(entries.begin(), entries.end());
    EXPECT_EQ(inside.at("daten/Adressen/Adressen.csv"), adrToday);
    EXPECT_EQ(inside.at("daten/Termine/Meine/Termine.csv"), terToday);
}

// "andere Datei...": an archive from elsewhere joins the list at the top and is compared;
// a damaged one shows its reason, and nothing is compared or written.
TEST_F(RestoreWindowTest, AnotherFileIsOpenedFromAnywhere)
{
    const wxString stick = env.at("stick");
    wxFileName::Mkdir(stick, 0755, wxPATH_MKDIR_FULL);
    wxCopyFile(archive, stick + "/kopie.zip");
    const std::string good = zkReadBytes(archive);
    zkWriteBytes(stick + "/kaputt.zip", good.substr(0, good.size() - 30));
    start();
    const std::string adrBefore = zkReadBytes(adrCsv), terBefore = zkReadBytes(terCsv);
    wxTEST_DIALOG(command(ID_RESTORE),
                  ZkAnswer<agdRestoreDia>([&](agdRestoreDia* d) {
                      ASSERT_TRUE(zkPress(d, ID_RS_OTHER));
                      EXPECT_EQ(d->backups()->GetItemCount(), 2);
                      EXPECT_EQ(d->backups()->GetItemText(0, 0), "kopie.zip");
                      EXPECT_EQ(d->backups()->GetFirstSelected(), 0);
                      EXPECT_EQ(d->addressGrid()->GetNumberRows(), 2);
                      EXPECT_EQ(d->appointmentGrid()->GetNumberRows(), 5) << d->stateText() << " / " << zkReadBytes(terCsv);
                      // What the button does with a chosen file, here with a damaged one.
                      d->openArchive(stick + "/kaputt.zip");
                      EXPECT_EQ(d->backups()->GetItemCount(), 3);
                      EXPECT_EQ(d->backups()->GetItemText(0, 0), "kaputt.zip");
                      EXPECT_EQ(d->backups()->GetItemText(0, 6), d->stateText());
                      EXPECT_NE(d->stateText().Find(L"unvollst\u00e4ndig"), wxNOT_FOUND) << d->stateText();
                      EXPECT_EQ(d->addressGrid()->GetNumberRows(), 0);
                      EXPECT_EQ(d->appointmentGrid()->GetNumberRows(), 0);
                      // Nothing to take back from it: both buttons do nothing.
                      ASSERT_TRUE(zkPress(d, ID_RS_RESTORE_ALL));
                      // A click on another backup compares that one.
                      d->backups()->Select(2);
                      EXPECT_EQ(d->backups()->GetItemText(2, 0), "T_01.12.2026.zip");
                      EXPECT_TRUE(d->stateText().StartsWith(L"\u201eT_01.12.2026.zip\u201c verglichen")) << d->stateText();
                      EXPECT_EQ(d->appointmentGrid()->GetNumberRows(), 5);
                  }, wxID_CANCEL),
                  ZkExpectFile(stick + "/kopie.zip"));
    EXPECT_EQ(zkReadBytes(adrCsv), adrBefore);
    EXPECT_EQ(zkReadBytes(terCsv), terBefore);
}

// The menu item stands after "Sicherungs Verzeichnis ändern"; every mnemonic of the menu
// stays its own.
TEST_F(RestoreWindowTest, MenuItemAfterTheBackupDirectory)
{
    start();
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    const int at = file->GetMenuItems().IndexOf(file->FindItem(ID_SAVEDIR));
    ASSERT_GE(at, 0);
    wxMenuItem* next = file->FindItemByPosition((size_t)at + 1);
    EXPECT_EQ(next->GetId(), ID_RESTORE);
    EXPECT_EQ(next->GetItemLabel(), "Aus Sicherung &wiederherstellen...");
    EXPECT_TRUE(next->IsEnabled());
    // Its letter is no other item's: Alt+D, W opens it at once.
    int sameLetter = 0;
    for (wxMenuItem* item : file->GetMenuItems()) {
        const wxString label = item->GetItemLabel();
        const int amp = label.Find('&');
        if (amp != wxNOT_FOUND && (size_t)amp + 1 < label.length())
            sameLetter += wxTolower(label[(size_t)amp + 1]) == 'w';
    }
    EXPECT_EQ(sameLetter, 1);
}

} // namespace
