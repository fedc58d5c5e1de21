/*
 * Speaks WebDAV, CalDAV and CardDAV to one account's server through a single reused libcurl
 * handle. request() is the only place that talks to the network. It limits every hop, redirects
 * included, to the origin taken from the account URL, sends Basic credentials and records the last
 * HTTP status in `status`. It returns success for any answer but 401, so each caller checks the
 * status it expects and hands anything else to refusal(), which turns curl codes and HTTP statuses
 * into German messages. Two results persist between calls: `unusable` is set by the constructor
 * and `stopped` by a 401, and either one ends every later request before it is sent. When
 * certificate verification fails, probeKey() reads the server's key fingerprint so that it can be
 * shown to the user and later pinned through `trustedKey`.
 */
#include "sync/data/dav_client.h"

#include "sync/data/dav_multistatus.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <cstring>
#include <random>

// The outcome of one HTTP exchange. `status` stays 0 when no answer arrived, `code` is curl's own
// result, and `etag` and `location` come from the headers of the last answer received.
struct agdDavClient::Reply
{
    long status = 0;
    std::string body;
    std::string etag;
    std::string location;
    CURLcode code = CURLE_OK;
};

namespace {

// These namespace URIs are bound to the prefixes c and a in every request body built below, so the
// prop fragments that callers pass must use those prefixes.
const char* const calDav = "urn:ietf:params:xml:ns:caldav";
const char* const cardDav = "urn:ietf:params:xml:ns:carddav";
// Entries per multiget request: big enough to cost few round trips, small enough that one
// answer stays a few megabytes. Calendar entries are small (about half a kilobyte); address
// cards may carry a photo.
const size_t fetchBatch = 200;
// The batch size for calendar multigets. For example, 2,500 hrefs take three REPORTs of 1,000,
// 1,000 and 500.
const size_t fetchBatchOfEvents = 1000;

// `ok` means only that a scheme and a host could be read. The path may be empty.
struct UrlParts
{
    std::string scheme, host, port, path;
    bool ok = false;
};

UrlParts partsOf(const std::string& url)
{
    UrlParts p;
    CURLU* u = curl_url();
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* s = nullptr;
        // A part that is missing or cannot be read leaves its field as it was, which is empty.
        auto take = [&](CURLUPart part, std::string& to, unsigned flags) {
            if (curl_url_get(u, part, &s, flags) == CURLUE_OK) {
                to = s;
                curl_free(s);
            }
        };
        take(CURLUPART_SCHEME, p.scheme, 0);
        take(CURLUPART_HOST, p.host, 0);
        take(CURLUPART_PORT, p.port, CURLU_DEFAULT_PORT);
        take(CURLUPART_PATH, p.path, 0);
        p.ok = !p.scheme.empty() && !p.host.empty();
    }
    curl_url_cleanup(u);
    return p;
}

// `href` (absolute path or URL) against `base`.
std::string resolved(const std::string& base, const std::string& href)
{
    std::string out;
    CURLU* u = curl_url();
    if (curl_url_set(u, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_URL, href.c_str(), 0) == CURLUE_OK) {
        char* s = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &s, 0) == CURLUE_OK) {
            out = s;
            curl_free(s);
        }
    }
    curl_url_cleanup(u);
    return out;
}

// Only these exact spellings count as this machine. The constructor allows plain http for them
// alone.
bool isLoopback(const std::string& host)
{
    return host == "localhost" || host == "127.0.0.1" || host == "[::1]" || host == "::1";
}

