#include "address/data/address_file.h"
#include "address/ui/address_list.h"
#include "address/ui/address_page.h"
#include "address/ui/address_windows.h"
#include "address/ui/entry_form.h"
#include "address/ui/entry_window.h"
#include "address/ui/list_panel.h"
#include "address/ui/vcard_dialogs.h"
#include "app/application.h"
#include "appointments/ui/all_appointments.h"
#include "appointments/ui/appointment_list.h"
#include "appointments/ui/calendar_page.h"
#include "appointments/ui/free_slot_window.h"
#include "appointments/ui/navigation_panel.h"
#include "appointments/ui/week_grid.h"
#include "appointments/ui/week_window.h"
#include "appointments/ui/window_book.h"
#include "base/settings.h"
#include "app/main_frame.h"
#include "base/app_context.h"
#include "resources/app_icon.h"
#include "ui/fit.h"
#include "ui/window_ids.h"
#include "app/main_menu.h"
#include "address/data/address_fields.h"
#include "support/dialog_answers.h"
#include "support/file_dialog_answers.h"
#include "support/modal_answers.h"
#include "support/other_program.h"
#include "support/syscall_faults.h"
#include "support/test_env.h"
#include "support/window_helpers.h"
#include "app/data_dir_access.h"
#include "base/backup_archive.h"
#include "base/safe_write.h"

#include <wx/statusbr.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/snglinst.h>
#include <wx/statbmp.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <wx/testing.h>

namespace {

// Runs the program's start-up and end inside one test.
class AppTest : public ZkTest
{
protected:
    agdAdr* adr = nullptr;
    agdFrame* frame = nullptr;

    void start() { frame = agdStartUp(adr); }
    void stop()
    {
        if (frame) {
            frame->Destroy();
            frame = nullptr;
            wxTheApp->ProcessPendingEvents();
        }
        agdShutDown(adr);
    }
    void TearDown() override { stop(); }

