/*
 * Runs agdSyncEngine against a CalDAV server fixture with two in-memory sides, A and B, standing
 * for two offices that share one calendar collection. Each sync builds a fresh client and engine
 * and hands it the side and that side's own state file. The engine reads the side's records,
 * exchanges changes with the server and passes what it fetched or deleted back through one apply
 * call. Tests compare the sides' maps, report counts and summaries, request counts and the entries
 * left on the server.
 */
#include "support/dav_fixture.h"
#include "sync/data/sync_engine.h"
#include "sync/data/sync_side.h"
#include "sync/data/sync_state.h"

#include <wx/filename.h>

#include <cstdio>

namespace {

std::string u8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// The value of a property line ("SUMMARY") of a text, without line breaks.
std::string valueOf(const std::string& text, const std::string& name)
{
    // The leading line break means only a property at a line start matches, so a name inside
    // another value, or on the very first line, is not found.
    size_t at = text.find("\n" + name + ":");
    if (at == std::string::npos)
        return "";
    // Skips the name plus the line break and colon: for "\nSUMMARY:Post\r\n" the position moves 7
    // + 2 places onto the P.
    at += name.size() + 2;
    size_t end = text.find_first_of("\r\n", at);
    return text.substr(at, end - at);
}

// A data directory's calendar as the sync sees it, kept in memory. Like the appointment file
// it keeps only some fields of what it takes (the server, too, writes a text in its own
// way), and it cannot hold a start before 2010.
class MemorySide : public agdSyncSide
{
public:
    bool calendar() const override { return true; }
    agdResult records(std::map<std::string, std::string>& out) override
    {
        ++reads;
        out = held;
        return agdResult::success();
    }
    std::string version() override { return versionText; }
    std::string stored(const std::string& text, wxString& why) override
    {
        std::string start = valueOf(text, "DTSTART");
        // A plain string comparison: a start such as 20091231T100000 sorts before "2010", and so
        // does a missing start, which valueOf returns as empty.
        if (start < "2010") {
            why = wxString::FromUTF8("Beginn vor 2010");
            return "";
        }
        // Rebuilt from UID, summary and start only, so any other property the text carried is
        // dropped.
        return zkEvent(agdSyncEngine::uidOf(text), valueOf(text, "SUMMARY"), start);
    }
    agdResult apply(const std::map<std::string, std::string>& put,
                    const std::vector<std::string>& drop) override
    {
        // Fails before touching held or the rewrite count, so a failed write leaves the side as it
        // was.
        if (!failWith.empty())
            return agdResult::failure(failWith);
        ++rewrites;
        wxString why;
        for (const auto& p : put)
            held[agdSyncEngine::uidOf(p.second)] = stored(p.second, why);
        for (const std::string& uid : drop)
            held.erase(uid);
        return agdResult::success();
    }

    std::map<std::string, std::string> held;
    int rewrites = 0;
    int reads = 0;
    std::string versionText;   // empty: the side cannot tell
    wxString failWith;
};

} // namespace