// Escapes text for XML element content. Every value is placed inside elements here, and
// apostrophes pass through unchanged.
std::string xmlEscaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string pathOf(const std::string& href)
{
    UrlParts p = partsOf(href);
    std::string path = p.ok ? p.path : href;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// Appends each chunk to the std::string passed as user data. Returning the full count tells curl
// that everything was taken; any other value would abort the transfer.
size_t onBody(char* data, size_t size, size_t n, void* user)
{
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

// `user` points to a pair of pointers, ETag first and Location second. Header names are compared
// in lower case and values are trimmed. For example, `ETag: "x1"` followed by CRLF stores `"x1"`
// with its quotes kept, the form that If-Match sends back.
size_t onHeader(char* data, size_t size, size_t n, void* user)
{
    auto* reply = static_cast<std::pair<std::string*, std::string*>*>(user);
    std::string line(data, size * n);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name)
            c = (char)tolower((unsigned char)c);
        std::string value = line.substr(colon + 1);
        size_t a = value.find_first_not_of(" \t");
        size_t b = value.find_last_not_of(" \t\r\n");
        value = a == std::string::npos ? "" : value.substr(a, b - a + 1);
        if (name == "etag")
            *reply->first = value;
        else if (name == "location")
            *reply->second = value;
    } else if (line.rfind("HTTP/", 0) == 0) {
        reply->first->clear();   // a new answer (after a 100 Continue) starts afresh
        reply->second->clear();
    }
    return size * n;
}

// A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK. The flag is the `cancel`
// member, and a null flag never cancels.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* flag = static_cast<const std::atomic<bool>*>(user);
    return flag && flag->load() ? 1 : 0;
}

// EVP_EncodeBlock writes 4 characters for each 3 bytes, followed by a NUL, and the buffer is sized
// for exactly that. A 32-byte digest needs 4*((32+2)/3) = 44 characters plus the NUL, and the
// string ends up 44 long.
std::string base64(const unsigned char* data, size_t n)
{
    std::string out(4 * ((n + 2) / 3) + 1, '\0');
    int len = EVP_EncodeBlock((unsigned char*)&out[0], data, (int)n);
    out.resize(len > 0 ? len : 0);
    return out;
}

// Draws 12 hex digits from std::random_device to form the last path segment of a new collection.
// makeCollection() uses it so that a new collection does not take the name of one that already
// exists.
std::string randomName()
{
    std::random_device rd;
    const char* hex = "0123456789abcdef";
    std::string s = "zeitkontor-";
    for (int i = 0; i < 12; ++i)
        s += hex[rd() % 16];
    return s;
}

wxString fromUtf8(const std::string& s)
{
    return wxString::FromUTF8(s.data(), s.size());
}

} // namespace

// curl_global_init runs once per process through the function-local static. When the URL is
// rejected, `unusable` holds the reason and `curl` is never created, and request() then returns
// that reason before it touches the handle.
agdDavClient::agdDavClient(const agdDavAccount& a)
    : account(a), unusable(agdResult::success()), stopped(agdResult::success())
{
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)started;
    UrlParts p = partsOf(account.url);
    host = p.host;
    if (!p.ok || (p.scheme != "https" && p.scheme != "http")) {
        unusable = agdResult::failure(wxString::FromUTF8("Die Serveradresse ist ungültig; sie "
                                                         "beginnt mit „https://“."));
        return;
    }
    if (p.scheme == "http" && !isLoopback(p.host)) {
        unusable = agdResult::failure(
            wxString::FromUTF8("Ohne Verschlüsselung (http) wird nur mit einem Server auf diesem "
                               "Rechner abgeglichen. Bitte die Adresse mit „https://“ angeben: ") +
            fromUtf8(p.host));
        return;
    }
    origin = p.scheme + "://" + p.host + ":" + p.port;
    curl = curl_easy_init();
}

agdDavClient::~agdDavClient()
{
    if (curl)
        curl_easy_cleanup(static_cast<CURL*>(curl));
}

// Server hrefs are usually absolute paths. Resolving them against the account URL keeps them on
// the configured host.
std::string agdDavClient::absolute(const std::string& href) const
{
    return resolved(account.url, href);
}

