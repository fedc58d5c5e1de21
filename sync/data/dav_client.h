// agdDavClient: talks WebDAV (CalDAV, CardDAV) with one server as one user: finds the user's
// calendars and address books, creates one, reads, writes and deletes entries and asks what
// changed since the last sync. Every failure comes back with a German reason that names the
// server's host, never the credentials.
#ifndef ZK_SYNC_DATA_DAV_CLIENT_H
#define ZK_SYNC_DATA_DAV_CLIENT_H

#include "base/result.h"

#include <atomic>
#include <string>
#include <vector>
#include <wx/string.h>

// Where and as whom. `trustedKey` is the fingerprint of a server key the user confirmed for
// this server ("sha256//" and the base64 of the SHA-256 of the public key), empty if none.
struct agdDavAccount
{
    std::string url;
    std::string user;
    std::string password;
    std::string trustedKey;
    // Seconds without a byte before the server counts as not answering.
    long timeoutSeconds = 30;
};

// The homes below which the user's collections lie (empty when the server has none).
struct agdDavHomes
{
    std::string principal;
    std::string calendars;
    std::string addressBooks;
};

struct agdDavCollection
{
    std::string href;
    wxString name;
    bool calendar = false;
    bool addressBook = false;
};

// One member of a collection: its href and ETag; `gone` when a change report says it was
// deleted; `body` where it was fetched.
struct agdDavEntry
{
    std::string href;
    std::string etag;
    bool gone = false;
    std::string body;
};

// What changed in a collection: with `complete`, `entries` lists every member there is (a
// member missing from it is gone); otherwise only those changed since the token asked with.
struct agdDavChanges
{
    std::vector<agdDavEntry> entries;
    std::string token;
    bool complete = false;
};

class agdDavClient
{
public:
    explicit agdDavClient(const agdDavAccount& account);
    ~agdDavClient();
    agdDavClient(const agdDavClient&) = delete;
    agdDavClient& operator=(const agdDavClient&) = delete;

    // Set from another thread to stop the request under way; it then fails as cancelled.
    void setCancelFlag(const std::atomic<bool>* flag) { cancel = flag; }

    agdResult discover(agdDavHomes& homes);
    agdResult collections(const std::string& home, std::vector<agdDavCollection>& out);
    agdResult makeCalendar(const std::string& home, const wxString& name, std::string& href);
    agdResult makeAddressBook(const std::string& home, const wxString& name, std::string& href);

    agdResult get(const std::string& href, std::string& body, std::string& etag);
    // Writes an entry: with an ETag only over that version (412 when it changed meanwhile),
    // without one only as a new entry. `etag` receives the new version's ETag (empty when
    // the server does not say).
    agdResult put(const std::string& href, const std::string& body, const std::string& type,
                  const std::string& ifMatch, std::string& etag);
    // Deletes an entry, only in the version `ifMatch` (any version when empty).
    agdResult remove(const std::string& href, const std::string& ifMatch);

    // What changed since `token` (everything when empty): the sync-collection report, or
    // a listing of every member's ETag where the server has no such report or forgot the token.
    agdResult changes(const std::string& collection, const std::string& token, agdDavChanges& out);
    // Fetches the bodies of `hrefs` of a calendar (`calendar`) or an address book, a batch
    // per request; members gone meanwhile are left out.
    agdResult fetch(const std::string& collection, const std::vector<std::string>& hrefs,
                    bool calendar, std::vector<agdDavEntry>& out);

    // The HTTP status of the last answer (0 when none came).
    long lastStatus() const { return status; }
    // After a failure for a certificate the system does not trust: the fingerprint of the
    // server's key, in the form `trustedKey` takes, for the window to ask the user.
    const std::string& untrustedKey() const { return offeredKey; }
    // The number of requests sent so far.
    int requests() const { return sent; }

private:
    struct Reply;
    agdResult request(const char* method, const std::string& href, const std::string& body,
                      const std::vector<std::string>& headers, Reply& reply);
    agdResult propfind(const std::string& href, int depth, const std::string& props,
                       class agdDavMultistatus& out);
    agdResult makeCollection(const char* method, const std::string& home, const std::string& body,
                             std::string& href);
    agdResult listing(const std::string& collection, agdDavChanges& out);
    agdResult refusal(const Reply& reply) const;
    void probeKey(const std::string& url);
    std::string absolute(const std::string& href) const;

    agdDavAccount account;
    std::string origin;       // scheme, host and port of the server
    std::string host;         // for messages
    agdResult unusable;       // why the address cannot be used, or success
    agdResult stopped;        // a refusal that ends all further requests (wrong password)
    void* curl = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    long status = 0;
    std::string offeredKey;
    int sent = 0;
};

// The fingerprint as it is shown to the user: SHA-256 in hex pairs, "AB:CD:...".
wxString agdDavKeyText(const std::string& key);

#endif
