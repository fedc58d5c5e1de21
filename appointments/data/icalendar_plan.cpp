#include "appointments/data/icalendar_import.h"

#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_merge.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/icalendar_fields.h"
#include "base/uid_map.h"
#include "base/utf8.h"

#include <wx/filename.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

int agdICalImport::count(Kind kind) const
{
    return (int)std::count_if(list.begin(), list.end(), [&](const Item& i) { return i.kind == kind; });
}

namespace {

using agdICalFields::count;

// The appointments of the file at the keys in `wanted`, each as its eleven fields.
agdResult existingAt(agdTFile* file, const std::set<std::string>& wanted,
                     std::map<std::string, std::vector<wxArrayString>>* out)
{
    wxString path;
    if (!file || !file->strPfad(path))
        return agdResult::refusedQuietly();
    agdTDecodedFile buf;
    const int state = buf.load(path);
    if (state == agdTDecodedFile::Unreadable)
        return agdResult::unreadable(path);
    const char sep = ';';
    agdTDecodedFile::Line l;
    while (state == agdTDecodedFile::Loaded && buf.next(l)) {
        l = agdTDecodedFile::trimRight(l);
        size_t kl;
        if (!agdTOrder::keyOf(l.p, l.n, sep, &kl))
            continue;
        const std::string key(l.p, kl);
        if (!wanted.count(key))
            continue;
        wxArrayString f;
        size_t at = kl + 1;
        for (int i = 0; i < count; ++i) {
            if (at > l.n) {
                f.Add(wxString());
                continue;
            }
            const size_t end = agdTDecodedFile::scanField(l.p, at, l.n, sep);
            f.Add(agdTDecodedFile::fieldText(l.p, at, end, sep));
            at = end + 1;
        }
        (*out)[key].push_back(f);
    }
    return agdResult::success();
}

} // namespace

agdResult agdICalImport::plan(agdTFile* file)
{
    wxString path;
    if (!file || !file->strPfad(path))
        return agdResult::refusedQuietly();
    // A UID file that cannot be read only costs the recognition of moved appointments.
    agdUidMap uids(agdUidMap::fileBeside(path));
    (void)uids.load();
    std::set<std::string> wanted;
    for (const Item& i : list) {
        wanted.insert(i.key);
        const std::string held = i.uid.empty() ? std::string() : uids.keyOf(i.uid);
        if (!held.empty())
            wanted.insert(held);
    }
    std::map<std::string, std::vector<wxArrayString>> there;
    const agdResult read = existingAt(file, wanted, &there);
    if (read.failed())
        return read;
    for (Item& i : list) {
        i.kind = New;
        i.movedFrom.clear();
        i.replaced.Clear();
        const auto at = there.find(i.key);
        i.minuteTaken = at != there.end();
        if (at != there.end()
            && std::any_of(at->second.begin(), at->second.end(),
                           [fields = i.fields()](const wxArrayString& f) { return f == fields; })) {
            i.kind = Same;
            continue;
        }
        const std::string held = i.uid.empty() ? std::string() : uids.keyOf(i.uid);
        const auto moved = held.empty() || held == i.key ? there.end() : there.find(held);
        if (moved != there.end()) {
            i.kind = Replaces;
            i.movedFrom = held;
            i.replaced = moved->second.front();
        } else if (at != there.end()) {
            i.kind = Replaces;
            i.replaced = at->second.front();
        }
    }
    return agdResult::success((int)list.size());
}

agdResult agdICalImport::apply(agdTFile* file, const std::vector<bool>& replace)
{
    uidTrouble.clear();
    wxString path;
    if (!file || !file->strPfad(path))
        return agdResult::refusedQuietly();
    std::set<std::string> drops;
    std::vector<char> chosen(list.size(), 0);
    size_t n = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        const Item& i = list[k];
        if (i.kind != Replaces)
            continue;
        if (n < replace.size() && replace[n]) {
            chosen[k] = 1;
            if (!i.movedFrom.empty())
                drops.insert(i.movedFrom);
            // Its minute is taken: what is there goes (what the file already held of the
            // import is written again below).
            if (i.minuteTaken)
                drops.insert(i.key);
        }
        ++n;
    }
    std::vector<agdTMergeRef> add;
    add.reserve(list.size());
    for (size_t k = 0; k < list.size(); ++k) {
        const Item& i = list[k];
        if (i.kind == New || chosen[k] || (i.kind == Same && drops.count(i.key)))
            add.push_back({&i.key, i.field(0), [&i](std::string& out) { i.appendRecord(out); }});
    }
    // The UIDs of what the file will hold: another import of the same file finds them. The
    // UID file is written beside the appointment file and put in place with it, after it;
    // one that cannot be read is left as it is (it loses no appointment, only the
    // recognition of moved ones).
    agdUidMap uids(agdUidMap::fileBeside(path));
    if (uids.load().done()) {
        for (const std::string& k : drops)
            uids.drop(k);
        for (size_t k = 0; k < list.size(); ++k) {
            const Item& i = list[k];
            const bool there = i.kind == New || chosen[k] || i.kind == Same;
            if (there && !i.uid.empty() && uids.find(i.key).empty() && uids.keyOf(i.uid).empty())
                (void)uids.set(i.key, i.uid);
        }
    }
    agdSafeFile uidOut(uids.file());
    bool uidsWritten = false;
    const agdResult merged = agdTMerge(file, add, drops, [&](std::vector<agdSafeCommit>* together) {
        const agdResult w = uids.write(uidOut);
        uidsWritten = w.done();
        if (uidsWritten)
            together->push_back({&uidOut, true});
        return w.failed() ? w : agdResult::success();   // quiet: nothing to change
    });
    if (merged.failed())
        return merged;
    // A rename that failed after the appointment file's own: the appointments are there.
    if (uidsWritten && !uidOut.committed())
        uidTrouble = uidOut.problem();
    // Nothing for the appointment file (every appointment already there): the UIDs alone.
    if (merged.quiet()) {
        const agdResult kept = uids.save();
        if (kept.failed())
            uidTrouble = kept.reason();
    }
    return merged.quiet() ? agdResult::success(0) : merged;
}
