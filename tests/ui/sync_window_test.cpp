// "Extras → Abgleich einrichten..." and "Extras → Jetzt abgleichen" through the program's own
// frame, against a Radicale server of the test's own.
#include "app/application.h"
#include "address/data/address_fields.h"
#include "address/data/address_book.h"
#include "address/data/address_context.h"
#include "address/ui/address_list.h"
#include "address/ui/address_page.h"
#include "address/ui/address_windows.h"
#include "address/ui/list_panel.h"
#include "app/main_frame.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/appointment_file.h"
#include "support/dav_fixture.h"
#include "support/missing_library.h"
#include "support/appointment_file_fixture.h"
#include "support/modal_answers.h"
#include "sync/data/sync_engine.h"
#include "sync/data/sync_settings.h"
#include "sync/ui/auto_sync.h"
#include "sync/ui/sync_command.h"
#include "sync/ui/sync_conflict_dialog.h"
#include "sync/ui/sync_setup_dialog.h"
#include "ui/window_ids.h"

#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <cstdlib>
#include <memory>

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
    wxString addresses() const { return env.dataDir + "/Adressen/Adressen.csv"; }

    // A calendar and an address book on the server, the address book holding `card`, both set
    // up for the sync; the address file holds one company. Returns the address file's bytes.
    std::string serverWithOneCard(const std::string& card)
    {
        ZkDavTest::SetUp();
        if (HasFatalFailure())
            return {};
        other = std::make_unique<agdDavClient>(account());
        agdDavHomes homes;
        std::string calendar, etag;
        EXPECT_TRUE(other->discover(homes).done());
        EXPECT_TRUE(other->makeCalendar(homes.calendars, L"Büro", calendar).done());
        EXPECT_TRUE(other->makeAddressBook(homes.addressBooks, L"Kunden", addressBook).done());
        EXPECT_TRUE(other->put(addressBook + "telefon-1.vcf", card, "text/vcard; charset=utf-8", "", etag).done());
        agdSyncSettings s;
        s.server = wxString::FromUTF8(server->url().c_str());
        s.user = wxString::FromUTF8(user.c_str());
        s.calendar = wxString::FromUTF8(calendar.c_str());
        s.addressBook = wxString::FromUTF8(addressBook.c_str());
        EXPECT_TRUE(s.save().done());
        wxFileName::Mkdir(env.dataDir + "/Adressen", 0755, wxPATH_MKDIR_FULL);
        const std::string saved = "Ref.Nr.;M.;Typ;Firma;Abteilung;Anrede;Vorname;Name;Straße;Nr.;PLZ;Ort;Land;"
                                  "E-Mail;Telefon;Fax;Mobil;Steuer-Id.;Umsatzst.-Id.;sonst;\r\n" +
                                  u8(agdRefText(1, "ARN")) + ";;;Kasse & Co;;;;;;;;;;;;;;;;;\r\n";
        zkWriteBytes(addresses(), saved);
        return saved;
    }

    agdAdr* adr = nullptr;
    agdFrame* frame = nullptr;
    std::unique_ptr<agdDavClient> other;   // another client of the same account
    std::string addressBook;
};

} // namespace