// Success here means a complete HTTP answer other than 401 arrived, whatever its status. get(),
// put() and the other callers judge `reply.status` themselves.
agdResult agdDavClient::request(const char* method, const std::string& href,
                                const std::string& body, const std::vector<std::string>& headers,
                                Reply& reply)
{
    // `unusable` comes from the constructor. `stopped` is only ever set below, after a 401, and
    // after that it ends every call without a network round trip.
    if (unusable.failed())
        return unusable;
    if (stopped.failed())
        return stopped;
    CURL* c = static_cast<CURL*>(curl);
    std::string url = absolute(href);
    // Each pass sends one request. Redirects are followed by hand for at most five hops: when hop
    // reaches 5 the loop stops, and the last 3xx reply is returned as success for the caller to
    // reject.
    for (int hop = 0;; ++hop) {
        UrlParts p = partsOf(url);
        // The comparison covers scheme, host and port, so a redirect from http to https, or to
        // another port on the same host, is refused as well.
        if (!p.ok || p.scheme + "://" + p.host + ":" + p.port != origin)
            return agdResult::failure(
                wxString::FromUTF8("Der Server leitet zu einem anderen Rechner weiter (") +
                fromUtf8(p.host) +
                wxString::FromUTF8("). Die Anmeldedaten werden dorthin nicht gesendet; der "
                                   "Abgleich wurde abgebrochen."));
        // curl_easy_reset clears every option of the previous request. Without it, for example, a
        // PUT body set through POSTFIELDS would carry over into a following GET.
        reply = Reply();
        curl_easy_reset(c);
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
        // Keeps curl from using signals for its timeouts, which matters when requests run outside
        // the main thread.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        // Redirects are followed here, after the host was checked: the credentials go to
        // the server the user named and nowhere else.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
        // Only Basic authentication is offered, and the credentials are set again for every hop
        // after the reset.
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, (long)CURLAUTH_BASIC);
        curl_easy_setopt(c, CURLOPT_USERNAME, account.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, account.password.c_str());
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, account.timeoutSeconds);
        // The transfer is aborted when it stays below 1 byte per second for timeoutSeconds. A
        // stalled answer then ends with CURLE_OPERATION_TIMEDOUT, while a large but flowing answer
        // has no overall time limit.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, account.timeoutSeconds);
        // An empty string makes curl advertise every encoding it supports and decode the body
        // itself.
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
        if (!account.trustedKey.empty()) {
            // The user confirmed this key for this server: it stands in for a certificate
            // authority, and no other key is accepted.
            curl_easy_setopt(c, CURLOPT_PINNEDPUBLICKEY, account.trustedKey.c_str());
            // With a pinned key, chain and hostname checks are turned off, and the pin match alone
            // decides whether the connection goes ahead.
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
        }
        // Every method except GET and DELETE sends `body`, PROPFIND, REPORT, MKCOL and PUT among
        // them. CUSTOMREQUEST replaces the method name, and POSTFIELDS points into `body` without
        // copying it.
        if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "DELETE") != 0) {
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)body.size());
        }
        curl_slist* list = nullptr;
        for (const std::string& h : headers)
            list = curl_slist_append(list, h.c_str());
        // An empty "Expect:" stops curl from adding "Expect: 100-continue" to larger bodies, which
        // would cost an extra round trip.
        list = curl_slist_append(list, "Expect:");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
        // The pair lives on the stack only until this pass ends, which is long enough because curl
        // calls onHeader only during curl_easy_perform.
        std::pair<std::string*, std::string*> heads(&reply.etag, &reply.location);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &heads);
        // Progress reporting has to be switched on, or curl never calls the XFERINFOFUNCTION that
        // checks `cancel`.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, cancel);
        // Counts every request sent, each redirect hop included.
        ++sent;
        reply.code = curl_easy_perform(c);
        curl_slist_free_all(list);
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
        // The member keeps the last status even when the call fails. discover() reads it to tell
        // 404 and 405 apart from other failures.
        status = reply.status;
        // The key is probed before refusal() is called, so that its message can show the
        // fingerprint.
        if (reply.code == CURLE_PEER_FAILED_VERIFICATION)
            probeKey(url);
        if (reply.code != CURLE_OK)
            return refusal(reply);
        bool redirect = reply.status == 301 || reply.status == 302 || reply.status == 303 ||
                        reply.status == 307 || reply.status == 308;
        if (!redirect || reply.location.empty() || hop >= 5)
            break;
        url = resolved(url, reply.location);
    }
    // Only the final answer of a redirect chain is checked. The refusal is kept in `stopped`, so
    // later calls return it unchanged.
    if (reply.status == 401) {
        stopped = refusal(reply);   // one refusal is enough: no second try with the same password
        return stopped;
    }
    return agdResult::success();
}

