// Two data directories keep their appointment files in step through a server collection.
#include "appointments/data/appointment_context.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_uids.h"
#include "support/appointment_file_fixture.h"
#include "support/dav_fixture.h"
#include "sync/data/appointment_sync_side.h"
#include "sync/data/sync_engine.h"

#include <wx/filename.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

// Gives the UTF-8 bytes of a toolkit string, so failure messages print readable text.
std::string u8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// One office: a data directory with its appointment file.
struct Office
{
    // side is built from the address of file, which works only because file is declared, and so
    // initialised, before side.
    explicit Office(const wxString& dir) : dir(dir), file(dir), side(&file)
    {
        // Makes the Termine/Meine folder where csv() looks for the appointment file, with all
        // missing parents.
        wxFileName::Mkdir(dir + "/Termine/Meine", 0700, wxPATH_MKDIR_FULL);
    }
    void save(const wxArrayString& r)
    {
        agdTFu helper(dir);
        // The key is the start's sort number as unsigned decimal text. ASSERT_TRUE inside a void
        // helper ends only this helper, not the calling test.
        agdResult done = file.saveTeLi(wxString::Format("%u", helper.sortNumber(r[0])), &r, true, ';');
        ASSERT_TRUE(zkDone(done));
    }
    void remove(const wxString& start)
    {
        agdTFu helper(dir);
        wxString key = wxString::Format("%u", helper.sortNumber(start));
        // Deleting the line alone is not enough here: the deletion is also recorded with agdTUids,
        // and the deletion test expects the next sync to count it in deletedThere.
        ASSERT_TRUE(zkDone(file.delTeM(key, false, ';')));
        ASSERT_FALSE(agdTUids::deleted(&file, key, false).failed());
    }
    // Raw bytes, so two offices' files are compared byte for byte.
    std::string csv() const { return zkReadBytes(dir + "/Termine/Meine/Termine.csv"); }

    wxString dir;
    agdTFile file;
    agdTSyncSide side;
};

} // namespace

class AppointmentSync : public ZkDavTest
{
protected:
    void SetUp() override
    {
        ZkDavTest::SetUp();
        // Stops when the base fixture's setup already failed, so no server calls follow a broken
        // setup.
        if (HasFatalFailure())
            return;
        agdDavClient dav(account());
        agdDavHomes homes;
        ASSERT_TRUE(dav.discover(homes).done());
        // Every test gets its own fresh collection, whose id lands in calendar.
        ASSERT_TRUE(dav.makeCalendar(homes.calendars, L"Büro", calendar).done());
    }
    agdSyncReport synced(Office& o)
    {
        agdDavClient dav(account());
        // A new client and engine per call; the sync state file sits in the office's own
        // directory, so a and b keep separate state.
        agdSyncEngine engine(dav, calendar, o.side, o.dir + "/Abgleich-Termine.csv");
        agdSyncReport report;
        agdResult r = engine.run(report);
        // EXPECT rather than ASSERT, so the report is still returned and checked by the caller.
        EXPECT_TRUE(r.done()) << u8(r.reason());
        return report;
    }

    std::string calendar;
};

TEST_F(AppointmentSync, TwoDataDirectoriesShareTheirAppointmentsExactly)
{
    Office a(env.at("a")), b(env.at("b"));
    wxArrayString first = zkRecord("10.03.2027 09:00", "10.03.2027 10:30", L"Besprechung Müller; Raum 2");
    first[3] = L"Angebot \"Süd\"";
    first[10] = L"Zeile eins\nZeile zwei";
    a.save(first);
    a.save(zkRecord("11.03.2027 00:00", "11.03.2027 23:59", L"Messe"));
    // a sends both records and b fetches both; the two files must then match byte for byte.
    EXPECT_EQ(synced(a).sent, 2);
    EXPECT_EQ(synced(b).fetched, 2);
    EXPECT_EQ(b.csv(), a.csv());

    wxArrayString moved = first;
    // Only the subject changes and the start stays, so the key stays: one record goes out from b
    // and one comes into a.
    moved[2] = L"Besprechung Müller (verlegt)";
    b.save(moved);
    EXPECT_EQ(synced(b).summary(L"Termin", L"Termine"), L"1 Termin gesendet");
    EXPECT_EQ(synced(a).summary(L"Termin", L"Termine"), L"1 Termin geholt");
    EXPECT_EQ(a.csv(), b.csv());
    EXPECT_NE(a.csv().find("Besprechung Müller (verlegt)"), std::string::npos);

    // A further round on each side must change nothing, not even rewrite the file's bytes.
    std::string before = a.csv();
    EXPECT_EQ(synced(a).summary(L"Termin", L"Termine"), wxString::FromUTF8("nichts geändert"));
    EXPECT_EQ(synced(b).summary(L"Termin", L"Termine"), wxString::FromUTF8("nichts geändert"));
    EXPECT_EQ(a.csv(), before);
}

TEST_F(AppointmentSync, ADeletionReachesTheOtherDirectory)
{
    Office a(env.at("a")), b(env.at("b"));
    a.save(zkRecord("12.04.2027 08:00", "12.04.2027 09:00", L"Frühstück"));
    a.save(zkRecord("12.04.2027 10:00", "12.04.2027 11:00", L"Rundgang"));
    synced(a);
    synced(b);
    b.remove("12.04.2027 08:00");
    EXPECT_EQ(synced(b).deletedThere, 1);
    EXPECT_EQ(synced(a).deletedHere, 1);
    EXPECT_EQ(a.csv(), b.csv());
    EXPECT_EQ(a.csv().find("Frühstück"), std::string::npos);
    EXPECT_NE(a.csv().find("Rundgang"), std::string::npos);
}