    bool enabled(int id) const { return frame->GetMenuBar()->IsEnabled(id); }
    void command(int id)
    {
        wxCommandEvent ev(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(ev);
    }
};

TEST_F(AppTest, FirstStartWithEmptySettings)
{
    start();
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor");
    EXPECT_EQ(frame->GetName(), "Hauptfenster");
    // 1190 x 480, larger where the pages need more room to show every control.
    EXPECT_GE(frame->GetSize().x, 1190);
    EXPECT_GE(frame->GetSize().y, 480);
    EXPECT_EQ(frame->notebook()->GetSelection(), 0);
    // At that size no page has to scroll, the ones built when first shown included: the
    // window is as large as all of them need, built.
    const wxSize startClient = frame->GetClientSize();
    wxNotebook* pages = frame->notebook();
    auto* te = dynamic_cast<agdTePan*>(pages->GetPage(0));
    ASSERT_NE(te, nullptr);
    for (swin w : {swinTe, swinFT, swinWo, swinAl})
        te->book()->window(w);
    wxSize need;
    for (size_t i = 0; i < pages->GetPageCount(); ++i) {
        pages->SetSelection(i);
        frame->SendSizeEvent();
        wxTheApp->Yield(true);
        wxWindow* p = pages->GetPage(i);
        ASSERT_NE(p->GetSizer(), nullptr) << i;
        EXPECT_GE(p->GetClientSize().y, p->GetSizer()->GetMinSize().y) << i;
        EXPECT_GE(p->GetClientSize().x, p->GetSizer()->GetMinSize().x) << i;
        need.IncTo(p->GetSizer()->GetMinSize());
    }
    EXPECT_EQ(startClient, pages->CalcSizeFromPage(need));
    EXPECT_TRUE(enabled(ID_NEWBASE));
    for (int id : {ID_DELBASE, ID_IMPORT, ID_RESTORE, ID_VCARDEXPORT, ID_VCARDIMPORT})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(agdAD->file->maxrow, 1);
    EXPECT_EQ(agdAD->file->prefix, "ARN");
    EXPECT_EQ(agdAD->fieldTable[0].label, wxString("Typ"));
    wxNotebook* book = frame->notebook();
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageText(0), "Termine");
    EXPECT_EQ(book->GetPageText(1), "Adressen");
    // Nothing is shown yet: the status bar says where to start.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), agdNoDataDirHint());
}

// The start builds and reads what the first screen shows: the day list. The address page
// (with the address file) and the other three windows of "Termine" are built when first
// shown, and then show what the files hold.
TEST_F(AppTest, PagesNotShownAtFirstAreBuiltWhenFirstShown)
{
    wxFileName::Mkdir(env.dataDir + "/Adressen", 0777, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(env.dataDir + "/Termine/Meine", 0777, wxPATH_MKDIR_FULL);
    std::string header = "Ref.Nr.;M.;";
    for (int i = 0; stLiob[i].label[0] != 0; ++i)
        header += std::string(wxString(stLiob[i].label).utf8_str()) + ";";
    zkWriteBytes(env.dataDir + "/Adressen/Adressen.csv",
                 header + "\r\nARN0000000003;;;Alpha GmbH;;;;Meier;\r\nARN0000000005;M;;;;;;Huber;\r\n");
    zkWriteBytes(env.dataDir + "/Termine/Meine/Termine.csv",
                 "TNB;von;bis;Termin;betrifft;Sy.;wo;Ort;PLZ;Stra\xc3\x9f" "e;Land;Bemerkung;\r\n"
                 "305640000;14.12.2030 08:00;14.12.2030 09:00;Post;;;;;;;;;\r\n");
    env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\n");
    env.writeStore("Adressen", "maxrow=8\n");
    start();
    frame->Show();
    wxTheApp->Yield(true);
    wxNotebook* pages = frame->notebook();
    auto* te = dynamic_cast<agdTePan*>(pages->GetPage(0));
    auto* adr = dynamic_cast<agdPanel*>(pages->GetPage(1));
    ASSERT_NE(te, nullptr);
    ASSERT_NE(adr, nullptr);
    EXPECT_EQ(pages->GetSelection(), 0);
    EXPECT_EQ(te->book()->GetSelection(), 0);
    EXPECT_FALSE(adr->built());
    EXPECT_EQ(agdAW->listPanel, nullptr);
    EXPECT_EQ(agdAD->book, nullptr);   // the address file is not read
    EXPECT_EQ(dynamic_cast<agdFTWin*>(te->book()->GetPage(1)), nullptr);
    EXPECT_EQ(dynamic_cast<agdWoWin*>(te->book()->GetPage(2)), nullptr);
    EXPECT_EQ(dynamic_cast<agdAlWin*>(te->book()->GetPage(3)), nullptr);

    // The tab "Adressen": the list with every row of the file, the form with the next number.
    pages->SetSelection(1);
    wxTheApp->Yield(true);
    ASSERT_TRUE(adr->built());
    EXPECT_EQ(pages->GetPage(1), adr);
    agdList* list = adr->listPanel()->list();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(1, 0), "ARN0000000005");
    EXPECT_EQ(adr->entry()->form()->field(ID_AE_REFNR)->GetValue(), "ARN0000000006");
    list->Select(0, true);
    ASSERT_TRUE(zkPress(adr->listPanel(), ID_SHOW));
    EXPECT_EQ(adr->entry()->form()->field(ID_AE_REFNR)->GetValue(), "ARN0000000003");
    EXPECT_EQ(adr->entry()->form()->field(ID_AE_FIELD0 + 5)->GetValue(), "Meier");

    // Back on "Termine", each of the navigation buttons brings its window, filled.
    pages->SetSelection(0);
    te->left()->calendar()->SetDate(wxDateTime(14, wxDateTime::Dec, 2030));
    ASSERT_TRUE(zkPress(te->left(), 237));   // "Eine Woche": Saturday is column 5
    auto* week = dynamic_cast<agdWoWin*>(te->book()->GetPage(2));
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(te->book()->GetSelection(), 2);
    wxString saturday;
    for (int row = 0; row < week->grid()->GetNumberRows(); ++row)
        saturday += week->grid()->GetCellValue(row, 5);
    EXPECT_EQ(saturday, "08:00 Post");
    ASSERT_TRUE(zkPress(te->left(), 238));   // "Alle Termine"
    auto* all = dynamic_cast<agdAlWin*>(te->book()->GetPage(3));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(te->book()->GetSelection(), 3);
    ASSERT_EQ(all->alList()->GetItemCount(), 1);
    EXPECT_EQ(all->alList()->GetItemText(0, 2), "Post");
    ASSERT_TRUE(zkPress(te->left(), 236));   // "Freien Termin suchen"
    EXPECT_NE(dynamic_cast<agdFTWin*>(te->book()->GetPage(1)), nullptr);
    EXPECT_EQ(te->book()->GetSelection(), 1);
    EXPECT_EQ(te->book()->GetPageCount(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(te->book()->GetPage(i)->GetId(), swinTe + (int)i);
}

// A command on the address book before "Adressen" was ever shown works on the address file
// as it would with the page built: a vCard import adds its card to the file's rows.
TEST_F(AppTest, AddressCommandBeforeTheTabWasShownFindsTheFilesRows)
{
    wxFileName::Mkdir(env.dataDir + "/Adressen", 0777, wxPATH_MKDIR_FULL);
    std::string header = "Ref.Nr.;M.;";
    for (int i = 0; stLiob[i].label[0] != 0; ++i)
        header += std::string(wxString(stLiob[i].label).utf8_str()) + ";";
    zkWriteBytes(env.dataDir + "/Adressen/Adressen.csv",
                 header + "\r\nARN0000000003;;;Alpha GmbH;;;;Meier;\r\nARN0000000005;M;;;;;;Huber;\r\n");
    const wxString vcf = env.at("karten.vcf");
    zkWriteBytes(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-7\r\nN:Neumann;Nina;;;\r\nEND:VCARD\r\n");
    env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\n");
    start();
    auto* adr = dynamic_cast<agdPanel*>(frame->notebook()->GetPage(1));
    ASSERT_NE(adr, nullptr);
    ASSERT_FALSE(adr->built());

    wxTEST_DIALOG(command(ID_VCARDIMPORT), ZkExpectFile(vcf), ZkAnswer<agdVcardImportDial>());
    ASSERT_TRUE(adr->built());
    EXPECT_EQ(frame->notebook()->GetCurrentPage(), adr);   // the rows are shown
    agdList* list = adr->listPanel()->list();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 0), "ARN0000000003");
    EXPECT_EQ(list->GetItemText(1, 0), "ARN0000000005");
    EXPECT_EQ(list->GetItemText(2, 7), "Neumann");
    EXPECT_TRUE(adr->listPanel()->isModified());
}

// Names the shown controls below `win` (lists and grids count as one) that lie outside
// the area `page` can scroll to.
void collectOutOfReach(wxScrolledWindow* page, wxWindow* win, std::vector<std::string>& out)
{
    const wxSize area = page->GetVirtualSize();
    for (wxWindow* child : win->GetChildren()) {
        if (!child->IsShown())
            continue;
        // Where the child lies in the page's scrolled area.
        const wxPoint at = page->CalcUnscrolledPosition(page->ScreenToClient(child->GetScreenPosition()));
        const wxRect rect(at, child->GetSize());
        if (!wxRect(area).Contains(rect))
            out.push_back(std::string(child->GetLabel().utf8_str()) + " (" +
                          std::string(wxString(child->GetClassInfo()->GetClassName()).utf8_str()) + ")");
        if (!dynamic_cast<wxScrollHelperBase*>(child))
            collectOutOfReach(page, child, out);
    }
}

// Made as small as it goes, the window keeps every control within reach: the pages scroll.
TEST_F(AppTest, SmallWindowScrollsToEveryControl)
{
    start();
    frame->Show();
    frame->SetClientSize(300, 200);
    wxTheApp->Yield(true);
    EXPECT_GE(frame->GetClientSize().x, 600);
    EXPECT_GE(frame->GetClientSize().y, 400);
    frame->SetClientSize(640, 400);
    wxNotebook* pages = frame->notebook();
    for (size_t i = 0; i < pages->GetPageCount(); ++i) {
        pages->SetSelection(i);
        frame->SendSizeEvent();
        wxTheApp->Yield(true);
        auto* page = dynamic_cast<wxScrolledWindow*>(pages->GetPage(i));
        ASSERT_NE(page, nullptr) << "page " << i << " does not scroll";
        std::vector<std::string> out;
        collectOutOfReach(page, page, out);
        for (const std::string& name : out)
            ADD_FAILURE() << "page " << i << ": out of reach: " << name;
    }
}

TEST_F(AppTest, MenuHasEveryItemWithItsLabel)
{
    start();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&Datei");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Bearbeiten");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Extras");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Info");
    // Alt and the letter still open each menu: no two share it.
    std::set<wxUniChar> letters;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        const wxString label = bar->GetMenuLabel(m);
        const int amp = label.Find('&');
        ASSERT_NE(amp, wxNOT_FOUND) << label;
        EXPECT_TRUE(letters.insert(wxToupper(label[amp + 1])).second) << label;
    }
    const struct { int id; const wchar_t* label; } items[] = {
        {ID_NEWBASE, L"&Verzeichnis w\u00e4hlen"},
        {ID_DELBASE, L"&Verzeichnis-Eintrag l\u00f6schen"},
        {ID_SAVEDATA, L"&Daten sichern"},
        {ID_SAVEDIR, L"&Sicherungs Verzeichnis \u00e4ndern"},
        {ID_RESTORE, L"Aus Sicherung &wiederherstellen..."},
        {ID_IMPORT, L"&Adressen importieren"},
        {ID_SAVEAS, L"&Adressen speichern als.."},
        {wxID_EXIT, L"&Beenden"},
        {ID_XMLFILE, L"Adresse nach &XML"},
        {ID_COPYADR, L"&Adresse kopieren"},
        {ID_COPYANS, L"&Anschrift kopieren"},
        {ID_ECALL, L"&Email aufrufen"},
        {ID_REMIND, L"Erinne&rungen..."},
        {ID_SYNCSETUP, L"&Abgleich einrichten..."},
        {ID_SYNCNOW, L"&Jetzt abgleichen"},
        {wxID_ABOUT, L"&\u00dcber..."},
        {ID_VCARDEXPORT, L"Adressen e&xportieren (vCard)..."},
        {ID_VCARDIMPORT, L"Adressen im&portieren (vCard)..."},
        {ID_ICALEXPORT, L"Termine &exportieren (iCalendar)..."},
        {ID_ICALIMPORT, L"Termine &importieren (iCalendar)..."},
    };
    for (const auto& item : items)
        EXPECT_EQ(bar->GetLabel(item.id), wxString(item.label)) << item.id;
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 11u);   // eight items, three separators
}

