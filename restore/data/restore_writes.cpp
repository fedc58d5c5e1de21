/*
 * Writes the two kinds of restore. One merges chosen backup appointment lines into the appointment
 * file in a single streamed rewrite. The other replaces both data files wholesale after today's
 * data has been archived. The merge sorts the incoming lines by key and then copies the current
 * file line by line. It drops lines of cleared minutes and one matching line for each gone record,
 * and slips each incoming line in before the first existing line with a greater key. The full
 * restore first stages every new file beside its target, then archives the data directory without
 * those staged files, and only then commits each file.
 */
#include "restore/data/restore_writes.h"

#include "restore/data/backup_reader.h"
#include "base/backup_archive.h"
#include "base/safe_write.h"
#include "appointments/data/appointment_file.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/file_cache.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <memory>

namespace {

typedef agdTDecodedFile::Line Line;

// Orders digit keys by their numeric value without parsing them: a shorter key comes first, and
// keys of equal length compare as text. For example, "999" comes before "1000", and "1200" comes
// before "1300".
bool keyBefore(const std::string& a, const std::string& b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

wxString agdRestore::addressFile(const wxString& dataDir)
{
    wxFileName f = wxFileName::DirName(dataDir);
    f.AppendDir("Adressen");
    f.SetFullName("Adressen.csv");
    return f.GetFullPath();
}

wxString agdRestore::appointmentFile(const wxString& dataDir)
{
    wxFileName f = wxFileName::DirName(dataDir);
    f.AppendDir("Termine");
    f.AppendDir("Meine");
    f.SetFullName("Termine.csv");
    return f.GetFullPath();
}

agdResult agdRestore::appointments(agdTFile& file, const std::vector<agdAppointmentRecord>& put,
                                   const std::vector<agdAppointmentRecord>& gone,
                                   const std::vector<std::string>& clearMinutes, char sep)
{
    wxString path;
    // Nothing to put, or no file path, ends the call before any check or write.
    if (put.empty() || !file.strPfad(path))
        return agdResult::refusedQuietly();
    // Every start is checked before the file is touched, so one start the file cannot hold aborts
    // the whole restore.
    for (const agdAppointmentRecord& r : put) {
        const agdResult start = file.checkStart(r.fields().empty() ? wxString() : r.fields()[0]);
        if (start.failed())
            return start;
    }
    // Sorts pointers and leaves `put` itself untouched. The sort is stable, so backup lines with
    // the same key keep the order in which they were chosen.
    std::vector<const agdAppointmentRecord*> in;
    for (const agdAppointmentRecord& r : put)
        in.push_back(&r);
    std::stable_sort(in.begin(), in.end(), [](const agdAppointmentRecord* a, const agdAppointmentRecord* b) {
        return keyBefore(a->key, b->key);
    });
    // One flag per gone record: each record removes at most one line, even when several of today's
    // lines are alike.
    std::vector<bool> taken(gone.size(), false);

    // Streamed through the updates' one rewrite: read afresh, written beside the file, put
    // in place only while no other program wrote the file meanwhile.
    const agdResult written = agdTFile::rewrite(path, true, false, [&](agdSafeStream& out, agdTDecodedFile& buf,
                                                                       bool exists) {
        Line l;
        std::string header;
        agdTFile::writeHd(&header, sep);
        // The header is built with writeHd for the chosen separator. The loop then starts from the
        // line that copyHeader leaves in `l` whenever it returns true.
        bool pending = buf.copyHeader(out, exists, header, sep, l);
        size_t next = 0;
        agdAppointmentRecord rec;
        for (; pending; pending = buf.next(l)) {
            const Line t = agdTDecodedFile::trimRight(l);
            // Blank lines are not carried into the rewritten file.
            if (t.empty())
                continue;
            if (agdBackupRecords::appointment(t.p, t.n, sep, rec)) {
                // The backup's lines go behind the appointments up to their minute.
                while (next < in.size() && keyBefore(in[next]->key, rec.key)) {
                    out += in[next++]->line;
                    out.append("\r\n", 2);
                }
                // Incoming lines are written before this skip and only ahead of a greater key, so
                // a cleared minute loses today's lines but still receives the backup's lines.
                if (std::find(clearMinutes.begin(), clearMinutes.end(), rec.key) != clearMinutes.end())
                    continue;
                bool drop = false;
                // The first gone record not yet used that has this key and reads alike removes the
                // line.
                for (size_t g = 0; g < gone.size() && !drop; ++g)
                    if (!taken[g] && gone[g].key == rec.key && gone[g].alike(rec))
                        taken[g] = drop = true;
                if (drop)
                    continue;
            }
            // Lines without a key, and kept keyed lines, are copied with their trailing blanks
            // trimmed and a CRLF line end.
            out.append(t.p, t.n);
            out.append("\r\n", 2);
        }
        // Incoming lines whose keys are above every existing key are appended at the end of the
        // file.
        while (next < in.size()) {
            out += in[next++]->line;
            out.append("\r\n", 2);
        }
    });
    return written.done() ? agdResult::success((int)put.size()) : written;
}

agdResult agdRestore::everything(const agdBackupContent& content, const wxString& dataDir,
                                 const wxString& backupDir, wxString* made)
{
    // The refusals come in this order: no data directory (quiet), then no data file in the backup,
    // then no backup directory. All of them come before anything is written.
    if (dataDir.empty())
        return agdResult::refusedQuietly();
    if (!content.hasAddresses && !content.hasAppointments)
        return agdResult::failure(L"Die Sicherung enth\u00e4lt keine Datendateien.");
    if (backupDir.empty())
        return agdResult::failure(L"Es ist kein Sicherungsverzeichnis gew\u00e4hlt: ohne eine Sicherung der "
                                  L"heutigen Daten wird nichts ersetzt.");
    // Points into `content`, which outlives this call; the bytes are not copied.
    struct Target
    {
        wxString path;
        const std::string* bytes;
    };
    std::vector<Target> targets;
    if (content.hasAddresses)
        targets.push_back({addressFile(dataDir), &content.addresses});
    if (content.hasAppointments)
        targets.push_back({appointmentFile(dataDir), &content.appointments});

    // The new contents first: a file that may not be replaced stops everything before the
    // backup of today's data is made.
    std::vector<std::unique_ptr<agdSafeFile>> files;
    // Each write only stages the new contents beside the target file. Nothing is replaced until
    // the commits at the end.
    for (const Target& t : targets) {
        const wxString dir = wxFileName(t.path).GetPath();
        if (!wxFileName::DirExists(dir)) {
            wxLogNull quiet;   // a folder that cannot be made shows as a failed write
            wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
        }
        // The staged files are held until their commit, so the commit can follow the archive that
        // is made in between.
        files.push_back(std::make_unique<agdSafeFile>(t.path));
        const agdResult w = files.back()->write(*t.bytes);
        if (w.failed())
            return w;
    }

    // An empty path means every archive name for today is already taken.
    wxString archive = agdMz::archivePath(backupDir, wxDateTime::Now());
    if (archive.empty())
        return agdResult::failure(L"Heute sind schon alle Sicherungsnamen vergeben: ohne eine Sicherung der "
                                  L"heutigen Daten wird nichts ersetzt.");
    wxArrayString list = agdMz::dataFiles(dataDir);
    // The new contents waiting beside their files are not today's data.
    for (size_t i = list.size(); i-- > 0;)
        for (const auto& f : files)
            if (wxFileName(list[i]).GetFullPath() == wxFileName(f->file() + ".neu").GetFullPath())
                list.RemoveAt(i);
    // When the data directory lists no file to save, no archive is made, `made` is left alone, and
    // the commits still follow.
    if (!list.empty()) {
        agdMz archiver;
        wxString base = dataDir;
        const agdResult saved = archiver.DoCreate(&list, archive, base);
        if (saved.failed())
            return saved;
        if (made)
            *made = archive;
    }
    for (const auto& f : files) {
        // Commits one file at a time in target order, addresses before appointments. The first
        // failure returns at once.
        const agdResult c = f->commit(true);
        if (c.failed())
            return c;
    }
    // Drops the cached appointment data so that later reads see the replaced file.
    agdTFileCache::drop();
    return agdResult::success((int)files.size());
}