// The program killed at some moment of a sync, again and again: the next sync finishes the
// job, nothing is lost and nothing is doubled, here, there, or in the other directory.
TEST_F(AppointmentSync, AKilledSyncIsFinishedByTheNextWithoutDuplicates)
{
    Office a(env.at("a")), b(env.at("b"));
    for (int i = 0; i < 30; ++i) {
        // Days 1 to 28 at 08:00 for i below 28, then i = 28 and 29 give days 1 and 2 at 09:00.
        const int day = i % 28 + 1, hour = 8 + i / 28;
        a.save(zkRecord(wxString::Format("%02d.05.2027 %02d:00", day, hour),
                        wxString::Format("%02d.05.2027 %02d:30", day, hour),
                        wxString::Format("Termin %d", i)));
    }
    // Each delay lets the child get a little further into the same sync before it is killed, from
    // at once up to 640 ms.
    for (int delayMs : {0, 5, 20, 40, 80, 160, 320, 640}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            agdDavClient dav(account());
            agdSyncEngine engine(dav, calendar, a.side, a.dir + "/Abgleich-Termine.csv");
            agdSyncReport report;
            (void)engine.run(report);
            // _exit skips the parent's exit handlers and destructors that the forked copy shares.
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        int status = 0;
        // Reaps the killed child before the next round starts.
        waitpid(child, &status, 0);
    }
    std::string before = a.csv();
    synced(a);
    synced(b);
    EXPECT_EQ(a.csv(), before);
    EXPECT_EQ(b.csv(), a.csv());
    agdDavClient dav(account());
    agdDavChanges all;
    ASSERT_TRUE(dav.changes(calendar, "", all).done());
    // Exactly 30 server entries: no killed run left a duplicate.
    EXPECT_EQ(all.entries.size(), 30u);
    EXPECT_EQ(synced(a).summary(L"Termin", L"Termine"), wxString::FromUTF8("nichts geändert"));
}

// The same appointment changed in both directories: both versions end up in both files, at
// the appointment's minute, and on the server.
TEST_F(AppointmentSync, AnEditInBothDirectoriesKeepsBothInBothFiles)
{
    Office a(env.at("a")), b(env.at("b"));
    a.save(zkRecord("20.09.2027 14:00", "20.09.2027 15:00", L"Jahresgespräch"));
    synced(a);
    synced(b);
    a.save(zkRecord("20.09.2027 14:00", "20.09.2027 15:00", L"Jahresgespräch (Raum A)"));
    b.save(zkRecord("20.09.2027 14:00", "20.09.2027 15:30", L"Jahresgespräch (Raum B)"));
    // a sends first, so b meets a server version that differs from its own change and reports one
    // conflict.
    synced(a);
    EXPECT_EQ(synced(b).conflicts.size(), 1u);
    // Two more rounds let both sides pick up what the conflict produced.
    for (int round = 0; round < 2; ++round) {
        synced(a);
        synced(b);
    }
    EXPECT_EQ(a.csv(), b.csv());
    EXPECT_NE(a.csv().find("Jahresgespräch (Raum A)"), std::string::npos) << a.csv();
    EXPECT_NE(a.csv().find("Jahresgespräch (Raum B)"), std::string::npos) << a.csv();
    agdDavClient dav(account());
    agdDavChanges all;
    ASSERT_TRUE(dav.changes(calendar, "", all).done());
    // Both versions survive on the server as two separate entries.
    EXPECT_EQ(all.entries.size(), 2u);
    EXPECT_EQ(synced(a).summary(L"Termin", L"Termine"), wxString::FromUTF8("nichts geändert"));
}

class AppointmentSyncSide : public ZkTest
{
};

// What the side says a server text becomes is the text it gives for the record once stored
// (but for the stamp), for one text after another and after one it cannot take: the sync
// tells a local change by comparing the two.
TEST_F(AppointmentSyncSide, AStoredTextIsTheRecordsOwnTextOneAfterAnother)
{
    Office o(env.at("a"));
    wxArrayString first = zkRecord("10.03.2027 09:00", "10.03.2027 10:30", L"Besprechung Müller; Raum 2");
    first[10] = L"Zeile eins\nZeile zwei";
    o.save(first);
    o.save(zkRecord("11.03.2027 00:00", "11.03.2027 23:59", L"Messe"));
    o.save(zkRecord("12.03.2027 08:00", "12.03.2027 08:15", L"Anruf"));
    std::map<std::string, std::string> records;
    ASSERT_TRUE(o.side.records(records).done());
    ASSERT_EQ(records.size(), 3u);
    auto withoutStamp = [](std::string t) {
        const size_t at = t.find("DTSTAMP:");
        // Cuts the DTSTAMP line up to and including its line break.
        return at == std::string::npos ? t : t.erase(at, t.find('\n', at) + 1 - at);
    };
    const std::string noStart = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nSUMMARY:ohne Beginn\r\n"
                                "END:VEVENT\r\nEND:VCALENDAR\r\n";
    for (int round = 0; round < 2; ++round)
        for (const auto& r : records) {
            wxString why;
            // A text without a start must be refused with an empty result; it runs before each
            // real text to show a refusal leaves the next one unaffected.
            EXPECT_TRUE(o.side.stored(noStart, why).empty());
            const std::string stored = o.side.stored(r.second, why);
            // why carries the side's explanation into the failure message.
            EXPECT_EQ(withoutStamp(stored), withoutStamp(r.second)) << u8(why);
        }
}