// Transport errors come first. CURLE_OK falls through to the second switch on the HTTP status, and
// that covers every status a caller did not expect.
agdResult agdDavClient::refusal(const Reply& reply) const
{
    wxString server = fromUtf8(host);
    switch (reply.code) {
    case CURLE_OK:
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return agdResult::failure(wxString::FromUTF8("Der Server ") + server +
                                  wxString::FromUTF8(" ist nicht erreichbar. Die Daten bleiben "
                                                     "unverändert; bitte später erneut abgleichen."));
    case CURLE_OPERATION_TIMEDOUT:
        return agdResult::failure(wxString::FromUTF8("Der Server ") + server +
                                  wxString::FromUTF8(" antwortet nicht (Zeitüberschreitung). Die "
                                                     "Daten bleiben unverändert."));
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
        return agdResult::failure(wxString::FromUTF8("Die Antwort des Servers ") + server +
                                  wxString::FromUTF8(" kam nicht vollständig an (Verbindung "
                                                     "unterbrochen). Bitte erneut abgleichen."));
    case CURLE_ABORTED_BY_CALLBACK:
        return agdResult::failure(wxString::FromUTF8("Der Abgleich wurde abgebrochen."));
    // With a probed key, the message shows its fingerprint in the form made by agdDavKeyText().
    // Otherwise it only says the certificate is not trusted.
    case CURLE_PEER_FAILED_VERIFICATION:
        if (!offeredKey.empty())
            return agdResult::failure(
                wxString::FromUTF8("Das Zertifikat des Servers ") + server +
                wxString::FromUTF8(" ist diesem Rechner nicht bekannt. Fingerabdruck des "
                                   "Schlüssels (SHA-256): ") +
                agdDavKeyText(offeredKey));
        return agdResult::failure(wxString::FromUTF8("Das Zertifikat des Servers ") + server +
                                  wxString::FromUTF8(" ist nicht vertrauenswürdig."));
    // This code comes only from a pinned key that did not match the server's. Here the message
    // carries no new fingerprint, unlike the verification failure above.
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return agdResult::failure(
            wxString::FromUTF8("Der Server ") + server +
            wxString::FromUTF8(" zeigt einen anderen Schlüssel als den bestätigten. Der Abgleich "
                               "wurde abgebrochen."));
    default:
        return agdResult::failure(wxString::FromUTF8("Die Verbindung zum Server ") + server +
                                  wxString::FromUTF8(" ist gescheitert: ") +
                                  wxString::FromUTF8(curl_easy_strerror(reply.code)));
    }
    switch (reply.status) {
    case 401:
        return agdResult::failure(wxString::FromUTF8("Der Server ") + server +
                                  wxString::FromUTF8(" hat die Anmeldung abgelehnt: Benutzername "
                                                     "oder Passwort stimmen nicht."));
    case 403:
        return agdResult::failure(wxString::FromUTF8("Der Server ") + server +
                                  wxString::FromUTF8(" verweigert den Zugriff (keine "
                                                     "Berechtigung)."));
    case 404:
        return agdResult::failure(wxString::FromUTF8("Der Kalender oder das Adressbuch gibt es "
                                                     "auf dem Server ") +
                                  server + wxString::FromUTF8(" nicht (mehr)."));
    case 412:
        return agdResult::failure(wxString::FromUTF8("Der Eintrag wurde inzwischen auf dem Server "
                                                     "geändert; er wird beim nächsten Abgleich "
                                                     "zusammengeführt."));
    case 507:
        return agdResult::failure(wxString::FromUTF8("Auf dem Server ") + server +
                                  wxString::FromUTF8(" ist kein Speicherplatz mehr frei."));
    default:
        break;
    }
    // A 3xx status reaches this point when the hop limit was reached or the redirect carried no
    // Location.
    if (reply.status >= 300 && reply.status < 400)
        return agdResult::failure(wxString::FromUTF8("Der Server ") + server +
                                  wxString::FromUTF8(" leitet zu oft weiter."));
    // Any other status is named by its number. For example, a 500 produces a message ending in
    // "(500).".
    return agdResult::failure(wxString::FromUTF8("Der Server ") + server +
                              wxString::Format(wxString::FromUTF8(" meldet einen Fehler (%ld)."),
                                               reply.status));
}