TEST_F(AppTest, VanishedDataDirectoryIsReportedBeforeTheFrame)
{
    const wxString gone = env.at("weg");
    env.writeStore("ZKP", "path=" + std::string(gone.utf8_str()) + "\n");
    wxString shown;
    struct Expect : wxExpectModalBase<wxMessageDialog, Expect>
    {
        wxString* shown;
        explicit Expect(wxString* s) : shown(s) {}
        int OnInvoked(wxMessageDialog* dlg) const override
        {
            *shown = dlg->GetTitle() + "|" + dlg->GetMessage();
            // The frame must not exist yet.
            EXPECT_EQ(wxTheApp->GetTopWindow(), nullptr);
            return wxID_OK;
        }
    };
    wxTEST_DIALOG(start(), Expect(&shown));
    EXPECT_EQ(shown, "Orvik|Verzeichnis: \"" + gone + "\" existiert nicht mehr!");
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor");
    EXPECT_TRUE(enabled(ID_NEWBASE));
    EXPECT_FALSE(enabled(ID_DELBASE));
    wxString stored;
    agdF->conf->agdReadTPath(stored);
    EXPECT_EQ(stored, gone);   // the setting stays for the next start
}

TEST_F(AppTest, StoredDataDirectoryShowsInTitleAndMenu)
{
    wxFileName::Mkdir(env.dataDir, 0777, wxPATH_MKDIR_FULL);
    env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\n");
    env.writeStore("Adressen", "maxrow=12\nprefix=KD\n");
    start();
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor [" + env.dataDir + "]");
    EXPECT_FALSE(enabled(ID_NEWBASE));
    for (int id : {ID_DELBASE, ID_IMPORT, ID_RESTORE, ID_VCARDEXPORT, ID_VCARDIMPORT})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_EQ(agdAD->file->maxrow, 12);
    EXPECT_EQ(agdAD->file->prefix, "KD");
    EXPECT_EQ(agdAD->file->prefixLen, 2);
    EXPECT_EQ(agdAD->file->path, env.dataDir + "/Adressen/Adressen.csv");
}

