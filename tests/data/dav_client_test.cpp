/*
 * Tests agdDavClient against the fixture's calendar server and against canned servers. It covers
 * finding the user's homes, creating and listing collections, writes and deletes guarded by ETags,
 * change reports from a sync token, and the message each fault gives. Several tests check that the
 * credentials go to no other host and show up in no message, and that a refused login is not tried
 * again.
 */
#include "support/canned_server.h"
#include "support/dav_fixture.h"
#include "support/result_checks.h"

#include <algorithm>

namespace {

// The content type sent with every calendar entry that put writes.
const std::string calendarType = "text/calendar; charset=utf-8";

std::string u8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// A calendar of its own below the user's home.
std::string newCalendar(agdDavClient& dav)
{
    // EXPECT is used rather than ASSERT because gtest's fatal assertions work only in functions
    // returning void. On failure the href comes back empty and the test goes on.
    agdDavHomes homes;
    agdResult r = dav.discover(homes);
    EXPECT_TRUE(r.done()) << u8(r.reason());
    std::string href;
    r = dav.makeCalendar(homes.calendars, L"Büro", href);
    EXPECT_TRUE(r.done()) << u8(r.reason());
    return href;
}

} // namespace

class DavClient : public ZkDavTest
{
};

TEST_F(DavClient, FindsTheHomesAndCreatesAndListsCollections)
{
    agdDavClient dav(account());
    agdDavHomes homes;
    agdResult r = dav.discover(homes);
    ASSERT_TRUE(r.done()) << u8(r.reason());
    // The principal is the user's own path on the server.
    EXPECT_EQ(homes.principal, "/" + user + "/");
    ASSERT_FALSE(homes.calendars.empty());
    ASSERT_FALSE(homes.addressBooks.empty());

    std::string calendar, book;
    // Names containing & and < must come back unchanged from the listing, although both characters
    // are special in XML.
    ASSERT_TRUE(dav.makeCalendar(homes.calendars, L"Büro & Praxis", calendar).done());
    ASSERT_TRUE(dav.makeAddressBook(homes.addressBooks, L"Kunden <alle>", book).done());

    std::vector<agdDavCollection> found;
    ASSERT_TRUE(dav.collections(homes.calendars, found).done());
    // named returns an empty collection when the href is absent, so a missing entry fails the
    // comparisons below instead of dereferencing the end iterator.
    auto named = [&](const std::string& href) {
        auto it = std::find_if(found.begin(), found.end(),
                               [&](const agdDavCollection& c) { return c.href == href; });
        return it == found.end() ? agdDavCollection() : *it;
    };
    agdDavCollection c = named(calendar), b = named(book);
    EXPECT_EQ(c.name, L"Büro & Praxis");
    EXPECT_TRUE(c.calendar && !c.addressBook);
    EXPECT_EQ(b.name, L"Kunden <alle>");
    EXPECT_TRUE(b.addressBook && !b.calendar);
}

TEST_F(DavClient, WritesAndDeletesOnlyTheVersionItKnows)
{
    agdDavClient dav(account());
    std::string calendar = newCalendar(dav);
    std::string href = calendar + "a1.ics", etag, again, body, got;

    // An empty ETag asks for a new entry only. The ETag of what was stored comes back in etag.
    ASSERT_TRUE(dav.put(href, zkEvent("a1", "Erster"), calendarType, "", etag).done());
    ASSERT_FALSE(etag.empty());
    // A second "new" entry at the same place would overwrite another's: refused.
    agdResult r = dav.put(href, zkEvent("a1", "Zweiter"), calendarType, "", again);
    EXPECT_EQ(dav.lastStatus(), 412);
    EXPECT_TRUE(r.failed());
    // With the current ETag the change goes through and the entry gets a new ETag, which makes the
    // old one stale.
    ASSERT_TRUE(dav.put(href, zkEvent("a1", "Geändert"), calendarType, etag, again).done());
    EXPECT_NE(again, etag);
    r = dav.put(href, zkEvent("a1", "Veraltet"), calendarType, etag, got);
    EXPECT_EQ(dav.lastStatus(), 412);
    EXPECT_NE(u8(r.reason()).find("inzwischen auf dem Server geändert"), std::string::npos);

    // get returns the body together with the current ETag, which must be the one the last put
    // gave.
    ASSERT_TRUE(dav.get(href, body, got).done());
    EXPECT_NE(body.find("SUMMARY:Geändert"), std::string::npos);
    EXPECT_EQ(got, again);

    // remove also needs the current ETag: with the stale one the entry stays, and only the right
    // one makes the later get end in 404.
    EXPECT_TRUE(dav.remove(href, etag).failed());   // stale version: stays
    EXPECT_EQ(dav.lastStatus(), 412);
    ASSERT_TRUE(dav.remove(href, again).done());
    EXPECT_TRUE(dav.get(href, body, got).failed());
    EXPECT_EQ(dav.lastStatus(), 404);
}