// Connects with verification off and asks curl for the certificate chain. The first certificate's
// public key (SubjectPublicKeyInfo, in DER) is hashed with SHA-256 and kept as "sha256//" followed
// by the base64 digest, the form CURLOPT_PINNEDPUBLICKEY accepts. `offeredKey` stays empty when
// any step fails.
void agdDavClient::probeKey(const std::string& url)
{
    // A second connection that only shakes hands: no request, no credentials.
    offeredKey.clear();
    CURL* c = curl_easy_init();
    if (!c)
        return;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(c, CURLOPT_CERTINFO, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, account.timeoutSeconds);
    curl_certinfo* info = nullptr;
    if (curl_easy_perform(c) == CURLE_OK &&
        curl_easy_getinfo(c, CURLINFO_CERTINFO, &info) == CURLE_OK && info && info->num_of_certs > 0) {
        for (curl_slist* s = info->certinfo[0]; s; s = s->next) {
            // Each certinfo line has the form "Name:value", and the "Cert:" line holds the
            // certificate as PEM text.
            if (std::strncmp(s->data, "Cert:", 5) != 0)
                continue;
            // A length of -1 makes the memory BIO read up to the terminating NUL.
            BIO* bio = BIO_new_mem_buf(s->data + 5, -1);
            X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
            if (cert) {
                unsigned char* der = nullptr;
                // Because `der` is null, i2d allocates the buffer itself, and OPENSSL_free below
                // releases it.
                int len = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &der);
                if (len > 0) {
                    unsigned char digest[SHA256_DIGEST_LENGTH];
                    SHA256(der, (size_t)len, digest);
                    offeredKey = "sha256//" + base64(digest, sizeof digest);
                }
                OPENSSL_free(der);
                X509_free(cert);
            }
            BIO_free(bio);
        }
    }
    curl_easy_cleanup(c);
}

// The props text is inserted without escaping and may use the prefixes d, c, a and cs declared
// here. Only a 207 answer whose body parses counts as success.
agdResult agdDavClient::propfind(const std::string& href, int depth, const std::string& props,
                                 agdDavMultistatus& out)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"" + std::string(calDav) +
                       "\" xmlns:a=\"" + cardDav + "\" xmlns:cs=\"http://calendarserver.org/ns/\">"
                       "<d:prop>" + props + "</d:prop></d:propfind>";
    Reply reply;
    agdResult r = request("PROPFIND", href, body,
                          {"Depth: " + std::to_string(depth),
                           "Content-Type: application/xml; charset=utf-8"},
                          reply);
    if (r.failed())
        return r;
    if (reply.status != 207)
        return refusal(reply);
    if (!out.parse(reply.body))
        return agdResult::failure(wxString::FromUTF8("Der Server ") + fromUtf8(host) +
                                  wxString::FromUTF8(" hat eine unlesbare Antwort geschickt."));
    return agdResult::success();
}