// A second program on a data directory in use stops before it writes anything, and no
// running program takes another one's directory.
TEST_F(AppTest, DirectoryInUseByAnotherProgramIsNotTaken)
{
    wxFileName::Mkdir(env.dataDir, 0777, wxPATH_MKDIR_FULL);
    env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\n");
    env.writeStore("Adressen", "maxrow=12\nprefix=KD\n");
    const std::string settings = env.readStore("ZKP") + env.readStore("Adressen");
    {
        ZkOtherProgram other(env.dataDir);
        ASSERT_TRUE(other.holds);
        wxString shown;
        wxTEST_DIALOG(start(), ZkCatchMessage(&shown));
        EXPECT_EQ(frame, nullptr);
        EXPECT_NE(shown.Find(L"anderen laufenden Zeitkontor"), wxNOT_FOUND) << shown.utf8_str();
        EXPECT_EQ(env.readStore("ZKP") + env.readStore("Adressen"), settings);
        EXPECT_EQ(agdAD->file, nullptr);
    }

    // Started without a directory, the other program's one is refused too.
    env.writeStore("ZKP", "");
    start();
    ZkOtherProgram other(env.dataDir);
    ASSERT_TRUE(other.holds);
    wxString shown;
    wxTEST_DIALOG(command(ID_NEWBASE), ZkExpectDir(env.dataDir), ZkCatchMessage(&shown));
    EXPECT_NE(shown.Find(env.dataDir), wxNOT_FOUND);
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor");
    EXPECT_EQ(agdAD->file->getDB(), "");
    EXPECT_TRUE(enabled(ID_NEWBASE));
}

