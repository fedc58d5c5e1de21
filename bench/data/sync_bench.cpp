// The sync of the appointment file with a calendar of 100,000 events, against floors measured
// in the same run:
//   a sync with nothing changed      against one PROPFIND of the collection (every ETag)
//   the first sync into an empty     against downloading the collection in one GET and
//   data directory                   writing the appointment file it makes once (with fsync)
// Each against Debian's Radicale and against a server of prepared answers on loopback, which
// shows the client's own cost where Radicale's dominates.
// Radicale's storage is filled directly (one file per event) and kept beside this program for
// the next run of the same size: Radicale's first listing of a collection reads and indexes
// every item, which takes minutes at 100,000 (timed and printed, not part of any figure).
//   ZK_SYNC_BENCH_N            events (default 100,000)
//   ZK_SYNC_BENCH_RADICALE_N   events on Radicale (default: as many)
//   ZK_SYNC_BENCH_NO_RADICALE  only the server of prepared answers
//   ZK_SYNC_BENCH_RUNS         repetitions of each figure (default 5, Radicale 2)
#include "support/best_run_reporter.h"
#include "support/canned_server.h"
#include "support/radicale_server.h"
#include "support/read_floor.h"
#include "support/appointment_generator.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_uids.h"
#include "base/uid_map.h"
#include "sync/data/appointment_sync_side.h"
#include "sync/data/dav_client.h"
#include "sync/data/sync_engine.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <unordered_map>

namespace {

// The user and the calendar name make up the collection path "/anna/kalender/". The prepared
// server uses the same names for its hrefs and Radicale uses them for its storage folder, so every
// request goes to the same path on both servers.
const char* const user = "anna";
const char* const calendarName = "kalender";

// name is a file name ending in ".ics", and text is the event's calendar text. Every Item built
// here leaves etag empty; PreparedCalendar makes its own ETags from each item's position instead.
struct Item
{
    std::string name, etag, text;
};

// The path has both slashes. Callers drop the leading one with substr(1) before appending it to a
// server's base URL.
std::string collectionPath()
{
    return std::string("/") + user + "/" + calendarName + "/";
}

// The loop repeats short writes until every byte is out, and any write returning zero or less
// aborts the run. The fsync puts the flush to disk into the floor, so the floor pays the same cost
// as a saved appointment file.
void writeFlushed(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0)
            std::abort();
        done += (size_t)w;
    }
    ::fsync(fd);
    ::close(fd);
}

// This write has no flush because filling Radicale's storage is timed but is not part of any
// figure. Failing to open, a short write or a failing close aborts.
void writePlain(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        std::abort();
}

// This is where the appointment file lives inside a data directory. Office creates the same
// Termine/Meine directories.
std::string csvOf(const std::string& dir)
{
    return dir + "/Termine/Meine/Termine.csv";
}

// Every event of a generated appointment file as the sync sends it, one text per event.
std::vector<Item> generatedItems(const std::string& dir, int n)
{
    // The generated file is read back through the sync side, so each text is exactly what the sync
    // would upload. Failing to read the records aborts.
    zkGenerateAppointments(n, csvOf(dir));
    agdTFile file(wxString::FromUTF8(dir));
    agdTSyncSide side(&file);
    std::map<std::string, std::string> records;
    if (!side.records(records).done())
        std::abort();
    std::vector<Item> out;
    // Each record key becomes a file name by adding ".ics". Because records is a std::map, the
    // items come out sorted by key.
    for (auto& r : records)
        out.push_back({r.first + ".ics", "", std::move(r.second)});
    return out;
}

// The items of a filled storage folder.
std::vector<Item> storedItems(const std::string& folder)
{
    // Only names longer than four characters that end in ".ics" are taken, which skips ".", ".."
    // and ".Radicale.props". If the folder is missing, the list comes back empty; main then sees a
    // count mismatch and aborts.
    std::vector<Item> out;
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return out;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ics") == 0)
            out.push_back({name, "", zkReadAll(folder + "/" + name)});
    }
    ::closedir(d);
    return out;
}

