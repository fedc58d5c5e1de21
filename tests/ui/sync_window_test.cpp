// "Extras → Abgleich einrichten..." and "Extras → Jetzt abgleichen" through the program's own
// frame, against a Radicale server of the test's own.
#include "app/application.h"
#include "app/main_frame.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/appointment_file.h"
#include "support/dav_fixture.h"
#include "support/appointment_file_fixture.h"
#include "support/modal_answers.h"
#include "sync/data/sync_settings.h"
#include "sync/ui/sync_command.h"
#include "sync/ui/sync_setup_dialog.h"
#include "ui/window_ids.h"

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <cstdlib>

namespace {

std::string u8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// Fills the set-up dialog, lets it ask the server, picks the first calendar offered and
// confirms, as the user would.
struct SetUpSync : wxExpectModalBase<agdSyncSetupDialog, SetUpSync>
{
    std::string url, user, password;
    wxArrayString* offered;
    SetUpSync(std::string u, std::string n, std::string p, wxArrayString* o)
        : url(std::move(u)), user(std::move(n)), password(std::move(p)), offered(o) {}
    int OnInvoked(agdSyncSetupDialog* dlg) const override
    {
        dlg->serverField()->SetValue(wxString::FromUTF8(url.c_str()));
        dlg->userField()->SetValue(wxString::FromUTF8(user.c_str()));
        dlg->passwordField()->SetValue(wxString::FromUTF8(password.c_str()));
        wxCommandEvent press(wxEVT_BUTTON, agdSyncSetupDialog::ID_CHECK);
        dlg->GetEventHandler()->ProcessEvent(press);
        *offered = dlg->calendarChoice()->GetStrings();
        dlg->calendarChoice()->SetSelection(0);
        return dlg->accept() ? wxID_OK : wxID_CANCEL;
    }
};

class SyncWindow : public ZkDavTest
{
protected:
    void SetUp() override
    {
        // No keyring in the tests: the password is kept for the run only.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        agdForgetSyncPassword();
        wxFileName::Mkdir(env.dataDir + "/Termine/Meine", 0755, wxPATH_MKDIR_FULL);
        env.writeStore("ZKP", "path=" + u8(env.dataDir) + "\n");
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->ProcessPendingEvents();
        }
        agdShutDown(adr);
        agdForgetSyncPassword();
    }
    void start() { frame = agdStartUp(adr); }
    void command(int id)
    {
        wxCommandEvent ev(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(ev);
    }
    wxString status() const { return frame->GetStatusBar()->GetStatusText(); }
    wxString csv() const { return env.dataDir + "/Termine/Meine/Termine.csv"; }

    agdAdr* adr = nullptr;
    agdFrame* frame = nullptr;
};

} // namespace

TEST_F(SyncWindow, WithoutASetUpServerNothingConnects)
{
    start();
    wxString before = status();
    wxTEST_DIALOG(command(ID_SYNCNOW),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("no sync set up"));
    EXPECT_EQ(status(), before);
    EXPECT_FALSE(wxFileName::FileExists(agdSyncSettings::storeFile()));
    EXPECT_FALSE(wxFileName::FileExists(agdSyncStateFile(csv())));
}

TEST_F(SyncWindow, SetUpThenSyncSendsAndFetchesAppointments)
{
    ZkDavTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // The calendar another program of the office already uses.
    agdDavClient other(account());
    agdDavHomes homes;
    std::string calendar;
    ASSERT_TRUE(other.discover(homes).done());
    ASSERT_TRUE(other.makeCalendar(homes.calendars, L"Büro", calendar).done());

    start();
    wxArrayString offered;
    wxTEST_DIALOG(command(ID_SYNCSETUP), SetUpSync(server->url(), user, ZkRadicale::password, &offered));
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered[0], L"Büro");
    agdSyncSettings kept;
    kept.load();
    EXPECT_EQ(u8(kept.calendar), calendar);
    EXPECT_EQ(zkReadBytes(agdSyncSettings::storeFile()).find(ZkRadicale::password), std::string::npos);

    wxArrayString r = zkRecord("15.06.2027 09:00", "15.06.2027 10:00", L"Prüfung Kasse");
    agdResult saved = tF->file->saveTeLi(wxString::Format("%u", tF->sortNumber(r[0])), &r, true, ';');
    ASSERT_TRUE(saved.done()) << u8(saved.reason()) << saved.quiet();
    command(ID_SYNCNOW);
    EXPECT_TRUE(status().EndsWith(L": 1 Termin gesendet")) << u8(status());
    agdDavChanges there;
    ASSERT_TRUE(other.changes(calendar, "", there).done());
    ASSERT_EQ(there.entries.size(), 1u);

    std::string etag;
    ASSERT_TRUE(other.put(calendar + "neu.ics", zkEvent("vom-telefon", "Rückruf Meyer", "20270616T090000"),
                          "text/calendar; charset=utf-8", "", etag).done());
    command(ID_SYNCNOW);
    EXPECT_TRUE(status().EndsWith(L": 1 Termin geholt")) << u8(status());
    std::string file = zkReadBytes(csv());
    EXPECT_NE(file.find("16.06.2027 09:00;16.06.2027 10:00;Rückruf Meyer;"), std::string::npos) << file;
}

namespace {

// Answers the password question with `password`, and counts the questions.
struct GivePassword : wxExpectModalBase<wxPasswordEntryDialog, GivePassword>
{
    std::string password;
    int* asked;
    GivePassword(std::string p, int* n) : password(std::move(p)), asked(n) {}
    int OnInvoked(wxPasswordEntryDialog* dlg) const override
    {
        ++*asked;
        dlg->SetValue(wxString::FromUTF8(password.c_str()));
        return wxID_OK;
    }
};

} // namespace

// A wrong password: one request, one message; the password of the run is forgotten, so the
// next sync asks again instead of trying the wrong one once more.
TEST_F(SyncWindow, AWrongPasswordGivesOneMessageAndIsAskedAgain)
{
    ZkDavTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    agdDavClient other(account());
    agdDavHomes homes;
    std::string calendar;
    ASSERT_TRUE(other.discover(homes).done());
    ASSERT_TRUE(other.makeCalendar(homes.calendars, L"Büro", calendar).done());
    agdSyncSettings s;
    s.server = wxString::FromUTF8(server->url().c_str());
    s.user = wxString::FromUTF8(user.c_str());
    s.calendar = wxString::FromUTF8(calendar.c_str());
    ASSERT_TRUE(s.save().done());
    start();

    std::string log = server->log();
    int asked = 0;
    wxString shown;
    wxTEST_DIALOG(command(ID_SYNCNOW), GivePassword("falsch", &asked), ZkCatchMessage(&shown));
    EXPECT_EQ(asked, 1);
    EXPECT_NE(u8(shown).find("Benutzername oder Passwort"), std::string::npos) << u8(shown);
    EXPECT_EQ(u8(shown).find("falsch"), std::string::npos);
    std::string failed = server->log().substr(log.size());
    EXPECT_EQ(failed.find("Failed login"), failed.rfind("Failed login"));   // one attempt
    EXPECT_NE(failed.find("Failed login"), std::string::npos);
    EXPECT_TRUE(status().EndsWith(L"gescheitert.")) << u8(status());

    wxTEST_DIALOG(command(ID_SYNCNOW), GivePassword(ZkRadicale::password, &asked));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(status().EndsWith(wxString::FromUTF8(": nichts geändert"))) << u8(status());
}