// Two offices syncing through one server collection, each with its data directory's state file.
class SyncEngine : public ZkDavTest
{
protected:
    void SetUp() override
    {
        ZkDavTest::SetUp();
        if (HasFatalFailure())
            return;
        agdDavClient dav(account());
        agdDavHomes homes;
        ASSERT_TRUE(dav.discover(homes).done());
        // Creates the collection named Büro and fills calendar with its path, which every sync and
        // onServer then use.
        agdResult r = dav.makeCalendar(homes.calendars, L"Büro", calendar);
        ASSERT_TRUE(r.done()) << u8(r.reason());
        // Each side's state file lives in its own directory, which must exist before the first
        // save.
        wxFileName::Mkdir(env.at("a"), 0700, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(env.at("b"), 0700, wxPATH_MKDIR_FULL);
    }

    agdResult sync(MemorySide& side, agdSyncReport& report, int* requests = nullptr,
                   const std::string& password = ZkRadicale::password)
    {
        // A fresh client per sync, so its request count covers this run only.
        agdDavClient dav(account(password));
        agdSyncEngine engine(dav, calendar, side, stateOf(side));
        agdResult r = engine.run(report);
        if (requests)
            *requests = dav.requests();
        return r;
    }
    // Syncs and expects it to work.
    agdSyncReport synced(MemorySide& side)
    {
        agdSyncReport report;
        agdResult r = sync(side, report);
        EXPECT_TRUE(r.done()) << u8(r.reason());
        return report;
    }
    wxString stateOf(const MemorySide& side) const
    {
        return env.at(&side == &a ? "a/Abgleich.txt" : "b/Abgleich.txt");
    }
    // Every entry on the server.
    std::vector<agdDavEntry> onServer()
    {
        agdDavClient dav(account());
        agdDavChanges all;
        EXPECT_TRUE(dav.changes(calendar, "", all).done());
        return all.entries;
    }

    std::string calendar;
    MemorySide a, b;
};

TEST_F(SyncEngine, WhatOneOfficeAddsOrChangesReachesTheOther)
{
    a.held["t1"] = zkEvent("t1", "Besprechung Müller");
    a.held["t2"] = zkEvent("t2", "Zahnarzt");
    EXPECT_EQ(synced(a).summary(L"Termin", L"Termine"), L"2 Termine gesendet");
    agdSyncReport got = synced(b);
    EXPECT_EQ(got.summary(L"Termin", L"Termine"), L"2 Termine geholt");
    EXPECT_EQ(b.held, a.held);
    EXPECT_EQ(b.rewrites, 1);

    b.held["t1"] = zkEvent("t1", "Besprechung Müller (verlegt)", "20270311T090000");
    b.held.erase("t2");
    EXPECT_EQ(synced(b).summary(L"Termin", L"Termine"),
              wxString::FromUTF8("1 Termin gesendet, 1 auf dem Server gelöscht"));
    EXPECT_EQ(synced(a).summary(L"Termin", L"Termine"),
              wxString::FromUTF8("1 Termin geholt, 1 hier gelöscht"));
    EXPECT_EQ(a.held, b.held);

    // Nothing changed: one request, no rewrite.
    agdSyncReport idle;
    int requests = 0;
    ASSERT_TRUE(sync(a, idle, &requests).done());
    EXPECT_EQ(idle.summary(L"Termin", L"Termine"), wxString::FromUTF8("nichts geändert"));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(a.rewrites, 1);   // only the sync that took something rewrote the file
}

// A side that tells its version is not read at all while neither side changed; a change on
// either side is still found.
TEST_F(SyncEngine, ASyncWithNothingChangedReadsNoRecord)
{
    // With a version given, the test expects the engine to skip reading the records while the
    // version matches the one it noted.
    a.versionText = "1";
    a.held["t1"] = zkEvent("t1", "Besprechung");
    EXPECT_EQ(synced(a).sent, 1);
    const int reads = a.reads;
    EXPECT_EQ(synced(a).summary(L"Termin", L"Termine"), wxString::FromUTF8("nichts geändert"));
    EXPECT_EQ(a.reads, reads);

    a.held["t1"] = zkEvent("t1", "Besprechung verlegt", "20270311T090000");
    // Changing the version is what makes the engine read A's records again.
    a.versionText = "2";
    EXPECT_EQ(synced(a).sent, 1);
    synced(b);
    b.held["t1"] = zkEvent("t1", "Besprechung abgesagt");
    EXPECT_EQ(synced(b).sent, 1);
    // A's version is unchanged here, yet the change B sent is still fetched.
    EXPECT_EQ(synced(a).fetched, 1);
    EXPECT_EQ(a.held, b.held);
}

TEST_F(SyncEngine, AnEditOnBothSidesKeepsBothVersionsEverywhere)
{
    a.held["t1"] = zkEvent("t1", "Angebot");
    synced(a);
    synced(b);
    a.held["t1"] = zkEvent("t1", "Angebot (Fassung A)");
    b.held["t1"] = zkEvent("t1", "Angebot (Fassung B)");
    // A syncs first, so the server holds version A and B's sync meets the clash.
    synced(a);
    agdSyncReport report = synced(b);
    ASSERT_EQ(report.conflicts.size(), 1u);
    EXPECT_EQ(report.conflicts[0].first, "t1");
    std::string copy = report.conflicts[0].second;
    EXPECT_EQ(b.held["t1"], a.held["t1"]);   // the server's version under the UID
    // B's own edit is kept under the new UID the report names, its text rewritten to carry that
    // UID.
    EXPECT_EQ(b.held[copy], agdSyncEngine::withUid(zkEvent("t1", "Angebot (Fassung B)"), copy));
    synced(a);
    EXPECT_EQ(a.held, b.held);
    EXPECT_EQ(onServer().size(), 2u);
}

TEST_F(SyncEngine, ADeletionAgainstAChangeKeepsTheChange)
{
    struct Case
    {
        bool deleterFirst;   // the deleting office syncs before the changing one
    } cases[] = {{true}, {false}};
    int n = 0;
    for (const Case& c : cases) {
        // A fresh UID per case, so the first case's record does not mix with the second.
        std::string uid = "d" + std::to_string(n++);
        a.held[uid] = zkEvent(uid, "Lieferung");
        synced(a);
        synced(b);
        b.held.erase(uid);
        a.held[uid] = zkEvent(uid, "Lieferung (neuer Tag)", "20270401T080000");
        if (c.deleterFirst) {
            synced(b);
            synced(a);
        } else {
            synced(a);
            synced(b);
        }
        // Two more rounds let each side pick up what the other sent last.
        synced(b);
        synced(a);
        EXPECT_EQ(a.held[uid], zkEvent(uid, "Lieferung (neuer Tag)", "20270401T080000")) << c.deleterFirst;
        EXPECT_EQ(b.held, a.held) << c.deleterFirst;
        EXPECT_EQ(onServer().size(), a.held.size()) << c.deleterFirst;
    }
}

TEST_F(SyncEngine, AStoppedServerOrAFailedWriteLosesNothingAndTheNextSyncFinishes)
{
    a.held["t1"] = zkEvent("t1", "Steuerberater");
    synced(a);
    // Kept to show that a failed sync leaves the state file untouched.
    std::string state = zkReadBytes(stateOf(a));
    a.held["t2"] = zkEvent("t2", "Inventur");
    server->stop();
    agdSyncReport report;
    agdResult r = sync(a, report);
    // Restarted before any ASSERT can return, so a failure here does not leave the server stopped
    // for the rest of the test.
    ASSERT_TRUE(server->start()) << server->why();
    ASSERT_TRUE(r.failed());
    EXPECT_NE(u8(r.reason()).find("nicht erreichbar"), std::string::npos) << u8(r.reason());
    EXPECT_EQ(zkReadBytes(stateOf(a)), state);
    EXPECT_EQ(a.held.size(), 2u);

    // B's file cannot be written: B's state stays behind, and the next sync takes it all.
    b.failWith = wxString::FromUTF8("Die Platte ist voll.");
    // The server now has t1 only, since A's sync of t2 failed; B's apply fails with the side's own
    // reason, unchanged.
    r = sync(b, report);
    EXPECT_EQ(r.reason(), b.failWith);
    EXPECT_TRUE(b.held.empty());
    b.failWith.clear();
    // B's state stayed behind after the failed apply, so this sync fetches t1.
    EXPECT_EQ(synced(b).fetched, 1);

    EXPECT_EQ(synced(a).sent, 1);
    synced(b);
    EXPECT_EQ(b.held, a.held);
}

// A sync cut off after it wrote to the server or to the file but before it noted that in its
// state (the program was killed): the next one finishes without doubling anything.
TEST_F(SyncEngine, ACutOffSyncLeavesNoDuplicates)
{
    a.held["t1"] = zkEvent("t1", "Messe");
    a.held["t2"] = zkEvent("t2", "Urlaub");
    synced(a);
    synced(b);
    // Removing both state files leaves records that match the server but are noted nowhere, as
    // after a sync killed before it saved its state.
    std::remove(stateOf(a).fn_str());
    std::remove(stateOf(b).fn_str());
    agdSyncReport ra = synced(a), rb = synced(b);
    // Equal texts on both sides are matched up instead of sent again or reported as conflicts.
    EXPECT_EQ(ra.sent + ra.fetched + rb.sent + rb.fetched, 0);
    EXPECT_TRUE(ra.conflicts.empty() && rb.conflicts.empty());
    EXPECT_EQ(onServer().size(), 2u);
    EXPECT_EQ(a.held, b.held);
    // A damaged state file counts as none.
    zkWriteBytes(stateOf(a), "\x01\x02;;kaputt\r\n;\r\n");
    ra = synced(a);
    EXPECT_EQ(ra.sent + ra.fetched, 0);
    EXPECT_EQ(onServer().size(), 2u);
}

TEST_F(SyncEngine, ARecordThisSideCannotTakeIsReportedNotDropped)
{
    a.held["alt"] = zkEvent("alt", "Altes Treffen", "20091231T100000");
    a.held["neu"] = zkEvent("neu", "Neues Treffen");
    synced(a);
    agdSyncReport report = synced(b);
    ASSERT_EQ(report.refused.size(), 1u);
    // The refusal is reported as the UID followed by the reason stored gave.
    EXPECT_NE(u8(report.refused[0]).find("alt: Beginn vor 2010"), std::string::npos);
    EXPECT_EQ(b.held.count("alt"), 0u);
    EXPECT_EQ(b.held.count("neu"), 1u);
    synced(b);
    // B's refusal does not delete the record from the server.
    EXPECT_EQ(onServer().size(), 2u);   // still there for A
    EXPECT_EQ(a.held.size(), 2u);
}

TEST_F(SyncEngine, AWrongPasswordEndsTheSyncAfterOneRequest)
{
    a.held["t1"] = zkEvent("t1", "Termin");
    agdSyncReport report;
    int requests = 0;
    agdResult r = sync(a, report, &requests, "falsch");
    EXPECT_NE(u8(r.reason()).find("Passwort"), std::string::npos);
    // The refused login ends the sync at once.
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(wxFileName::FileExists(stateOf(a)));
}

TEST_F(SyncEngine, AnEventAForeignClientAddsArrives)
{
    // A Python script using the caldav library saves an event with UID fremd-1 straight into the
    // collection, standing for another program.
    std::string script =
        "import caldav,sys\n"
        "c=caldav.DAVClient(url=sys.argv[1],username=sys.argv[2],password=sys.argv[3])\n"
        "cal=caldav.Calendar(client=c,url=sys.argv[4])\n"
        "cal.save_event('BEGIN:VCALENDAR\\r\\nVERSION:2.0\\r\\nPRODID:-//Fremd//DE\\r\\nBEGIN:VEVENT"
        "\\r\\nUID:fremd-1\\r\\nDTSTAMP:20270101T000000Z\\r\\nDTSTART:20270505T140000\\r\\n"
        "DTEND:20270505T150000\\r\\nSUMMARY:Vom Telefon\\r\\nEND:VEVENT\\r\\nEND:VCALENDAR\\r\\n')\n";
    zkWriteBytes(env.at("fremd.py"), script);
    // substr(1) drops the calendar path's first character before it is appended to the server URL;
    // 2>&1 keeps the script's errors in the output.
    std::string cmd = "/usr/bin/python3 '" + u8(env.at("fremd.py")) + "' '" + server->url() + "' " + user +
                      " " + ZkRadicale::password + " '" + server->url() + calendar.substr(1) + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_EQ(synced(b).fetched, 1);
    ASSERT_EQ(b.held.count("fremd-1"), 1u);
    EXPECT_NE(b.held["fremd-1"].find("SUMMARY:Vom Telefon"), std::string::npos);
}

// uidOf reads a UID only from a line starting with it and joins a folded continuation; withUid
// replaces the whole folded property with one UID line ending in CR LF, even in LF-only text, and
// leaves text without a UID unchanged.
TEST(SyncText, TheUidIsFoundAndReplacedInFoldedText)
{
    struct Case
    {
        std::string text, uid, replaced;
    } cases[] = {
        {"BEGIN:VCARD\r\nUID:abc\r\nFN:X\r\nEND:VCARD\r\n", "abc",
         "BEGIN:VCARD\r\nUID:neu\r\nFN:X\r\nEND:VCARD\r\n"},
        {"BEGIN:VEVENT\r\nUID:sehr-lange-\r\n kennung@host\r\nEND:VEVENT\r\n",
         "sehr-lange-kennung@host", "BEGIN:VEVENT\r\nUID:neu\r\nEND:VEVENT\r\n"},
        {"BEGIN:VEVENT\nSUMMARY:UID:nicht\nUID:x1\nEND:VEVENT\n", "x1",
         "BEGIN:VEVENT\nSUMMARY:UID:nicht\nUID:neu\r\nEND:VEVENT\n"},
        {"BEGIN:VEVENT\r\nEND:VEVENT\r\n", "", "BEGIN:VEVENT\r\nEND:VEVENT\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(agdSyncEngine::uidOf(c.text), c.uid) << c.text;
        EXPECT_EQ(agdSyncEngine::withUid(c.text, "neu"), c.replaced) << c.text;
    }
}