// Said first: the address page is not built for it, nor the address file read.
TEST_F(SyncWindow, WithoutASetUpServerNothingConnects)
{
    start();
    wxString before = status();
    wxTEST_DIALOG(command(ID_SYNCNOW),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("no sync set up"));
    EXPECT_FALSE(dynamic_cast<agdPanel*>(frame->notebook()->GetPage(1))->built());
    EXPECT_EQ(agdAD->book, nullptr);
    EXPECT_EQ(status(), before);
    EXPECT_FALSE(wxFileName::FileExists(agdSyncSettings::storeFile()));
    EXPECT_FALSE(wxFileName::FileExists(agdSyncStateFile(csv())));
    EXPECT_FALSE(frame->autoSyncer()->timer().IsRunning());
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

// With a calendar and an address book set up, "Jetzt abgleichen" brings both in step: the
// address from the server is in the list and in the address file, the local one on the server.
TEST_F(SyncWindow, SyncBringsAddressesBothWays)
{
    serverWithOneCard("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:telefon-1\r\nN:Groß;Björn;;;\r\n"
                      "FN:Björn Groß\r\nEMAIL:bjoern@example.de\r\nEND:VCARD\r\n");
    ASSERT_FALSE(HasFailure());
    const wxString addresses = this->addresses();
    start();

    int asked = 0;
    wxTEST_DIALOG(command(ID_SYNCNOW), GivePassword(ZkRadicale::password, &asked));
    EXPECT_TRUE(status().EndsWith(L": 1 Adresse geholt, 1 gesendet")) << u8(status());
    const std::string file = zkReadBytes(addresses);
    EXPECT_NE(file.find(u8(agdRefText(2, "ARN")) + ";;;;;;Björn;Groß;;;;;;bjoern@example.de;"), std::string::npos)
        << file;
    ASSERT_NE(agdAW->listPanel, nullptr);
    EXPECT_EQ(agdAW->listPanel->list()->GetItemCount(), 2);
    agdDavChanges there;
    ASSERT_TRUE(other->changes(addressBook, "", there).done());
    EXPECT_EQ(there.entries.size(), 2u);
}

// Unsaved edits in the address list stay the user's: "Jetzt abgleichen" syncs the
// appointments, leaves the addresses alone and says so; once saved, the next sync takes them.
TEST_F(SyncWindow, UnsavedAddressEditsAreNeitherSavedNorSentBySync)
{
    const std::string saved = serverWithOneCard("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:telefon-1\r\n"
                                                "N:Groß;Björn;;;\r\nFN:Björn Groß\r\nEND:VCARD\r\n");
    ASSERT_FALSE(HasFailure());
    const wxString addresses = this->addresses();
    start();
    frame->adrPage();   // the "Adressen" page open, as the user has it when editing
    // The company renamed in the list, not saved.
    agdAddressBook* book = agdAD->book;
    ASSERT_EQ(book->count(), 1);
    agdAddressRecord edited = book->recordAt(0);
    edited.cells[3] = L"Kasse & Söhne";
    ASSERT_TRUE(book->overwrite(book->numberAt(0), edited).done());
    book->markChanged();

    int asked = 0;
    wxTEST_DIALOG(command(ID_SYNCNOW), GivePassword(ZkRadicale::password, &asked));
    EXPECT_TRUE(status().EndsWith(wxString::FromUTF8("; Adressen nicht abgeglichen: ungespeicherte Änderungen")))
        << u8(status());
    EXPECT_EQ(zkReadBytes(addresses), saved);
    EXPECT_TRUE(book->changed());
    EXPECT_EQ(agdAW->listPanel->list()->GetItemCount(), 1);
    EXPECT_EQ(book->recordAt(0).cells[3], L"Kasse & Söhne");
    agdDavChanges there;
    ASSERT_TRUE(other->changes(addressBook, "", there).done());
    EXPECT_EQ(there.entries.size(), 1u);

    // Saved, the edit goes with the next sync, and the server's address arrives.
    ASSERT_TRUE(book->save().done());
    command(ID_SYNCNOW);
    EXPECT_TRUE(status().EndsWith(L": 1 Adresse geholt, 1 gesendet")) << u8(status());
    const std::string file = zkReadBytes(addresses);
    EXPECT_NE(file.find(";;;Kasse & Söhne;"), std::string::npos) << file;
    EXPECT_NE(file.find(";Björn;Groß;"), std::string::npos) << file;
    ASSERT_TRUE(other->changes(addressBook, "", there).done());
    EXPECT_EQ(there.entries.size(), 2u);
}

// The automatic syncs: at start (asking for the password once), on the timer, shortly after
// a change, at exit; the last sync's time and result kept in the settings for the next run.
TEST_F(SyncWindow, AutomaticSyncsRunAtStartOnTheTimersAndAtExit)
{
    ZkDavTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    agdDavClient other(account());
    agdDavHomes homes;
    std::string calendar, etag;
    ASSERT_TRUE(other.discover(homes).done());
    ASSERT_TRUE(other.makeCalendar(homes.calendars, L"Büro", calendar).done());
    agdSyncSettings s;
    s.server = wxString::FromUTF8(server->url().c_str());
    s.user = wxString::FromUTF8(user.c_str());
    s.calendar = wxString::FromUTF8(calendar.c_str());
    s.atStart = s.afterChange = s.atExit = true;
    s.everyMinutes = 30;
    ASSERT_TRUE(s.save().done());

    int asked = 0;
    start();
    wxTEST_DIALOG(wxTheApp->ProcessPendingEvents(), GivePassword(ZkRadicale::password, &asked));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(status().EndsWith(wxString::FromUTF8(": nichts geändert"))) << u8(status());
    agdSyncSettings kept;
    kept.load();
    EXPECT_FALSE(kept.lastTime.empty());
    EXPECT_EQ(kept.lastResult, wxString::FromUTF8("nichts geändert"));
    agdAutoSync* automatic = frame->autoSyncer();
    ASSERT_TRUE(automatic->timer().IsRunning());
    EXPECT_EQ(automatic->timer().GetInterval(), 30 * 60 * 1000);

    // A change, then the timer that follows it.
    wxArrayString r = zkRecord("15.06.2027 09:00", "15.06.2027 10:00", L"Prüfung Kasse");
    ASSERT_TRUE(tF->file->saveTeLi(wxString::Format("%u", tF->sortNumber(r[0])), &r, true, ';').done());
    automatic->changed();
    ASSERT_TRUE(automatic->pending().IsRunning());
    wxTimerEvent fired(const_cast<wxTimer&>(automatic->pending()));
    automatic->ProcessEvent(fired);
    EXPECT_TRUE(status().EndsWith(L": 1 Termin gesendet")) << u8(status());

    // The every-N-minutes timer.
    ASSERT_TRUE(other.put(calendar + "neu.ics", zkEvent("vom-telefon", "Rückruf Meyer", "20270616T090000"),
                          "text/calendar; charset=utf-8", "", etag).done());
    wxTimerEvent tick(const_cast<wxTimer&>(automatic->timer()));
    automatic->ProcessEvent(tick);
    EXPECT_TRUE(status().EndsWith(L": 1 Termin geholt")) << u8(status());

    // At exit, without a question.
    ASSERT_TRUE(other.put(calendar + "noch.ics", zkEvent("noch-einer", "Abschluss", "20270617T090000"),
                          "text/calendar; charset=utf-8", "", etag).done());
    frame->Close();
    frame = nullptr;
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_NE(zkReadBytes(csv()).find("17.06.2027 09:00;17.06.2027 10:00;Abschluss;"), std::string::npos);
    kept.load();
    EXPECT_EQ(kept.lastResult, "1 Termin geholt");
}

// The automatic syncs are chosen in "Abgleich einrichten..." and take effect at once.
TEST_F(SyncWindow, TheSetUpDialogChoosesTheAutomaticSyncs)
{
    ZkDavTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    start();
    EXPECT_FALSE(frame->autoSyncer()->timer().IsRunning());
    struct Choose : wxExpectModalBase<agdSyncSetupDialog, Choose>
    {
        std::string url, user;
        Choose(std::string u, std::string n) : url(std::move(u)), user(std::move(n)) {}
        int OnInvoked(agdSyncSetupDialog* dlg) const override
        {
            EXPECT_FALSE(dlg->atStartBox()->GetValue());
            EXPECT_FALSE(dlg->timedBox()->GetValue());
            EXPECT_FALSE(dlg->afterChangeBox()->GetValue());
            EXPECT_FALSE(dlg->atExitBox()->GetValue());
            dlg->serverField()->SetValue(wxString::FromUTF8(url.c_str()));
            dlg->userField()->SetValue(wxString::FromUTF8(user.c_str()));
            dlg->passwordField()->SetValue(wxString::FromUTF8(ZkRadicale::password));
            dlg->timedBox()->SetValue(true);
            dlg->minutesField()->SetValue(10);
            dlg->atExitBox()->SetValue(true);
            return dlg->accept() ? wxID_OK : wxID_CANCEL;
        }
    };
    wxTEST_DIALOG(command(ID_SYNCSETUP), Choose(server->url(), user));
    agdSyncSettings kept;
    kept.load();
    EXPECT_FALSE(kept.atStart);
    EXPECT_EQ(kept.everyMinutes, 10);
    EXPECT_FALSE(kept.afterChange);
    EXPECT_TRUE(kept.atExit);
    ASSERT_TRUE(frame->autoSyncer()->timer().IsRunning());
    EXPECT_EQ(frame->autoSyncer()->timer().GetInterval(), 10 * 60 * 1000);
}

// An appointment changed here and on the server: the conflict window offers both values of
// each field that differs; the choice is kept in the file and sent to the server at once.
TEST_F(SyncWindow, TheConflictWindowSettlesAnEditOnBothSidesFieldByField)
{
    ZkDavTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    agdDavClient other(account());
    agdDavHomes homes;
    std::string calendar, etag;
    ASSERT_TRUE(other.discover(homes).done());
    ASSERT_TRUE(other.makeCalendar(homes.calendars, L"Büro", calendar).done());
    agdSyncSettings s;
    s.server = wxString::FromUTF8(server->url().c_str());
    s.user = wxString::FromUTF8(user.c_str());
    s.calendar = wxString::FromUTF8(calendar.c_str());
    ASSERT_TRUE(s.save().done());
    start();
    wxArrayString r = zkRecord("15.06.2027 09:00", "15.06.2027 10:00", L"Prüfung Kasse");
    const wxString key = wxString::Format("%u", tF->sortNumber(r[0]));
    ASSERT_TRUE(tF->file->saveTeLi(key, &r, true, ';').done());
    int asked = 0;
    wxTEST_DIALOG(command(ID_SYNCNOW), GivePassword(ZkRadicale::password, &asked));
    agdDavChanges there;
    ASSERT_TRUE(other.changes(calendar, "", there).done());
    ASSERT_EQ(there.entries.size(), 1u);
    std::string body;
    ASSERT_TRUE(other.get(there.entries[0].href, body, etag).done());
    ASSERT_TRUE(other.put(there.entries[0].href, zkEvent(agdSyncEngine::uidOf(body), "Server-Titel", "20270615T090000"),
                          "text/calendar; charset=utf-8", etag, etag).done());
    r[2] = wxString::FromUTF8("Prüfung Kasse neu");
    r[6] = wxString::FromUTF8("Köln");
    ASSERT_TRUE(tF->file->saveTeLi(key, &r, true, ';').done());

    struct Choose : wxExpectModalBase<agdSyncConflictDialog, Choose>
    {
        int OnInvoked(agdSyncConflictDialog* dlg) const override
        {
            // "Termin" and "Ort" differ, nothing else; the server's value is preset.
            for (size_t field = 0; field < 11; ++field)
                EXPECT_EQ(dlg->localButton(0, field) != nullptr, field == 2 || field == 6) << field;
            EXPECT_TRUE(dlg->serverButton(0, 2)->GetValue());
            EXPECT_NE(u8(dlg->serverButton(0, 2)->GetLabel()).find("Server-Titel"), std::string::npos);
            EXPECT_NE(u8(dlg->localButton(0, 6)->GetLabel()).find("Köln"), std::string::npos);
            dlg->localButton(0, 2)->SetValue(true);
            return wxID_OK;
        }
    };
    // "Abbruch": both versions stay, and the window comes again with the next sync.
    struct Cancel : wxExpectModalBase<agdSyncConflictDialog, Cancel>
    {
        int OnInvoked(agdSyncConflictDialog* dlg) const override
        {
            EXPECT_NE(dlg->localButton(0, 2), nullptr);
            return wxID_CANCEL;
        }
    };
    wxTEST_DIALOG(command(ID_SYNCNOW), Cancel());
    EXPECT_NE(zkReadBytes(csv()).find("Server-Titel"), std::string::npos);
    wxTEST_DIALOG(command(ID_SYNCNOW), Choose());
    const std::string file = zkReadBytes(csv());
    EXPECT_NE(file.find("15.06.2027 09:00;15.06.2027 10:00;Prüfung Kasse neu;"), std::string::npos) << file;
    EXPECT_EQ(file.find("Köln"), std::string::npos) << file;
    EXPECT_EQ(file.find("Server-Titel"), std::string::npos) << file;
    ASSERT_TRUE(other.changes(calendar, "", there).done());
    ASSERT_EQ(there.entries.size(), 1u);
    ASSERT_TRUE(other.get(there.entries[0].href, body, etag).done());
    EXPECT_NE(body.find("SUMMARY:Prüfung Kasse neu"), std::string::npos) << body;
}

// "nach jeder Änderung": a write of the appointment file starts the timer of the sync that
// follows it; the sync's own writes do not.
TEST_F(SyncWindow, AWriteOfTheAppointmentFileIsFollowedByASync)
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
    s.afterChange = true;
    ASSERT_TRUE(s.save().done());
    start();
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    agdAutoSync* automatic = frame->autoSyncer();
    automatic->configure(env.dataDir);   // with a loop, the watch starts at once
    auto deliver = [&] {
        // The file system's notes reach the loop a moment after the write.
        for (int i = 0; i < 300 && !automatic->pending().IsRunning(); ++i) {
            wxMilliSleep(10);
            while (loop.Pending())
                loop.Dispatch();
        }
    };
    wxArrayString r = zkRecord("15.06.2027 09:00", "15.06.2027 10:00", L"Prüfung Kasse");
    ASSERT_TRUE(tF->file->saveTeLi(wxString::Format("%u", tF->sortNumber(r[0])), &r, true, ';').done());
    deliver();
    ASSERT_TRUE(automatic->pending().IsRunning());
    int asked = 0;
    wxTimerEvent fired(const_cast<wxTimer&>(automatic->pending()));
    wxTEST_DIALOG(automatic->ProcessEvent(fired), GivePassword(ZkRadicale::password, &asked));
    EXPECT_TRUE(status().EndsWith(L": 1 Termin gesendet")) << u8(status());
}