TEST_F(AppTest, ChoosingDirectoriesReplacesTheTitleSuffix)
{
    start();
    const wxString first = env.at("eins"), second = env.at("zwei");
    wxTEST_DIALOG(command(ID_NEWBASE), ZkExpectDir(first, L"Datenverzeichnis w\u00e4hlen"));
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor [" + first + "]");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "");
    EXPECT_TRUE(wxDir::Exists(first + "/Sicherungen"));
    EXPECT_FALSE(enabled(ID_NEWBASE));
    for (int id : {ID_DELBASE, ID_IMPORT, ID_RESTORE, ID_VCARDEXPORT, ID_VCARDIMPORT})
        EXPECT_TRUE(enabled(id)) << id;
    frame->setFileName(second);
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor [" + second + "]");

    command(ID_DELBASE);
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), agdNoDataDirHint());
    EXPECT_TRUE(enabled(ID_NEWBASE));
    for (int id : {ID_DELBASE, ID_IMPORT, ID_RESTORE, ID_VCARDEXPORT, ID_VCARDIMPORT})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(agdAD->file->maxrow, 0);
}

TEST_F(AppTest, CancelledDirectoryDialogChangesNothing)
{
    start();
    wxTEST_DIALOG(command(ID_NEWBASE), ZkExpectDir(wxString()));
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor");
    EXPECT_TRUE(enabled(ID_NEWBASE));
    EXPECT_EQ(env.readStore("ZKP").find("path="), std::string::npos);
}

TEST_F(AppTest, EndWritesCounterAndPrefixEvenWithoutChanges)
{
    start();
    stop();
    const std::string adr = env.readStore("Adressen");
    EXPECT_NE(adr.find("maxrow=1"), std::string::npos) << adr;
    EXPECT_NE(adr.find("prefix=ARN"), std::string::npos) << adr;
}

TEST_F(AppTest, DamagedSettingsDoNotStopTheStart)
{
    env.writeStore("Adressen", "maxrow=abc\n[[[\nprefix=KD\n");
    const std::string notADir = std::string(env.at("datei").utf8_str());
    zkWriteBytes(env.at("datei"), "x");
    env.writeStore("ZKP", "path=" + notADir + "\n");
    wxTEST_DIALOG(start(), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(agdAD->file->maxrow, 1);
    EXPECT_EQ(agdAD->file->prefix, "KD");
    EXPECT_TRUE(agdAD->file->getDB().empty());
}

// A start and a quit with a damaged line in front of the prefix: the line stays as it
// was, and the prefix is still read at the next start.
TEST_F(AppTest, DamagedSettingsLineSurvivesAStartAndQuit)
{
    const std::string damaged("x\0y\n", 4);
    env.writeStore("Adressen", damaged + "prefix=KD\n");
    start();
    EXPECT_EQ(agdAD->file->prefix, "KD");
    stop();
    EXPECT_EQ(env.readStore("Adressen"), damaged + "prefix=KD\nmaxrow=1\n");
    start();
    EXPECT_EQ(agdAD->file->prefix, "KD");
}

// A folder where the new settings file would go stops every write of that store, the
// superuser's too.
void blockStore(const ZkTestEnv& env, const wxString& store)
{
    wxFileName::Mkdir(env.configDir + "/" + store + ".conf.neu", 0700, wxPATH_MKDIR_FULL);
}

// The message of a failed settings write, caught as "caption|text".
ZkAnswer<wxMessageDialog> catchMessage(wxString* shown)
{
    return ZkAnswer<wxMessageDialog>(
        [shown](wxMessageDialog* dlg) { *shown = dlg->GetTitle() + "|" + dlg->GetMessage(); });
}

TEST_F(AppTest, DataDirectoryThatCannotBeStoredIsReported)
{
    env.writeStore("ZKP", "of=08:00\n");
    start();
    blockStore(env, "ZKP");
    const wxString dir = env.at("eins");
    wxString shown;
    wxTEST_DIALOG(command(ID_NEWBASE), ZkExpectDir(dir), catchMessage(&shown));
    EXPECT_TRUE(shown.StartsWith(L"Fehler|Die Einstellungen wurden nicht gespeichert.\n")) << shown;
    EXPECT_NE(shown.Find("ZKP.conf"), wxNOT_FOUND) << shown;
    EXPECT_EQ(env.readStore("ZKP"), "of=08:00\n");
    // The directory is in use until the program ends.
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor [" + dir + "]");
    EXPECT_TRUE(enabled(ID_DELBASE));
    EXPECT_EQ(agdAD->file->path, dir + "/Adressen/Adressen.csv");

    // Forgetting it cannot be stored either: said as well, and the entry stays on disk.
    shown.clear();
    wxTEST_DIALOG(command(ID_DELBASE), catchMessage(&shown));
    EXPECT_TRUE(shown.StartsWith(L"Fehler|Die Einstellungen wurden nicht gespeichert.")) << shown;
    EXPECT_TRUE(enabled(ID_NEWBASE));
    EXPECT_EQ(env.readStore("ZKP"), "of=08:00\n");
}

TEST_F(AppTest, CounterThatCannotBeStoredAtTheEndIsReported)
{
    env.writeStore("Adressen", "maxrow=12\nprefix=KD\n");
    start();
    agdAD->file->maxrow = 13;
    blockStore(env, "Adressen");
    wxString shown;
    wxTEST_DIALOG(stop(), catchMessage(&shown));   // one message for both keys
    EXPECT_TRUE(shown.StartsWith(L"Fehler|Die Einstellungen wurden nicht gespeichert.\n")) << shown;
    EXPECT_EQ(env.readStore("Adressen"), "maxrow=12\nprefix=KD\n");
}

// The pixels of an icon, so that two icons can be compared by what they show.
wxImage pixels(const wxBitmap& bitmap)
{
    return bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage();
}

bool sameImage(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha())
        return false;
    const size_t n = size_t(a.GetWidth()) * a.GetHeight();
    if (memcmp(a.GetData(), b.GetData(), n * 3) != 0)
        return false;
    return !a.HasAlpha() || memcmp(a.GetAlpha(), b.GetAlpha(), n) == 0;
}