// Radicale's storage filled with the events, or taken as an earlier run left it.
std::vector<Item> filledStorage(ZkRadicale& radicale, const std::string& root, int n, double& fillMs)
{
    const std::string folder = radicale.storage() + "/collection-root/" + user + "/" + calendarName;
    // The marker is written only after every item is in place. Its presence means an earlier run
    // finished filling this storage. An interrupted fill leaves no marker, so the next run wipes
    // the storage and fills it again.
    const std::string marker = radicale.storage() + "/gefuellt";
    const auto t0 = std::chrono::steady_clock::now();
    if (::access(marker.c_str(), F_OK) == 0) {
        // A negative fill time tells main to print "taken from the last run" instead of a
        // duration.
        fillMs = -1;
        return storedItems(folder);
    }
    std::system(("rm -rf '" + radicale.storage() + "' && mkdir -p '" + folder + "'").c_str());
    // The events are generated in their own source directory, apart from the prepared server's
    // "quelle".
    std::vector<Item> items = generatedItems(root + "/quelle-radicale", n);
    // The props file declares the folder a calendar collection of VEVENTs, so Radicale serves the
    // .ics files beside it as events.
    writePlain(folder + "/.Radicale.props",
               "{\"C:supported-calendar-component-set\": \"VEVENT\", \"D:displayname\": \"Kalender\", "
               "\"tag\": \"VCALENDAR\"}");
    for (const Item& i : items)
        writePlain(folder + "/" + i.name, i.text);
    writePlain(marker, "");
    fillMs = zkMsSince(t0);
    return items;
}

// This is the libcurl write callback. It returns the full byte count it was handed; returning less
// would make libcurl fail the transfer.
size_t onBody(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// One plain request as a command-line tool sends it; the answer's body.
std::string plainRequest(const std::string& url, const char* method, const std::string& body, long& status)
{
    // Each call uses a fresh easy handle, so each floor pays for its own connection, as a single
    // command-line request would. A non-empty body is sent with "Depth: 1" and an XML content
    // type, which is how the PROPFIND reaches the collection's members. An empty body sends no
    // extra headers. A failing transfer aborts, and the caller checks the status.
    CURL* c = curl_easy_init();
    std::string out;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(c, CURLOPT_USERNAME, user);
    curl_easy_setopt(c, CURLOPT_PASSWORD, ZkRadicale::password);
    curl_slist* headers = nullptr;
    if (!body.empty()) {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)body.size());
        headers = curl_slist_append(headers, "Depth: 1");
        headers = curl_slist_append(headers, "Content-Type: application/xml; charset=utf-8");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &out);
    if (curl_easy_perform(c) != CURLE_OK)
        std::abort();
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    return out;
}

// Asking only for getetag is the least a client can fetch to see that no member changed. Any
// status other than 207 aborts.
std::string propfind(const std::string& base)
{
    long status = 0;
    const std::string out = plainRequest(base + collectionPath().substr(1), "PROPFIND",
                                         "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\">"
                                         "<d:prop><d:getetag/></d:prop></d:propfind>",
                                         status);
    if (status != 207)
        std::abort();
    return out;
}

// Any status other than 200 aborts, so a floor is never timed on an error answer.
std::string download(const std::string& base)
{
    long status = 0;
    const std::string out = plainRequest(base + collectionPath().substr(1), "GET", "", status);
    if (status != 200)
        std::abort();
    return out;
}

// &, < and > are escaped so the text fits inside calendar-data. \r is written as &#13; because an
// XML parser would otherwise normalise CRLF to LF in the text. For example, "A&B\r\n" becomes
// "A&amp;B&#13;\n".
std::string xmlEscaped(const std::string& s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '\r')
            out += "&#13;";
        else
            out += c;
    }
    return out;
}