TEST_F(SyncWindow, WithoutLibcurlEverySyncNamesTheLibraryAndWritesNothing)
{
    agdSyncSettings s;
    s.server = "https://dav.example.org/";
    s.user = "anna";
    s.calendar = "/anna/kalender/";
    s.atStart = true;
    ASSERT_TRUE(s.save().done());
    const std::string settings = zkReadBytes(agdSyncSettings::storeFile());
    const wxString told = wxString::FromUTF8("Die Bibliothek „libcurl-fehlt.so.4“ fehlt: Abgleich nicht möglich.");
    ZkMissingLibrary missing(agdLazyLibrary::curl(), "libcurl-fehlt.so.4");

    // The automatic sync at the start: the status bar says it, no message, no password asked.
    start();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(status(), told);

    // "Jetzt abgleichen": one message, nothing asked.
    wxString shown;
    wxTEST_DIALOG(command(ID_SYNCNOW), ZkCatchMessage(&shown));
    EXPECT_EQ(shown, told);

    // The set-up's connection check: the same message, the dialog stays open.
    struct PressCheck : wxExpectModalBase<agdSyncSetupDialog, PressCheck>
    {
        int OnInvoked(agdSyncSetupDialog* dlg) const override
        {
            dlg->passwordField()->SetValue("geheim");
            wxCommandEvent press(wxEVT_BUTTON, agdSyncSetupDialog::ID_CHECK);
            dlg->GetEventHandler()->ProcessEvent(press);
            return wxID_CANCEL;
        }
    };
    shown.clear();
    wxTEST_DIALOG(command(ID_SYNCSETUP), PressCheck(), ZkCatchMessage(&shown));
    EXPECT_EQ(shown, told);

    // Nothing written: neither the last result in the settings nor a state file.
    EXPECT_EQ(zkReadBytes(agdSyncSettings::storeFile()), settings);
    EXPECT_FALSE(wxFileName::FileExists(agdSyncStateFile(csv())));
}