TEST_F(AppTest, AboutBox)
{
    start();
    struct Check : wxExpectModalBase<wxDialog, Check>
    {
        int OnInvoked(wxDialog* dlg) const override
        {
            EXPECT_EQ(dlg->GetTitle(), "ferwan Termine");
            EXPECT_EQ(dlg->GetName(), "dialog");
            // Wide enough for the window manager to show the whole title beside its buttons.
            EXPECT_GE(dlg->GetSize().x, agdTitleBarWidth(dlg, dlg->GetTitle()));
            EXPECT_GT(dlg->GetSize().x, dlg->GetTextExtent(dlg->GetTitle()).x + 100);
            EXPECT_NE(dlg->FindWindow(wxID_OK), nullptr);
            // The program's icon stands in the box and in its title bar.
            const wxImage icon = pixels(agdMainIcon());
            int shown = 0;
            for (wxWindow* child : dlg->GetChildren())
                if (auto* picture = dynamic_cast<wxStaticBitmap*>(child))
                    shown += sameImage(pixels(picture->GetBitmap()), icon);
            EXPECT_EQ(shown, 1);
            EXPECT_TRUE(sameImage(pixels(dlg->GetIcon()), icon));
            return wxID_OK;
        }
    };
    wxTEST_DIALOG(command(wxID_ABOUT), Check());
}

// The window manager and the task bar pick the size they draw from every size of the icon
// theme; the about box shows the 32 pixel one.
TEST_F(AppTest, WindowShowsTheProgramsIcon)
{
    start();
    const wxIconBundle icons = frame->GetIcons();
    ASSERT_EQ(icons.GetIconCount(), 7u);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const wxIcon icon = icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk()) << size;
        EXPECT_EQ(icon.GetWidth(), size);
        EXPECT_EQ(icon.GetHeight(), size);
        // Drawn, not empty: the calendar sheet's dark frame is there at every size.
        const wxImage image = pixels(icon);
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque += !image.HasAlpha() || image.GetAlpha(x, y) > 128;
        EXPECT_GT(opaque, size * size / 3) << size;
    }
    EXPECT_TRUE(sameImage(pixels(icons.GetIcon(wxSize(32, 32))), pixels(agdMainIcon())));
}