// Answers as a CalDAV server answers the sync's requests, from answers prepared once: the
// listing, the sync report (everything for no token, nothing for the token it handed out),
// the multiget of any items, and the whole calendar for a GET.
class PreparedCalendar
{
public:
    // Every answer is built once here, so each request only copies strings. Item i gets the ETag
    // "\"v" followed by i and a closing quote; the first item's is "\"v0\"". answerOf maps each
    // href to its full multiget response, including the escaped calendar data.
    explicit PreparedCalendar(const std::vector<Item>& items)
    {
        const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:multistatus xmlns:d=\"DAV:\" "
                                 "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">";
        listing = head;
        std::string members;
        whole = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zeitkontor//Bench//DE\r\n";
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string href = collectionPath() + items[i].name;
            const std::string etag = "\"v" + std::to_string(i) + "\"";
            const std::string stat = "<d:propstat><d:prop><d:getetag>" + etag +
                                     "</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>";
            members += "<d:response><d:href>" + href + "</d:href>" + stat + "</d:response>";
            answerOf[href] = "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:getetag>" + etag +
                             "</d:getetag><c:calendar-data>" + xmlEscaped(items[i].text) +
                             "</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                             "</d:response>";
            const std::string& t = items[i].text;
            // Each item is a full VCALENDAR. Taking the slice from BEGIN:VEVENT up to
            // END:VCALENDAR drops the item's own header and closing line, so the events join into
            // one calendar for the GET.
            const size_t from = t.find("BEGIN:VEVENT"), to = t.find("END:VCALENDAR");
            whole.append(t, from, to - from);
        }
        whole += "END:VCALENDAR\r\n";
        listing += members + "</d:multistatus>";
        // The first sync report, which sends no token, gets every member. A report that carries
        // the token back gets no members, only the same token, so a repeated sync sees nothing
        // changed.
        everything = head + members + "<d:sync-token>" + token + "</d:sync-token></d:multistatus>";
        unchanged = head + "<d:sync-token>" + token + "</d:sync-token></d:multistatus>";
    }

    std::string operator()(const std::string& request) const
    {
        // Requests are dispatched by method first: GET and PROPFIND answer without looking at the
        // body. Any other request is a sync report if its body mentions sync-collection; otherwise
        // it is treated as a multiget.
        const std::string method = request.substr(0, request.find(' '));
        const size_t start = request.find("\r\n\r\n");
        // The body starts after the blank line that ends the headers. A request without one has an
        // empty body.
        const std::string body = start == std::string::npos ? "" : request.substr(start + 4);
        if (method == "GET")
            return reply("200 OK", "text/calendar; charset=utf-8", whole);
        if (method == "PROPFIND")
            return reply("207 Multi-Status", "application/xml; charset=utf-8", listing);
        if (body.find("sync-collection") != std::string::npos)
            return reply("207 Multi-Status", "application/xml; charset=utf-8",
                         body.find(token) != std::string::npos ? unchanged : everything);
        std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:multistatus xmlns:d=\"DAV:\" "
                          "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">";
        // Each href is taken between "<d:href>" and "</d:href>", skipping the 8 characters of the
        // opening tag, so the next search starts inside the current href. Hrefs not in answerOf
        // are left out of the answer, and a body using another namespace prefix gets an empty
        // multistatus.
        for (size_t at = body.find("<d:href>"); at != std::string::npos; at = body.find("<d:href>", at)) {
            at += 8;
            const size_t end = body.find("</d:href>", at);
            const auto found = answerOf.find(body.substr(at, end - at));
            if (found != answerOf.end())
                out += found->second;
        }
        return reply("207 Multi-Status", "application/xml; charset=utf-8", out + "</d:multistatus>");
    }

private:
    static std::string reply(const char* status, const char* type, const std::string& body)
    {
        // Content-Length comes from the body's size, and "Connection: close" ends each connection
        // after one answer.
        return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // The sync report hands out this token. Any later request body that contains it gets the
    // answer with nothing changed.
    const std::string token = "http://zeitkontor.invalid/sync/1";
    std::string listing, everything, unchanged, whole;
    std::unordered_map<std::string, std::string> answerOf;
};