TEST_F(DavClient, ReportsChangesSinceTheTokenAndFallsBackToAListing)
{
    agdDavClient dav(account());
    std::string calendar = newCalendar(dav);
    agdDavChanges first, second, third, forgotten;
    // An empty token asks for a full listing: complete is set, and a token for the next report
    // comes back.
    ASSERT_TRUE(dav.changes(calendar, "", first).done());
    EXPECT_TRUE(first.complete);
    EXPECT_TRUE(first.entries.empty());
    ASSERT_FALSE(first.token.empty());

    std::string e1, e2;
    ASSERT_TRUE(dav.put(calendar + "b1.ics", zkEvent("b1", "Eins"), calendarType, "", e1).done());
    ASSERT_TRUE(dav.put(calendar + "b2.ics", zkEvent("b2", "Zwei"), calendarType, "", e2).done());
    // From first's token only the two new entries are reported, complete is false, and neither is
    // marked gone.
    ASSERT_TRUE(dav.changes(calendar, first.token, second).done());
    EXPECT_FALSE(second.complete);
    ASSERT_EQ(second.entries.size(), 2u);
    for (const agdDavEntry& e : second.entries)
        EXPECT_FALSE(e.gone) << e.href;

    ASSERT_TRUE(dav.remove(calendar + "b1.ics", e1).done());
    // A deletion is reported as an entry with gone set.
    ASSERT_TRUE(dav.changes(calendar, second.token, third).done());
    ASSERT_EQ(third.entries.size(), 1u);
    EXPECT_EQ(third.entries[0].href, calendar + "b1.ics");
    EXPECT_TRUE(third.entries[0].gone);

    // A first report lists what is there, not what went.
    agdDavChanges fresh;
    ASSERT_TRUE(dav.changes(calendar, "", fresh).done());
    EXPECT_TRUE(fresh.complete);
    ASSERT_EQ(fresh.entries.size(), 1u);
    EXPECT_EQ(fresh.entries[0].href, calendar + "b2.ics");

    // A token the server does not know (another server's, or one it forgot): every member.
    ASSERT_TRUE(dav.changes(calendar, "http://radicale.org/ns/sync/unbekannt", forgotten).done());
    EXPECT_TRUE(forgotten.complete);
    ASSERT_EQ(forgotten.entries.size(), 1u);
    EXPECT_EQ(forgotten.entries[0].href, calendar + "b2.ics");
    EXPECT_EQ(forgotten.entries[0].etag, e2);

    // fetch gets the bodies and ETags of the listed hrefs in one call, and an href that no longer
    // exists yields no entry.
    std::vector<agdDavEntry> bodies;
    ASSERT_TRUE(dav.fetch(calendar, {calendar + "b2.ics", calendar + "b1.ics"}, true, bodies).done());
    ASSERT_EQ(bodies.size(), 1u);   // the deleted one is left out
    EXPECT_NE(bodies[0].body.find("SUMMARY:Zwei"), std::string::npos);
    EXPECT_EQ(bodies[0].etag, e2);
}

TEST_F(DavClient, AWrongPasswordIsRefusedOnceAndNotTriedAgain)
{
    // The part of the server log written before this test is cut off, so only this test's failed
    // logins are counted.
    std::string before = server->log();
    agdDavClient dav(account("falsch-1234"));
    agdDavHomes homes;
    agdResult r = dav.discover(homes);
    ASSERT_TRUE(r.failed());
    EXPECT_NE(u8(r.reason()).find("Benutzername oder Passwort stimmen nicht"), std::string::npos);
    agdDavChanges changes;
    // After the refusal the client returns the same reason without sending another request, so
    // requests() stays at 1.
    agdResult again = dav.changes("/" + user + "/x/", "", changes);
    EXPECT_EQ(again.reason(), r.reason());
    EXPECT_EQ(dav.requests(), 1);
    std::string log = server->log().substr(before.size());
    size_t attempts = 0;
    for (size_t at = log.find("Failed login"); at != std::string::npos; at = log.find("Failed login", at + 1))
        ++attempts;
    EXPECT_EQ(attempts, 1u);
    EXPECT_EQ(u8(r.reason()).find("falsch-1234"), std::string::npos);
}