// The one-program check keeps its file in the user's runtime folder, else in the cache
// folder; the home folder itself gets nothing.
TEST_F(AppTest, OneProgramCheckLeavesTheHomeFolderAlone)
{
    wxString runtime;
    const bool hadRuntime = wxGetEnv("XDG_RUNTIME_DIR", &runtime);
    const wxString run = env.at("run");
    wxFileName::Mkdir(run, 0700, wxPATH_MKDIR_FULL);
    const auto homeNames = [&] {
        std::vector<wxString> names;
        wxDir d(env.home);
        wxString n;
        for (bool more = d.GetFirst(&n, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more; more = d.GetNext(&n))
            names.push_back(n);
        return names;
    };
    const std::vector<wxString> before = homeNames();
    const struct
    {
        const char* name;
        bool runtimeSet;
        wxString expected;
    } cases[] = {
        {"runtime folder", true, run},
        {"cache folder", false, env.home + "/.cache"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runtimeSet)
            wxSetEnv("XDG_RUNTIME_DIR", run);
        else
            wxUnsetEnv("XDG_RUNTIME_DIR");
        wxUnsetEnv("XDG_CACHE_HOME");
        EXPECT_EQ(agdOneProgramDir(), c.expected);
        {
            wxSingleInstanceChecker one("Zeitkontor-test", agdOneProgramDir());
            EXPECT_FALSE(one.IsAnotherRunning());
            EXPECT_TRUE(wxFileName::FileExists(c.expected + "/Zeitkontor-test"));
        }
        EXPECT_EQ(homeNames(), before);
    }
    if (hadRuntime)
        wxSetEnv("XDG_RUNTIME_DIR", runtime);
    else
        wxUnsetEnv("XDG_RUNTIME_DIR");
}

// Every name this program uses for its own files, and names that only look like them, in
// every folder of the data directory: start, switching directories, a backup and the end
// leave each of them byte for byte as it was. Only the leftovers of this program's own
// saves and backups cut off by a kill go.
TEST_F(AppTest, NothingOfTheUsersIsTouched)
{
    const wxString other = env.at("anders");
    const wxString backups = env.at("sicherung");
    wxFileName::Mkdir(other, 0777, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(backups, 0777, wxPATH_MKDIR_FULL);
    const std::vector<const char*> folders = {"", "Adressen", "Termine", "Termine/Meine", "Benutzer",
                                              "Inventar", "Vorlagen", "Steuer", "Belege", "Belege/2026",
                                              "Archiv", "Sicherungen"};
    const std::vector<const char*> names = {
        "Adressen.csv", "Adressen.csv.bak", "Adressen.csv.neu", "Termine.csv", "Termine.csv.bak",
        "Termine.csv.neu", "neu.txt", "Plan.neu.csv",
        "Angebot.neu", "Angebot M\xc3\xbcller.neu", ".neu", "x.neu.bak", "Adressen.neu", "Termine.neu",
        "Notiz.bak", "Zeitkontor.lock.neu", "T_15.12.2026.zip.neu", "T_15.12.2026_1.zip.neu", "ZKP.conf.neu",
        "Adressen.conf.neu", "neu", "NEU.CSV"};
    const wxDateTime old = wxDateTime::Now() - wxTimeSpan::Hours(2);
    const auto put = [&](const wxString& path, const std::string& bytes) {
        wxFileName::Mkdir(wxFileName(path).GetPath(), 0777, wxPATH_MKDIR_FULL);
        zkWriteBytes(path, bytes);
        wxFileName(path).SetTimes(&old, &old, nullptr);
    };
    for (const char* folder : folders)
        for (const char* name : names) {
            const std::string rel = std::string(folder) + (*folder ? "/" : "") + name;
            // The program's own files keep their real contents; a header line is enough.
            const bool own = rel == "Adressen/Adressen.csv" || rel == "Termine/Meine/Termine.csv";
            put(env.dataDir + "/" + wxString::FromUTF8(rel), own && rel[0] == 'A' ? "Ref.Nr.;\r\n" : own ? "" : rel);
        }
    // Look-alikes of the lock below the top, where the lock is not.
    for (const char* folder : {"Belege", "Termine/Meine"})
        put(env.dataDir + "/" + folder + "/Zeitkontor.lock", folder);
    // What killed saves and a killed backup left.
    const std::vector<wxString> leftovers = {env.dataDir + "/Adressen/Adressen.csv.neu",
                                             env.dataDir + "/Termine/Meine/Termine.csv.neu",
                                             backups + "/T_15.12.2026_1.zip.neu"};
    for (const wxString& f : leftovers)
        put(f, "abgebrochen");
    const auto tree = [&] {
        std::map<wxString, std::string> files;
        wxArrayString found;
        wxDir::GetAllFiles(env.dataDir, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        for (const wxString& f : found)
            if (f != env.dataDir + "/Zeitkontor.lock")
                files[f] = zkReadBytes(f) + "|" + std::to_string(wxFileName(f).GetModificationTime().GetTicks());
        return files;
    };
    std::map<wxString, std::string> before = tree();
    for (const wxString& f : leftovers)
        before.erase(f);
    env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\nsipath=" +
                              std::string(backups.utf8_str()) + "\n");

    start();
    ASSERT_NE(frame, nullptr);
    for (const wxString& f : leftovers)
        EXPECT_FALSE(wxFileName::Exists(f)) << f;
    EXPECT_EQ(tree(), before);

    command(ID_DELBASE);
    wxTEST_DIALOG(command(ID_NEWBASE), ZkExpectDir(other));
    command(ID_DELBASE);
    wxTEST_DIALOG(command(ID_NEWBASE), ZkExpectDir(env.dataDir));
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor [" + env.dataDir + "]");
    EXPECT_EQ(tree(), before);

    wxTEST_DIALOG(command(ID_SAVEDATA), ZkAnswer<wxMessageDialog>());
    wxArrayString made;
    wxDir::GetAllFiles(backups, &made);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0].EndsWith(".zip")) << made[0];
    EXPECT_EQ(tree(), before);

    // "Beenden": the window goes, then the program's end.
    command(wxID_EXIT);
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
    const wxWindow* closed = frame;
    frame = nullptr;
    wxTheApp->ProcessIdle();
    EXPECT_EQ(std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), closed), wxTopLevelWindows.end());
    stop();
    EXPECT_EQ(tree(), before);
}