// One data directory syncing with a server's calendar.
struct Office
{
    Office(const std::string& dir, const std::string& url) : dir(dir), file(wxString::FromUTF8(dir)), side(&file)
    {
        // The Termine/Meine directories are created here so the first sync can write the
        // appointment file.
        wxFileName::Mkdir(wxString::FromUTF8(dir + "/Termine/Meine"), 0777, wxPATH_MKDIR_FULL);
        account.url = url;
        account.user = user;
        account.password = ZkRadicale::password;
        account.timeoutSeconds = 600;
    }
    agdSyncReport sync()
    {
        // The client and the engine are built anew for every sync. The engine's state lives in
        // Abgleich.csv in the data directory, so a second call on the same Office continues from
        // the first. A sync that does not finish aborts the run.
        agdDavClient dav(account);
        agdSyncEngine engine(dav, collectionPath(), side, wxString::FromUTF8(dir + "/Abgleich.csv"));
        agdSyncReport report;
        if (!engine.run(report).done())
            std::abort();
        return report;
    }
    // Back to a data directory that never synced.
    void forget()
    {
        // This removes the appointment file, the UID map beside it and Abgleich.csv. The result of
        // unlink is ignored, so files that are already gone do no harm.
        for (const std::string& f : {csvOf(dir), std::string(agdUidMap::fileBeside(wxString::FromUTF8(csvOf(dir))).utf8_str()),
                                     dir + "/Abgleich.csv"})
            ::unlink(f.c_str());
    }

    std::string dir;
    agdTFile file;
    // side keeps a pointer to file, so file must stay declared before side for the constructor to
    // hand it a built object.
    agdTSyncSide side;
    agdDavAccount account;
};

void timed(benchmark::State& state, const std::function<void()>& setUp, const std::function<void()>& work)
{
    // setUp runs with the clock paused, so only work counts toward the time. A null setUp is
    // skipped.
    for (auto _ : state) {
        state.PauseTiming();
        if (setUp)
            setUp();
        state.ResumeTiming();
        work();
    }
}

void bestOf(benchmark::internal::Benchmark* b, int runs)
{
    zkBestOfFive(b);
    // ZK_SYNC_BENCH_RUNS, when set, replaces the caller's count for every server. With one
    // iteration per repetition, each repetition times exactly one call of work.
    if (std::getenv("ZK_SYNC_BENCH_RUNS"))
        runs = std::atoi(std::getenv("ZK_SYNC_BENCH_RUNS"));
    b->Repetitions(runs)->Iterations(1);
}

