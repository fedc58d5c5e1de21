#include "sync/data/sync_engine.h"

#include "sync/data/dav_client.h"
#include "sync/data/sync_conflict.h"
#include "sync/data/sync_side.h"

#include <algorithm>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace {

// The path of an href with %XX decoded: the server may spell the same name either way.
std::string keyOf(const std::string& href)
{
    std::string path = href;
    size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        size_t slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && isxdigit((unsigned char)path[i + 1]) &&
            isxdigit((unsigned char)path[i + 2])) {
            out += (char)std::stoi(path.substr(i + 1, 2), nullptr, 16);
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

// A failure of one record (the server will not take it) rather than of the whole sync.
bool recordRefused(long status)
{
    return status == 400 || status == 409 || status == 413 || status == 415 || status == 422;
}

wxString fromUtf8(const std::string& s)
{
    return wxString::FromUTF8(s.data(), s.size());
}

// Logical lines of an iCalendar or vCard text: a line that begins with a blank continues
// the one before.
struct Line
{
    size_t begin, end;   // the whole logical line with its continuations and line break
    std::string text;    // unfolded, without the line break
};

std::vector<Line> linesOf(const std::string& t)
{
    std::vector<Line> out;
    size_t at = 0;
    while (at < t.size()) {
        size_t end = t.find('\n', at);
        end = end == std::string::npos ? t.size() : end + 1;
        std::string piece = t.substr(at, end - at);
        while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r'))
            piece.pop_back();
        if (!out.empty() && !piece.empty() && (piece[0] == ' ' || piece[0] == '\t')) {
            out.back().text += piece.substr(1);
            out.back().end = end;
        } else {
            out.push_back({at, end, piece});
        }
        at = end;
    }
    return out;
}

bool isUidLine(const std::string& line)
{
    return line.size() > 4 && (line.compare(0, 4, "UID:") == 0 || line.compare(0, 4, "uid:") == 0 ||
                               line.compare(0, 4, "UID;") == 0);
}

} // namespace

struct agdSyncEngine::Server
{
    std::string href, etag, body;
};

wxString agdSyncReport::summary(const wxString& one, const wxString& many) const
{
    wxString out;
    auto add = [&](int n, const wxString& what) {
        if (n == 0)
            return;
        if (!out.empty())
            out += ", ";
        out += wxString::Format("%d ", n) + (out.empty() ? (n == 1 ? one : many) + " " : "") + what;
    };
    add(fetched, "geholt");
    add(sent, "gesendet");
    add(deletedHere, wxString::FromUTF8("hier gelöscht"));
    add(deletedThere, wxString::FromUTF8("auf dem Server gelöscht"));
    if (!conflicts.empty())
        add((int)conflicts.size(), wxString::FromUTF8(conflicts.size() == 1 ? "Konflikt (beide Fassungen behalten)"
                                                                           : "Konflikte (beide Fassungen behalten)"));
    if (!refused.empty())
        add((int)refused.size(), wxString::FromUTF8("nicht übernommen"));
    return out.empty() ? wxString::FromUTF8("nichts geändert") : out;
}

agdSyncEngine::agdSyncEngine(agdDavClient& d, const std::string& c, agdSyncSide& s,
                             const wxString& file)
    : dav(d), collection(c), side(s), stateFile(file)
{
    if (!collection.empty() && collection.back() != '/')
        collection += '/';
}

std::string agdSyncEngine::uidOf(const std::string& text)
{
    // Called for every record of a sync: only the UID line is copied and unfolded.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.size() - at > 4 && (text.compare(at, 4, "UID:") == 0 || text.compare(at, 4, "uid:") == 0 ||
                                     text.compare(at, 4, "UID;") == 0)) {
            std::string line;
            for (size_t from = at, to = end;;) {
                size_t stop = to;
                while (stop > from && (text[stop - 1] == '\n' || text[stop - 1] == '\r'))
                    --stop;
                line.append(text, from, stop - from);
                if (to >= text.size() || (text[to] != ' ' && text[to] != '\t'))
                    break;
                from = to + 1;
                to = text.find('\n', from);
                to = to == std::string::npos ? text.size() : to + 1;
            }
            if (line.size() > 4) {
                std::string uid = line.substr(line.find(':') + 1);
                while (!uid.empty() && (uid.back() == ' ' || uid.back() == '\t'))
                    uid.pop_back();
                return uid;
            }
        }
        at = end;
    }
    return "";
}

