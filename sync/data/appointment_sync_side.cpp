/*
 * Presents the appointment file to the sync as one iCalendar text per appointment, each under its
 * UID, with the UID file beside the appointment file mapping start-minute keys to UIDs. records()
 * exports the whole file, cuts it into single-event calendars and keeps them in held; apply()
 * relies on that held set from the latest records() call to rebuild minutes it touches. stored()
 * and apply() share the read cache, so a server text is parsed once per UID while its text stays
 * the same. version() stamps the appointment file and UID file so that a change to either can be
 * seen.
 */
#include "sync/data/appointment_sync_side.h"

#include "appointments/data/appointment_columns.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/appointment_merge.h"
#include "appointments/data/icalendar_export.h"
#include "appointments/data/icalendar_fields.h"
#include "appointments/data/icalendar_import.h"
#include "base/file_bytes.h"
#include "base/uid_map.h"
#include "base/utf8.h"
#include "sync/data/sync_engine.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <set>
#include <sys/stat.h>

namespace {

// The key (start minute) of `uid`: further appointments of one minute carry the minute's UID
// followed by "-2", "-3", ... in the export.
std::string keyFor(const agdUidMap& uids, const std::string& uid)
{
    std::string key = uids.keyOf(uid);
    // Only a suffix of digits after the last dash is stripped: "abc-3" falls back to the key of
    // "abc", while "abc-" or "abc-x" keep the empty key.
    size_t dash = uid.rfind('-');
    if (key.empty() && dash != std::string::npos && dash + 1 < uid.size() &&
        uid.find_first_not_of("0123456789", dash + 1) == std::string::npos)
        key = uids.keyOf(uid.substr(0, dash));
    return key;
}

// The one appointment a text stands for; false, with why, when it stands for none or several.
bool readAppointment(const std::string& text, agdICalImport::Item& out, wxString& why)
{
    agdICalImport in;
    agdResult r = in.readText(text);
    if (r.failed()) {
        why = r.reason();
        return false;
    }
    if (in.items().size() != 1) {
        // No item with notes gives the notes as the reason; more than one item is taken to be a
        // series.
        why = in.items().empty()
                  ? (in.notes().empty() ? wxString::FromUTF8("kein Termin")
                                        : wxJoin(in.notes(), ' ', '\0'))
                  : wxString::FromUTF8("eine Terminserie; Serien werden nicht abgeglichen");
        return false;
    }
    out = in.items()[0];
    return true;
}

} // namespace

agdTSyncSide::agdTSyncSide(agdTFile* f) : file(f) {}

agdTSyncSide::~agdTSyncSide() = default;

agdResult agdTSyncSide::records(std::map<std::string, std::string>& out)
{
    out.clear();
    held.clear();
    wxString path;
    if (!file || !file->strPfad(path))
        return agdResult::failure(wxString::FromUTF8("Es ist kein Datenverzeichnis gewählt."));
    // The export gives every appointment its lasting UID (kept in the UID file).
    wxString temp = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/zk-abgleich");
    // The export goes through a temporary file; the bytes are read and the file removed before the
    // result is checked, so a failed export leaves no temporary file behind.
    agdResult r = agdExportICal(file, "", "", temp);
    std::string text;
    agdFileBytes::read(temp, text);
    wxRemoveFile(temp);
    if (r.failed())
        return r;
    size_t first = text.find("BEGIN:VEVENT\r\n");
    // Everything before the first event, the calendar's opening lines, is put in front of each
    // event so that every entry is a complete calendar of its own.
    std::string head = text.substr(0, first == std::string::npos ? text.size() : first);
    for (size_t at = first; at != std::string::npos;) {
        size_t end = text.find("END:VEVENT\r\n", at);
        if (end == std::string::npos)
            break;
        // Twelve is the length of "END:VEVENT\r\n", so end points just past the event.
        end += 12;
        std::string one = head + text.substr(at, end - at) + "END:VCALENDAR\r\n";
        std::string uid = agdSyncEngine::uidOf(one);
        if (!uid.empty())
            out[uid] = one;
        at = text.find("BEGIN:VEVENT\r\n", end);
    }
    // Kept for apply(), which needs the texts of appointments sharing a minute with the ones that
    // change.
    held = out;
    return agdResult::success((int)out.size());
}

agdICalImport::Item* agdTSyncSide::appointmentOf(const std::string& uid, const std::string& text, wxString& why)
{
    const size_t hash = std::hash<std::string>()(text);
    // The cache entry is keyed by UID and checked by a hash of the text; a changed text under the
    // same UID is read again.
    Read& known = read[uid];
    if (known.read && known.hash == hash)
        return &known.record;
    if (!readAppointment(text, known.record, why)) {
        // A failed reading leaves no half-filled entry behind.
        read.erase(uid);
        return nullptr;
    }
    known.hash = hash;
    known.read = true;
    return &known.record;
}

std::string agdTSyncSide::version()
{
    wxString path;
    if (!file || !file->strPfad(path))
        return "";
    std::string out;
    // Each file adds device, inode, size and modification time, or "-;" when it cannot be stat'ed,
    // so the stamp changes when either file is replaced, grows or is touched.
    for (const wxString& f : {path, agdUidMap::fileBeside(path)}) {
        struct stat st;
        if (::stat(f.fn_str(), &st) != 0) {
            out += "-;";
            continue;
        }
        out += std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) +
               ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ";";
    }
    return out;
}