// The four figures of one server; `runs` repetitions of each (Radicale is slow at this size).
void registerServer(const std::string& name, const std::string& url, const std::string& root, int n, int runs)
{
    // The "-erst" office is reset before each timed run, so every firstSync starts empty. The
    // "-fertig" office is synced once here, before registering, so nothingChanged always times a
    // repeat sync.
    auto first = std::make_shared<Office>(root + "/" + name + "-erst", url);
    auto synced = std::make_shared<Office>(root + "/" + name + "-fertig", url);
    const agdSyncReport made = synced->sync();
    // A short first sync here is only reported on stderr, while firstSync aborts on the same
    // mismatch.
    if (made.fetched != n)
        std::fprintf(stderr, "%s: the first sync fetched %d of %d events\n", name.c_str(), made.fetched, n);
    // The floor rewrites exactly the bytes this first sync wrote, so both sides of the ratio write
    // the same amount.
    const std::string written = zkReadAll(csvOf(synced->dir));
    bestOf(benchmark::RegisterBenchmark((name + "/floorPropfind").c_str(), [url](benchmark::State& s) {
        timed(s, nullptr, [&] { benchmark::DoNotOptimize(propfind(url)); });
    }), runs);
    bestOf(benchmark::RegisterBenchmark((name + "/nothingChanged").c_str(), [synced](benchmark::State& s) {
        timed(s, nullptr, [&] {
            const agdSyncReport r = synced->sync();
            // Any fetched, sent or deleted event aborts the run, so the figure only ever times a
            // sync that changed nothing.
            if (r.fetched + r.sent + r.deletedHere + r.deletedThere != 0)
                std::abort();
        });
    }), runs);
    bestOf(benchmark::RegisterBenchmark((name + "/floorDownloadRewrite").c_str(), [url, root, written](benchmark::State& s) {
        timed(s, nullptr, [&] {
            benchmark::DoNotOptimize(download(url));
            writeFlushed(root + "/floor.csv", written);
        });
    }), runs);
    bestOf(benchmark::RegisterBenchmark((name + "/firstSync").c_str(), [first, n](benchmark::State& s) {
        timed(s, [&] { first->forget(); }, [&] {
            if (first->sync().fetched != n)
                std::abort();
        });
    }), runs);
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // atoi turns a value that is not a number into 0.
    const int n = std::getenv("ZK_SYNC_BENCH_N") ? std::atoi(std::getenv("ZK_SYNC_BENCH_N")) : 100000;
    const bool withRadicale = !std::getenv("ZK_SYNC_BENCH_NO_RADICALE");
    const int radicaleN =
        std::getenv("ZK_SYNC_BENCH_RADICALE_N") ? std::atoi(std::getenv("ZK_SYNC_BENCH_RADICALE_N")) : n;
    char tmpl[] = "/tmp/zk-sync-bench-XXXXXX";
    const std::string root = ::mkdtemp(tmpl);
    char self[4096] = {0};
    // The executable's directory is found through /proc/self/exe. If readlink fails, the path is
    // empty.
    const ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string beside = std::string(self, len > 0 ? (size_t)len : 0);

    std::unique_ptr<ZkCannedServer> prepared = std::make_unique<ZkCannedServer>(
        std::function<std::string(const std::string&)>(PreparedCalendar(generatedItems(root + "/quelle", n))));
    registerServer("prepared", prepared->url(), root, n, 5);

    // The storage sits beside the program under a name ending in the event count, so runs of
    // different sizes keep separate storages.
    ZkRadicale radicale(beside.substr(0, beside.rfind('/')) + "/sync_bench-radicale-" + std::to_string(radicaleN));
    double fillMs = 0, warmMs = 0;
    if (withRadicale) {
        // Aborting on a count mismatch catches both a reused storage of another size and a folder
        // that cannot be read.
        if ((int)filledStorage(radicale, root, radicaleN, fillMs).size() != radicaleN)
            std::abort();
        if (!radicale.start()) {
            std::fprintf(stderr, "%s\n", radicale.why().c_str());
            return 1;
        }
        const auto t0 = std::chrono::steady_clock::now();
        propfind(radicale.url());   // Radicale reads and indexes every item the first time
        warmMs = zkMsSince(t0);
        registerServer("radicale", radicale.url(), root, radicaleN, 2);
    }

    ZkBestRuns reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A figure that never ran reads as 0.
    auto ms = [&](const std::string& name) {
        auto it = reporter.ms.find(name);
        return it == reporter.ms.end() ? 0.0 : it->second;
    };
    if (withRadicale && fillMs >= 0)
        std::printf("\nRadicale's storage filled with %d events in %.1f s", radicaleN, fillMs / 1000);
    else if (withRadicale)
        std::printf("\nRadicale's storage of %d events taken from the last run", radicaleN);
    if (withRadicale)
        std::printf("; its first listing took %.1f s.\n", warmMs / 1000);
    std::printf("\n| server | operation | ms | floor | floor ms | ratio |\n|---|---|---|---|---|---|\n");
    // A server whose nothingChanged figure is 0 was never registered, for example Radicale when it
    // is switched off, and gets no rows. A ratio of 120 ms against 40 ms is printed as 3.00.
    for (const char* server : {"prepared", "radicale"}) {
        const std::string s = server;
        const int size = s == "radicale" ? radicaleN : n;
        if (ms(s + "/nothingChanged") == 0)
            continue;
        std::printf("| %s | sync, nothing changed (%d events) | %.0f | one PROPFIND | %.0f | %.2f |\n",
                    server, size, ms(s + "/nothingChanged"), ms(s + "/floorPropfind"),
                    ms(s + "/nothingChanged") / ms(s + "/floorPropfind"));
        std::printf("| %s | first sync of %d events | %.0f | GET + one rewrite | %.0f | %.2f |\n", server, size,
                    ms(s + "/firstSync"), ms(s + "/floorDownloadRewrite"),
                    ms(s + "/firstSync") / ms(s + "/floorDownloadRewrite"));
    }
    prepared.reset();
    radicale.stop();
    std::string cmd = "rm -rf '" + root + "'";
    // The exit status reports whether removing the temporary directory worked.
    return std::system(cmd.c_str()) == 0 ? 0 : 1;
}