// Works in three steps: the current-user-principal at the account URL, the well-known address when
// that yields none, and then the two home sets from the principal. A 404 or 405 at the first step
// leaves `ms` empty, which leads to the fallback.
agdResult agdDavClient::discover(agdDavHomes& homes)
{
    homes = agdDavHomes();
    agdDavMultistatus ms;
    agdResult r = propfind(account.url, 0, "<d:current-user-principal/>", ms);
    if (r.failed() && status != 404 && status != 405)
        return r;
    for (const agdDavResponse& resp : ms.responses)
        if (resp.has(agdDavProp::principal))
            homes.principal = resp.prop(agdDavProp::principal);
    if (homes.principal.empty()) {
        // Servers that keep DAV below a path of their own say where at a well-known address.
        ms = agdDavMultistatus();
        // A path that starts with "/" resolves against the account URL's origin, so the query
        // stays on the same server, and redirects are followed within that origin only.
        r = propfind("/.well-known/caldav", 0, "<d:current-user-principal/>", ms);
        if (r.failed())
            return r;
        for (const agdDavResponse& resp : ms.responses)
            if (resp.has(agdDavProp::principal))
                homes.principal = resp.prop(agdDavProp::principal);
    }
    if (homes.principal.empty())
        return agdResult::failure(wxString::FromUTF8("Der Server ") + fromUtf8(host) +
                                  wxString::FromUTF8(" bietet keine Kalender und Adressbücher an "
                                                     "(kein CalDAV/CardDAV)."));
    ms = agdDavMultistatus();
    // Both home sets are asked for in one PROPFIND. Either one may stay empty, for example on a
    // server that offers only calendars, and that still counts as success.
    r = propfind(homes.principal, 0, "<c:calendar-home-set/><a:addressbook-home-set/>", ms);
    if (r.failed())
        return r;
    for (const agdDavResponse& resp : ms.responses) {
        if (resp.has(agdDavProp::calendarHome))
            homes.calendars = resp.prop(agdDavProp::calendarHome);
        if (resp.has(agdDavProp::addressBookHome))
            homes.addressBooks = resp.prop(agdDavProp::addressBookHome);
    }
    return agdResult::success();
}

// Depth 1 returns the home together with its members. Only members whose resourcetype contains the
// calendar or address-book kind as a whole space-separated word are kept, and a missing display
// name falls back to the href.
agdResult agdDavClient::collections(const std::string& home, std::vector<agdDavCollection>& out)
{
    out.clear();
    agdDavMultistatus ms;
    agdResult r = propfind(home, 1, "<d:resourcetype/><d:displayname/>", ms);
    if (r.failed())
        return r;
    for (const agdDavResponse& resp : ms.responses) {
        std::string kinds = " " + resp.prop(agdDavProp::resourceType) + " ";
        agdDavCollection col;
        col.href = resp.href;
        // The kinds string is padded with spaces on both sides, so that a kind at either end is
        // also found by " kind ".
        col.calendar = kinds.find(std::string(" ") + agdDavProp::calendarKind + " ") != std::string::npos;
        col.addressBook =
            kinds.find(std::string(" ") + agdDavProp::addressBookKind + " ") != std::string::npos;
        if (!col.calendar && !col.addressBook)
            continue;
        col.name = fromUtf8(resp.prop(agdDavProp::displayName));
        if (col.name.empty())
            col.name = fromUtf8(resp.href);
        out.push_back(col);
    }
    return agdResult::success();
}

// `href` is set before the request is sent, so it holds the attempted path even when the call
// fails. Only 201 Created counts as success.
agdResult agdDavClient::makeCollection(const char* method, const std::string& home,
                                       const std::string& body, std::string& href)
{
    href = pathOf(home) + randomName() + "/";
    Reply reply;
    agdResult r = request(method, href, body, {"Content-Type: application/xml; charset=utf-8"},
                          reply);
    if (r.failed())
        return r;
    if (reply.status != 201)
        return refusal(reply);
    return agdResult::success();
}

// The new calendar is announced as taking VEVENT components only. The display name is escaped
// before it goes into the body.
agdResult agdDavClient::makeCalendar(const std::string& home, const wxString& name,
                                     std::string& href)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"" + std::string(calDav) +
                       "\"><d:set><d:prop><d:displayname>" + xmlEscaped(std::string(name.utf8_str())) +
                       "</d:displayname><c:supported-calendar-component-set><c:comp name=\"VEVENT\"/>"
                       "</c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>";
    return makeCollection("MKCALENDAR", home, body, href);
}

