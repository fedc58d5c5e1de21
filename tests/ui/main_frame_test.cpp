#include "address/data/address_file.h"
#include "app/application.h"
#include "base/settings.h"
#include "app/main_frame.h"
#include "base/app_context.h"
#include "resources/app_icon.h"
#include "ui/window_ids.h"
#include "app/main_menu.h"
#include "address/data/address_fields.h"
#include "support/dialog_answers.h"
#include "support/modal_answers.h"
#include "support/other_program.h"
#include "support/test_env.h"

#include <wx/statusbr.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <cstring>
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
    // At that size no page has to scroll.
    frame->SendSizeEvent();
    wxTheApp->Yield(true);
    wxNotebook* pages = frame->notebook();
    for (size_t i = 0; i < pages->GetPageCount(); ++i) {
        wxWindow* p = pages->GetPage(i);
        EXPECT_GE(p->GetClientSize().y, p->GetSizer()->GetMinSize().y) << i;
        EXPECT_GE(p->GetClientSize().x, p->GetSizer()->GetMinSize().x) << i;
    }
    EXPECT_TRUE(enabled(ID_NEWBASE));
    EXPECT_FALSE(enabled(ID_DELBASE));
    EXPECT_FALSE(enabled(ID_IMPORT));
    EXPECT_EQ(agdF->file->maxrow, 1);
    EXPECT_EQ(agdF->file->prefix, "ARN");
    EXPECT_EQ(agdF->fieldTable[0].label, wxString("Typ"));
    wxNotebook* book = frame->notebook();
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageText(0), "Termine");
    EXPECT_EQ(book->GetPageText(1), "Adressen");
    EXPECT_EQ(book->GetSelection(), 0);
    // Nothing is shown yet: the status bar says where to start.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), agdNoDataDirHint());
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
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&Datei");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Bearbeiten");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Info");
    const struct { int id; const wchar_t* label; } items[] = {
        {ID_NEWBASE, L"&Verzeichnis w\u00e4hlen"},
        {ID_DELBASE, L"&Verzeichnis-Eintrag l\u00f6schen"},
        {ID_SAVEDATA, L"&Daten sichern"},
        {ID_SAVEDIR, L"&Sicherungs Verzeichnis \u00e4ndern"},
        {ID_IMPORT, L"&Adressen importieren"},
        {ID_SAVEAS, L"&Adressen speichern als.."},
        {wxID_EXIT, L"&Beenden"},
        {ID_XMLFILE, L"Adresse nach &XML"},
        {ID_COPYADR, L"&Adresse kopieren"},
        {ID_COPYANS, L"&Anschrift kopieren"},
        {ID_ECALL, L"&Email aufrufen"},
        {wxID_ABOUT, L"&\u00dcber..."},
    };
    for (const auto& item : items)
        EXPECT_EQ(bar->GetLabel(item.id), wxString(item.label)) << item.id;
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 10u);   // seven items, three separators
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
    EXPECT_TRUE(enabled(ID_DELBASE));
    EXPECT_TRUE(enabled(ID_IMPORT));
    EXPECT_EQ(agdF->file->maxrow, 12);
    EXPECT_EQ(agdF->file->prefix, "KD");
    EXPECT_EQ(agdF->file->prefixLen, 2);
    EXPECT_EQ(agdF->file->path, env.dataDir + "/Adressen/Adressen.csv");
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
        EXPECT_EQ(agdF->file, nullptr);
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
    EXPECT_EQ(agdF->file->getDB(), "");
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
    EXPECT_TRUE(enabled(ID_DELBASE));
    EXPECT_TRUE(enabled(ID_IMPORT));
    frame->setFileName(second);
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor [" + second + "]");

    command(ID_DELBASE);
    EXPECT_EQ(frame->GetTitle(), "Zeitkontor");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), agdNoDataDirHint());
    EXPECT_TRUE(enabled(ID_NEWBASE));
    EXPECT_FALSE(enabled(ID_DELBASE));
    EXPECT_FALSE(enabled(ID_IMPORT));
    EXPECT_EQ(agdF->file->maxrow, 0);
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
    EXPECT_EQ(agdF->file->maxrow, 1);
    EXPECT_EQ(agdF->file->prefix, "KD");
    EXPECT_TRUE(agdF->file->getDB().empty());
}

// A start and a quit with a damaged line in front of the prefix: the line stays as it
// was, and the prefix is still read at the next start.
TEST_F(AppTest, DamagedSettingsLineSurvivesAStartAndQuit)
{
    const std::string damaged("x\0y\n", 4);
    env.writeStore("Adressen", damaged + "prefix=KD\n");
    start();
    EXPECT_EQ(agdF->file->prefix, "KD");
    stop();
    EXPECT_EQ(env.readStore("Adressen"), damaged + "prefix=KD\nmaxrow=1\n");
    start();
    EXPECT_EQ(agdF->file->prefix, "KD");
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
    EXPECT_EQ(agdF->file->path, dir + "/Adressen/Adressen.csv");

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
    agdF->file->maxrow = 13;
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

TEST_F(AppTest, WindowShowsTheProgramsIcon)
{
    start();
    EXPECT_TRUE(sameImage(pixels(frame->GetIcon()), pixels(agdMainIcon())));
}

} // namespace