std::string agdSyncEngine::withUid(const std::string& text, const std::string& uid)
{
    for (const Line& l : linesOf(text))
        if (isUidLine(l.text))
            return text.substr(0, l.begin) + "UID:" + uid + "\r\n" + text.substr(l.end);
    return text;
}

std::string agdSyncEngine::hrefFor(const std::string& uid) const
{
    static const char* hex = "0123456789ABCDEF";
    std::string name;
    for (unsigned char c : uid) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.')
            name += (char)c;
        else {
            name += '%';
            name += hex[c >> 4];
            name += hex[c & 15];
        }
    }
    return keyOf(collection) + name + (side.calendar() ? ".ics" : ".vcf");
}

std::string agdSyncEngine::newUid(const std::string& uid) const
{
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string s = uid + "-";
    for (int i = 0; i < 8; ++i)
        s += hex[rd() % 16];
    return s;
}

agdResult agdSyncEngine::upload(const std::string& uid, const std::string& text,
                                const std::string& href, const std::string& ifMatch,
                                agdSyncReport& report)
{
    std::string etag;
    agdResult r = dav.put(href, text,
                          side.calendar() ? "text/calendar; charset=utf-8" : "text/vcard; charset=utf-8",
                          ifMatch, etag);
    if (r.done()) {
        state.entries[uid] = {href, etag, agdSyncState::digestOf(text)};
        ++report.sent;
        return r;
    }
    if (dav.lastStatus() == 412)
        return agdResult::refusedQuietly();   // changed there meanwhile: the next sync merges it
    if (recordRefused(dav.lastStatus())) {
        report.refused.push_back(fromUtf8(uid) + ": " + r.reason());
        return agdResult::refusedQuietly();
    }
    return r;
}