agdResult agdDavClient::makeAddressBook(const std::string& home, const wxString& name,
                                        std::string& href)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<d:mkcol xmlns:d=\"DAV:\" xmlns:a=\"" + std::string(cardDav) +
                       "\"><d:set><d:prop><d:resourcetype><d:collection/><a:addressbook/>"
                       "</d:resourcetype><d:displayname>" + xmlEscaped(std::string(name.utf8_str())) +
                       "</d:displayname></d:prop></d:set></d:mkcol>";
    return makeCollection("MKCOL", home, body, href);
}

// Only 200 counts as success. The body is moved out of the reply, and the ETag is empty when the
// server sends none.
agdResult agdDavClient::get(const std::string& href, std::string& body, std::string& etag)
{
    Reply reply;
    agdResult r = request("GET", href, "", {}, reply);
    if (r.failed())
        return r;
    if (reply.status != 200)
        return refusal(reply);
    body = std::move(reply.body);
    etag = reply.etag;
    return agdResult::success();
}

agdResult agdDavClient::put(const std::string& href, const std::string& body,
                            const std::string& type, const std::string& ifMatch, std::string& etag)
{
    Reply reply;
    std::vector<std::string> headers = {"Content-Type: " + type};
    // Without a known ETag, the PUT may only create: If-None-Match: * fails with 412 when the
    // entry already exists. With an ETag, it overwrites only that version, and a 412 gives the
    // message that the entry was changed on the server.
    headers.push_back(ifMatch.empty() ? "If-None-Match: *" : "If-Match: " + ifMatch);
    agdResult r = request("PUT", href, body, headers, reply);
    if (r.failed())
        return r;
    // 200, 201 and 204 are all taken as stored. The returned ETag may be empty when the server
    // sends none in the answer.
    if (reply.status != 200 && reply.status != 201 && reply.status != 204)
        return refusal(reply);
    etag = reply.etag;
    return agdResult::success();
}

agdResult agdDavClient::remove(const std::string& href, const std::string& ifMatch)
{
    Reply reply;
    std::vector<std::string> headers;
    if (!ifMatch.empty())
        headers.push_back("If-Match: " + ifMatch);
    agdResult r = request("DELETE", href, "", headers, reply);
    if (r.failed())
        return r;
    // A 404 counts as success because the entry is already gone. Without an ETag, the delete is
    // unconditional.
    if (reply.status != 200 && reply.status != 204 && reply.status != 404)
        return refusal(reply);
    return agdResult::success();
}

// Lists the full collection with each member's ETag and marks the result complete with an empty
// token. The collection itself and any subcollections are skipped, and each entry carries href and
// ETag, false and an empty text.
agdResult agdDavClient::listing(const std::string& collection, agdDavChanges& out)
{
    agdDavMultistatus ms;
    agdResult r = propfind(collection, 1, "<d:getetag/><d:resourcetype/>", ms);
    if (r.failed())
        return r;
    out.entries.clear();
    out.token.clear();
    out.complete = true;
    std::string self = pathOf(collection);
    for (const agdDavResponse& resp : ms.responses) {
        if (pathOf(resp.href) == self ||
            resp.prop(agdDavProp::resourceType).find(agdDavProp::collectionKind) != std::string::npos)
            continue;
        out.entries.push_back({resp.href, resp.prop(agdDavProp::etag), false, ""});
    }
    return agdResult::success();
}