// Each fault of the network or the server gives its own German message, and none of them
// carries the credentials.
TEST(DavClientFaults, EachFaultHasItsMessage)
{
    // elsewhere is where the redirect case points. It would answer, but it must receive nothing.
    ZkCannedServer elsewhere("HTTP/1.1 207 Multi-Status\r\nContent-Length: 0\r\n\r\n");
    struct Case
    {
        std::string answer;
        std::string message;
    } cases[] = {
        {"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", "verweigert den Zugriff"},
        {"HTTP/1.1 507 Insufficient Storage\r\nContent-Length: 0\r\n\r\n", "kein Speicherplatz"},
        {"HTTP/1.1 412 Precondition Failed\r\nContent-Length: 0\r\n\r\n",
         "inzwischen auf dem Server geändert"},
        {"HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", "Anmeldung abgelehnt"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nBEGIN:VCAL", "nicht vollständig an"},
        {"HTTP/1.1 307 Temporary Redirect\r\nLocation: http://localhost:" +
             std::to_string(elsewhere.port()) + "/kalender/\r\nContent-Length: 0\r\n\r\n",
         "anderen Rechner weiter (localhost)"},
        {"", "antwortet nicht"},
    };
    // Each canned server gives one fixed answer, and exactly one request to each shows that the
    // client neither retries nor follows the redirect. The empty answer is a server that sends
    // nothing, and the one-second timeout keeps that case short.
    for (const Case& c : cases) {
        ZkCannedServer canned(c.answer);
        agdDavAccount a;
        a.url = canned.url();
        a.user = "anna";
        a.password = "Geheimwort";
        a.timeoutSeconds = 1;
        agdDavClient dav(a);
        std::string body, etag;
        agdResult r = dav.get("/anna/kalender/x.ics", body, etag);
        ASSERT_TRUE(r.failed()) << c.message;
        std::string text = u8(r.reason());
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_EQ(text.find("Geheimwort"), std::string::npos) << text;
        EXPECT_EQ(canned.requests().size(), 1u) << c.message;
    }
    EXPECT_TRUE(elsewhere.requests().empty());   // the credentials never went there

    agdDavAccount down;
    // zkFreePort gives a port where nothing listens, so the server cannot be reached at all.
    down.url = "http://127.0.0.1:" + std::to_string(zkFreePort()) + "/";
    agdDavClient dav(down);
    agdDavHomes homes;
    agdResult r = dav.discover(homes);
    EXPECT_NE(u8(r.reason()).find("nicht erreichbar"), std::string::npos) << u8(r.reason());
}

TEST(DavClientFaults, PlainHttpOnlyToThisMachine)
{
    struct Case
    {
        std::string url;
        bool allowed;
    } cases[] = {
        {"http://kalender.example.org/", false},
        {"http://192.168.1.20:5232/", false},
        {"ftp://127.0.0.1/", false},
        {"kalender.example.org", false},
        {"http://localhost:1/", true},
        {"http://127.0.0.1:1/", true},
        {"http://[::1]:1/", true},
        {"https://127.0.0.1:1/", true},
    };
    for (const Case& c : cases) {
        agdDavAccount a;
        a.url = c.url;
        a.password = "Geheimwort";
        agdDavClient dav(a);
        agdDavHomes homes;
        agdResult r = dav.discover(homes);
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(dav.requests(), c.allowed ? 1 : 0) << c.url << ": " << u8(r.reason());
    }
}

// A certificate no authority signed: refused with the fingerprint of its key; accepted once
// the user confirmed exactly that fingerprint, and refused again for any other.
TEST(DavClientCertificate, AnUnknownKeyIsShownAndTakenOnlyWhenConfirmed)
{
    ZkRadicale tls;
    // The server presents a certificate that no authority signed, so the first discover must fail
    // at the certificate check.
    ASSERT_TRUE(tls.useOwnCertificate()) << tls.why();
    ASSERT_TRUE(tls.start()) << tls.why();
    agdDavAccount a;
    a.url = tls.url();
    a.user = "anna";
    a.password = ZkRadicale::password;
    agdDavHomes homes;
    {
        agdDavClient dav(a);
        agdResult r = dav.discover(homes);
        ASSERT_TRUE(r.failed());
        // The refusal gives the fingerprint of the server's key, and the message shows it in the
        // form agdDavKeyText produces.
        EXPECT_EQ(dav.untrustedKey(), tls.keyFingerprint());
        EXPECT_NE(u8(r.reason()).find(u8(agdDavKeyText(tls.keyFingerprint()))), std::string::npos)
            << u8(r.reason());
    }
    // The server logged no failed login for the refused connection.
    EXPECT_EQ(tls.log().find("Failed login"), std::string::npos);

    // With exactly that fingerprint as trustedKey, the same server is accepted.
    a.trustedKey = tls.keyFingerprint();
    agdDavClient confirmed(a);
    agdResult r = confirmed.discover(homes);
    EXPECT_TRUE(r.done()) << u8(r.reason());
    EXPECT_EQ(homes.principal, "/anna/");

    // Any other fingerprint is refused with a message of its own.
    a.trustedKey = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    agdDavClient other(a);
    r = other.discover(homes);
    EXPECT_NE(u8(r.reason()).find("anderen Schlüssel"), std::string::npos) << u8(r.reason());
}

// "Abbrechen" in the progress window ends a request that waits for a silent server.
TEST(DavClientFaults, ACancelledRequestEndsAsCancelled)
{
    ZkCannedServer silent("");
    agdDavAccount a;
    a.url = silent.url();
    // The long timeout makes sure that only the cancel flag can end the request in time.
    a.timeoutSeconds = 60;
    agdDavClient dav(a);
    std::atomic<bool> cancel{false};
    dav.setCancelFlag(&cancel);
    // The second thread sets the flag only once the server has received the request, so the cancel
    // hits a request that is already waiting.
    std::thread user([&] {
        while (silent.requests().empty())
            std::this_thread::yield();
        cancel = true;
    });
    std::string body, etag;
    agdResult r = dav.get("/x.ics", body, etag);
    // The thread is joined before the checks, so it never outlives cancel.
    user.join();
    EXPECT_EQ(r.reason(), wxString::FromUTF8("Der Abgleich wurde abgebrochen."));
}