agdResult agdSyncEngine::run(agdSyncReport& report)
{
    report = agdSyncReport();
    put.clear();
    drop.clear();
    // The records' lines of the state (one per record) are read only when the sync needs them.
    agdResult r = state.load(stateFile, true);
    if (r.failed())
        return r;
    bool whole = false;
    auto loadWhole = [&] {
        if (whole)
            return agdResult::success();
        whole = true;
        return state.load(stateFile);
    };
    if (state.collection != collection) {
        // Another collection than last time: its records are matched by content afresh.
        state = agdSyncState();
        state.collection = collection;
        whole = true;
    }
    agdDavChanges changes;
    r = dav.changes(collection, state.token, changes);
    if (r.failed())
        return r;
    // Nothing changed there since the token but what this program wrote itself, and the
    // local file is as the last sync left it: nothing to read, nothing to send.
    auto ownWritesOnly = [&] {
        if (changes.complete)
            return false;
        if (changes.entries.empty())
            return true;
        std::unordered_map<std::string, const std::string*> etagAt;
        for (const auto& e : state.entries)
            etagAt[keyOf(e.second.href)] = &e.second.etag;
        for (const agdDavEntry& e : changes.entries) {
            const auto known = etagAt.find(keyOf(e.href));
            if (e.gone || e.etag.empty() || known == etagAt.end() || *known->second != e.etag)
                return false;
        }
        return true;
    };
    if (state.conflicts.empty() && !state.version.empty() && !changes.complete && state.version == side.version()) {
        if (!changes.entries.empty() && (r = loadWhole()).failed())
            return r;
        if (ownWritesOnly()) {
            if (changes.token == state.token)
                return agdResult::success();
            if ((r = loadWhole()).failed())
                return r;
            state.token = changes.token;
            return state.save(stateFile);
        }
    }
    if ((r = loadWhole()).failed())
        return r;
    std::map<std::string, std::string> local;
    r = side.records(local);
    if (r.failed())
        return r;

    std::unordered_map<std::string, std::string> uidAt;   // href key -> UID
    uidAt.reserve(state.entries.size());
    for (const auto& e : state.entries)
        uidAt[keyOf(e.second.href)] = e.first;
    std::unordered_set<std::string> goneThere;
    std::vector<std::string> wanted;
    if (changes.complete && !state.entries.empty()) {
        std::unordered_set<std::string> present;
        present.reserve(changes.entries.size());
        for (const agdDavEntry& e : changes.entries)
            if (!e.gone)
                present.insert(keyOf(e.href));
        for (const auto& e : state.entries)
            if (!present.count(keyOf(e.second.href)))
                goneThere.insert(e.first);
    }
    for (const agdDavEntry& e : changes.entries) {
        auto known = uidAt.find(keyOf(e.href));
        if (e.gone) {
            if (known != uidAt.end())
                goneThere.insert(known->second);
            continue;
        }
        if (known != uidAt.end() && !e.etag.empty() && state.entries[known->second].etag == e.etag)
            continue;   // the version this program wrote or took last time
        wanted.push_back(e.href);
    }
    std::vector<agdDavEntry> bodies;
    r = dav.fetch(collection, wanted, side.calendar(), bodies);
    if (r.failed())
        return r;
    // The server's records by UID, sorted once and walked beside the sorted UIDs below.
    std::vector<std::pair<std::string, Server>> there;
    there.reserve(bodies.size());
    for (agdDavEntry& b : bodies) {
        auto known = uidAt.find(keyOf(b.href));
        std::string uid = known != uidAt.end() ? known->second : uidOf(b.body);
        if (uid.empty()) {
            report.refused.push_back(fromUtf8(b.href) + wxString::FromUTF8(": ohne UID"));
            continue;
        }
        there.push_back({std::move(uid), {std::move(b.href), std::move(b.etag), std::move(b.body)}});
    }
    bodies.clear();
    std::stable_sort(there.begin(), there.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // What the local file takes; noted in the state only once the file took it. The records
    // come by UID in order: each is added at the end of the tables. The server's text is
    // used last here and is moved, not copied.
    std::vector<std::pair<std::string, agdSyncEntry>> taken;
    auto take = [&](const std::string& uid, Server& s) {
        wxString why;
        std::string stored = side.stored(s.body, why);
        if (stored.empty()) {
            report.refused.push_back(fromUtf8(uid) + ": " + why);
            return false;
        }
        put.insert_or_assign(put.empty() || put.rbegin()->first < uid ? put.end() : put.lower_bound(uid), uid,
                             std::move(s.body));
        taken.push_back({uid, {std::move(s.href), std::move(s.etag), agdSyncState::digestOf(stored)}});
        ++report.fetched;
        return true;
    };
    auto sameAsHere = [&](const Server& s, const std::string& here) {
        // Texts alike but for their stamps hold the same record: neither is read nor rebuilt.
        const std::string digest = agdSyncState::digestOf(here);
        if (agdSyncState::digestOf(s.body) == digest)
            return true;
        wxString why;
        std::string stored = side.stored(s.body, why);
        return !stored.empty() && agdSyncState::digestOf(stored) == digest;
    };
    // Both sides changed the record: the server's version keeps the UID, the local one
    // goes on as a copy under a new UID, here and on the server.
    auto conflict = [&](const std::string& uid, const std::string& here, Server& s) {
        if (!take(uid, s))
            return agdResult::refusedQuietly();
        std::string copy = newUid(uid);
        std::string text = withUid(here, copy);
        put[copy] = text;
        wxString why;
        std::string stored = side.stored(text, why);
        agdResult u = upload(copy, text, hrefFor(copy), "", report);
        if (state.entries.count(copy))
            state.entries[copy].digest = agdSyncState::digestOf(stored.empty() ? text : stored);
        report.conflicts.push_back({uid, copy});
        return u;
    };

    std::vector<std::string> uids;
    uids.reserve(local.size() + state.entries.size() + there.size());
    for (const auto& e : local)
        uids.push_back(e.first);
    for (const auto& e : state.entries)
        uids.push_back(e.first);
    for (const auto& e : there)
        uids.push_back(e.first);
    std::sort(uids.begin(), uids.end());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    agdResult fatal = agdResult::success();
    auto here = local.begin();
    auto s = there.begin();
    for (const std::string& uid : uids) {
        auto known = state.entries.find(uid);
        while (here != local.end() && here->first < uid)
            ++here;
        // Of one UID sent twice, the last counts.
        while (s != there.end() && (s->first < uid || (s + 1 != there.end() && (s + 1)->first == uid)))
            ++s;
        bool isHere = here != local.end() && here->first == uid;
        bool changedThere = s != there.end() && s->first == uid;
        agdResult step = agdResult::success();
        if (known == state.entries.end()) {
            if (isHere && changedThere) {
                if (sameAsHere(s->second, here->second))
                    state.entries[uid] = {s->second.href, s->second.etag,
                                          agdSyncState::digestOf(here->second)};
                else
                    step = conflict(uid, here->second, s->second);
            } else if (isHere) {
                std::string href = hrefFor(uid);
                step = upload(uid, here->second, href, "", report);
                if (step.quiet() && dav.lastStatus() == 412) {
                    // Already there (a sync cut off before it noted it): the same record or a conflict.
                    Server got{href, "", ""};
                    step = dav.get(href, got.body, got.etag);
                    if (step.done() && sameAsHere(got, here->second))
                        state.entries[uid] = {href, got.etag, agdSyncState::digestOf(here->second)};
                    else if (step.done())
                        step = conflict(uid, here->second, got);
                }
            } else if (changedThere) {
                take(uid, s->second);
            }
        } else if (!isHere) {
            if (changedThere)
                take(uid, s->second);   // a change there outweighs the deletion here
            else if (goneThere.count(uid))
                state.entries.erase(known);
            else {
                step = dav.remove(known->second.href, known->second.etag);
                if (step.done()) {
                    state.entries.erase(known);
                    ++report.deletedThere;
                } else if (dav.lastStatus() == 412) {
                    step = agdResult::refusedQuietly();   // changed there meanwhile: comes back next time
                }
            }
        } else {
            bool changedHere = agdSyncState::digestOf(here->second) != known->second.digest;
            if (changedThere) {
                if (!changedHere || sameAsHere(s->second, here->second))
                    take(uid, s->second);
                else
                    step = conflict(uid, here->second, s->second);
            } else if (goneThere.count(uid)) {
                if (changedHere)
                    step = upload(uid, here->second, known->second.href, "", report);
                else {
                    drop.push_back(uid);   // its state goes once the file lost it
                    ++report.deletedHere;
                }
            } else if (changedHere) {
                step = upload(uid, here->second, known->second.href, known->second.etag, report);
            }
        }
        if (step.failed()) {
            fatal = step;
            break;
        }
    }

    if (fatal.failed()) {
        // What went to the server is noted; the local file stays as it was, the token too.
        agdResult saved = state.save(stateFile);
        (void)saved;
        return fatal;
    }
    if (!put.empty() || !drop.empty()) {
        r = side.apply(put, drop);
        if (r.failed()) {
            agdResult saved = state.save(stateFile);
            (void)saved;
            return r;
        }
    }
    for (auto& t : taken)
        state.entries.insert_or_assign(state.entries.empty() || state.entries.rbegin()->first < t.first
                                           ? state.entries.end()
                                           : state.entries.lower_bound(t.first),
                                       t.first, std::move(t.second));
    for (const std::string& uid : drop)
        state.entries.erase(uid);
    state.token = changes.token;
    // The conflicts the user has not settled stay noted until the user settles them (or
    // one of the two versions goes); each sync reports them again.
    if (!state.conflicts.empty()) {
        std::map<std::string, std::string> now = std::move(local);
        for (const auto& p : put)
            now[p.first];
        for (const std::string& uid : drop)
            now.erase(uid);
        std::vector<std::pair<std::string, std::string>> standing;
        for (const auto& c : state.conflicts)
            if (agdSyncConflict::copyIn(now, c) != now.end())
                standing.push_back(c);
        state.conflicts = standing;
    }
    for (const auto& c : report.conflicts)
        state.conflicts.push_back(c);
    report.conflicts = state.conflicts;
    state.version = side.version();
    return state.save(stateFile);
}