// Asks for changes since `token` with the sync-collection REPORT. An empty token asks for
// everything, which yields a complete list. A non-empty token yields a delta, in which 404
// responses appear as entries marked true for removal.
agdResult agdDavClient::changes(const std::string& collection, const std::string& token,
                                agdDavChanges& out)
{
    out = agdDavChanges();
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" + xmlEscaped(token) +
                       "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/>"
                       "</d:prop></d:sync-collection>";
    Reply reply;
    agdResult r = request("REPORT", collection, body,
                          {"Depth: 0", "Content-Type: application/xml; charset=utf-8"}, reply);
    if (r.failed())
        return r;
    if (reply.status == 207) {
        agdDavMultistatus ms;
        if (ms.parse(reply.body) && !ms.syncToken.empty()) {
            out.token = ms.syncToken;
            // Only an answer to an empty token lists the whole collection, so only that answer is
            // marked complete.
            out.complete = token.empty();
            std::string self = pathOf(collection);
            for (const agdDavResponse& resp : ms.responses) {
                // A first report lists what there is; some servers name what went, too.
                if (pathOf(resp.href) == self || (out.complete && resp.status == 404))
                    continue;
                out.entries.push_back(
                    {resp.href, resp.prop(agdDavProp::etag), resp.status == 404, ""});
            }
            return agdResult::success();
        }
    }
    // A forgotten token (403/409 with valid-sync-token) or no such report (400, 403, 405,
    // 501, or no token in the answer): every member's ETag, and the caller compares.
    if (reply.status == 207 || reply.status == 400 || reply.status == 403 ||
        reply.status == 405 || reply.status == 409 || reply.status == 501) {
        r = listing(collection, out);
        return r;
    }
    return refusal(reply);
}

// hrefs are sent in batches, 1,000 for calendars and 200 for address books. Responses without
// calendar or address data, such as a 404 inside the multistatus, are skipped, so `out` can be
// shorter than `hrefs` and has to be matched by the href the server returned.
agdResult agdDavClient::fetch(const std::string& collection, const std::vector<std::string>& hrefs,
                              bool calendar, std::vector<agdDavEntry>& out)
{
    out.clear();
    const char* report = calendar ? "c:calendar-multiget" : "a:addressbook-multiget";
    const char* data = calendar ? "<c:calendar-data/>" : "<a:address-data/>";
    const size_t batch = calendar ? fetchBatchOfEvents : fetchBatch;
    for (size_t first = 0; first < hrefs.size(); first += batch) {
        std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><" + std::string(report) +
                           " xmlns:d=\"DAV:\" xmlns:c=\"" + calDav + "\" xmlns:a=\"" + cardDav +
                           "\"><d:prop><d:getetag/>" + data + "</d:prop>";
        for (size_t i = first; i < hrefs.size() && i < first + batch; ++i)
            body += "<d:href>" + xmlEscaped(hrefs[i]) + "</d:href>";
        body += "</" + std::string(report) + ">";
        Reply reply;
        agdResult r = request("REPORT", collection, body,
                              {"Depth: 1", "Content-Type: application/xml; charset=utf-8"}, reply);
        if (r.failed())
            return r;
        if (reply.status != 207)
            return refusal(reply);
        agdDavMultistatus ms;
        if (!ms.parse(reply.body))
            return agdResult::failure(wxString::FromUTF8("Der Server ") + fromUtf8(host) +
                                      wxString::FromUTF8(" hat eine unlesbare Antwort geschickt."));
        for (agdDavResponse& resp : ms.responses) {
            // The data text is moved out of the parsed response rather than copied. The entry's
            // third value is always false here.
            const auto data = resp.props.find(calendar ? agdDavProp::calendarData : agdDavProp::addressData);
            if (data == resp.props.end())
                continue;
            out.push_back({std::move(resp.href), resp.prop(agdDavProp::etag), false, std::move(data->second)});
        }
    }
    return agdResult::success();
}

// Removes the "sha256//" prefix, decodes the base64 and prints the first 32 bytes as
// colon-separated hex, e.g. "AB:01:...". A 44-character key decodes to 33 bytes, because
// EVP_DecodeBlock counts padding as zero bytes, so the check against 32 passes. Anything shorter
// is shown as it was given.
wxString agdDavKeyText(const std::string& key)
{
    std::string b64 = key.rfind("sha256//", 0) == 0 ? key.substr(8) : key;
    unsigned char raw[64];
    int n = EVP_DecodeBlock(raw, (const unsigned char*)b64.data(), (int)b64.size());
    if (n < 32)
        return wxString::FromUTF8(key.c_str());
    wxString text;
    for (int i = 0; i < 32; ++i)
        text += wxString::Format(i ? ":%02X" : "%02X", raw[i]);
    return text;
}