std::string agdTSyncSide::stored(const std::string& serverText, wxString& why)
{
    const std::string uid = agdSyncEngine::uidOf(serverText);
    const agdICalImport::Item* rec = appointmentOf(uid, serverText, why);
    if (!rec)
        return "";
    std::string_view fields[agdICalFields::count];
    for (int i = 0; i < agdICalFields::count; ++i)
        fields[i] = rec->text(i);
    // The writer is made once; on first use what it has pending goes into head, which then
    // precedes every card built here.
    if (!writer) {
        writer = std::make_unique<agdICalWriter>();
        writer->passTo(head);
    }
    if (!writer->add(fields, agdICalFields::count, uid)) {
        why = wxString::FromUTF8("ohne lesbaren Beginn");
        return "";
    }
    std::string out;
    out.reserve(head.size() + writer->pending() + 16);
    out += head;
    writer->passTo(out);
    out += "END:VCALENDAR\r\n";
    return out;
}

agdResult agdTSyncSide::apply(const std::map<std::string, std::string>& put,
                              const std::vector<std::string>& drop)
{
    wxString path;
    if (!file || !file->strPfad(path))
        return agdResult::failure(wxString::FromUTF8("Es ist kein Datenverzeichnis gewählt."));
    agdUidMap uids(agdUidMap::fileBeside(path));
    agdResult r = uids.load();
    if (r.failed())
        return r;
    // Every key a dropped or incoming UID holds today is cleared by the merge; the incoming
    // appointments are then placed anew.
    std::set<std::string> dropKeys, dropped(drop.begin(), drop.end());
    for (const std::string& uid : drop) {
        std::string key = keyFor(uids, uid);
        if (!key.empty())
            dropKeys.insert(std::move(key));
    }
    for (const auto& p : put) {
        std::string key = keyFor(uids, p.first);
        if (!key.empty())
            dropKeys.insert(std::move(key));
    }
    std::vector<agdICalImport::Item> add;   // moved in, never copied
    add.reserve(put.size());
    // A minute goes as a whole: the other appointments of a minute that loses one stay.
    for (const auto& h : held) {
        // An appointment is rebuilt only when it is neither sent nor dropped but shares a cleared
        // minute, since the merge removes a minute as a whole.
        if (put.count(h.first) || dropped.count(h.first) || !dropKeys.count(keyFor(uids, h.first)))
            continue;
        agdICalImport::Item rec;
        wxString why;
        if (readAppointment(h.second, rec, why))
            add.push_back(std::move(rec));
    }
    std::vector<std::pair<std::string, std::string>> placed;   // key, UID
    for (const auto& p : put) {
        wxString why;
        agdICalImport::Item* rec = appointmentOf(p.first, p.second, why);
        // An incoming text that cannot be read is skipped without failing the whole apply.
        if (!rec)
            continue;
        placed.push_back({rec->key, p.first});
        add.push_back(std::move(*rec));   // the kept reading is let go below
    }
    // The moved-from readings in the cache are no longer valid, so the cache is emptied.
    read.clear();
    std::vector<agdTMergeRef> refs;
    refs.reserve(add.size());
    // The refs point into add, which must not grow or shrink after this, or the pointers would
    // dangle.
    for (const agdICalImport::Item& i : add)
        refs.push_back({&i.key, i.field(0), [&i](std::string& out) { i.appendRecord(out); }});
    r = agdTMerge(file, refs, dropKeys);
    if (r.failed())
        return r;
    for (const std::string& key : dropKeys)
        uids.drop(key);
    // A minute that already has a UID keeps it; only a free minute takes the incoming UID.
    for (const auto& kp : placed)
        if (uids.find(kp.first).empty())
            (void)uids.set(kp.first, kp.second);
    agdResult kept = uids.save();
    if (kept.failed())
        return kept;
    // The count includes the rebuilt appointments of shared minutes, not only the incoming ones.
    return agdResult::success((int)add.size());
}

std::vector<std::pair<wxString, wxString>> agdTSyncSide::fields(const std::string& text)
{
    std::vector<std::pair<wxString, wxString>> out;
    agdICalImport::Item rec;
    wxString why;
    if (!readAppointment(text, rec, why))
        return out;
    for (int i = 0; i < agdICalFields::count; ++i)
        out.push_back({stTLiob[i].name, rec.field(i)});
    return out;
}

std::string agdTSyncSide::withFields(const std::string& text, const std::vector<wxString>& values)
{
    // A wrong number of values or a text without a readable start returns the text unchanged.
    if (values.size() != (size_t)agdICalFields::count)
        return text;
    std::string fields[agdICalFields::count];
    for (size_t i = 0; i < values.size(); ++i)
        fields[i] = agdUtf8::of(values[i]);
    agdICalWriter writer;
    if (!writer.add(fields, agdICalFields::count, agdSyncEngine::uidOf(text)))
        return text;
    return writer.finish();
}