// A lock file that cannot be opened is told, with the reason, and the user chooses: read
// only (the default), where nothing below the data directory is saved, or on without a lock.
TEST_F(AppTest, DataDirectoryThatCannotBeLockedLetsTheUserChoose)
{
    wxFileName::Mkdir(env.dataDir + "/Termine/Meine", 0777, wxPATH_MKDIR_FULL);
    const wxString termine = env.dataDir + "/Termine/Meine/Termine.csv";
    zkWriteBytes(termine, "alt\r\n");
    env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\n");
    ZkSyscallFaults faults;
    faults.failOpen(EACCES, "/Zeitkontor.lock");
    for (int answer : {wxID_YES, wxID_NO}) {
        SCOPED_TRACE(answer);
        wxString asked;
        wxTEST_DIALOG(start(), ZkAnswer<wxMessageDialog>(
                                   [&](wxMessageDialog* dlg) {
                                       EXPECT_EQ(dlg->GetTitle(), agdLockQuestionCaption);
                                       EXPECT_EQ(dlg->GetYesLabel(), "Nur lesen");
                                       EXPECT_EQ(dlg->GetNoLabel(), "Auf eigenes Risiko schreiben");
                                       EXPECT_FALSE(dlg->GetMessageDialogStyle() & wxNO_DEFAULT);
                                       asked = dlg->GetMessage();
                                   },
                                   answer));
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(asked.Find(L"kann nicht gesperrt werden"), wxNOT_FOUND) << asked;
        EXPECT_EQ(asked.Find(L"anderen laufenden"), wxNOT_FOUND) << asked;
        const bool readOnly = answer == wxID_YES;
        EXPECT_EQ(frame->GetTitle(), "Zeitkontor [" + env.dataDir + "]" +
                                         (readOnly ? wxString(L" (schreibgesch\u00fctzt)") : wxString()));
        const wxString status = frame->GetStatusBar()->GetStatusText();
        EXPECT_TRUE(status.StartsWith(readOnly ? L"Schreibgesch\u00fctzt" : L"Ohne Sperre")) << status;
        const agdResult saved = agdSafeWrite(termine, "neu\r\n", true);
        EXPECT_EQ(saved.failed(), readOnly) << saved.reason();
        EXPECT_EQ(zkReadBytes(termine), readOnly ? "alt\r\n" : "neu\r\n");
        if (readOnly) {
            // Another directory, read-only too: not even the program's folders are made in it.
            const wxString bare = env.at("leer");
            wxFileName::Mkdir(bare, 0777);
            wxTEST_DIALOG(frame->useDataDir(bare), ZkAnswer<wxMessageDialog>(nullptr, wxID_YES));
            EXPECT_EQ(frame->GetTitle(), "Zeitkontor [" + bare + L"] (schreibgesch\u00fctzt)");
            EXPECT_FALSE(wxDir(bare).HasSubDirs());
            EXPECT_FALSE(wxDir(bare).HasFiles());
        }
        stop();
        frame = nullptr;
        env.writeStore("ZKP", "path=" + std::string(env.dataDir.utf8_str()) + "\n");
    }
}

} // namespace
