/*
 * Keeps the UID map beside the appointment file in step with moves and deletes: each hook finds
 * the map's path, loads the map, applies one change and saves it.
 */
#include "appointments/data/appointment_uids.h"

#include "appointments/data/appointment_file.h"
#include "base/uid_map.h"
#include "base/utf8.h"

#include <wx/filename.h>

#include <functional>

namespace {

// Loads the map (when there is one), changes it and writes it back if it changed.
agdResult change(agdTFile* file, const std::function<void(agdUidMap&)>& what)
{
    const wxString path = agdTUids::fileOf(file);
    // No path or no map file yet: nothing is created, and the caller gets a quiet refusal.
    if (path.empty() || !wxFileName::FileExists(path))
        return agdResult::refusedQuietly();
    agdUidMap map(path);
    const agdResult loaded = map.load();
    // A failed load returns before the change, so save never runs on a map that was not read.
    if (loaded.failed())
        return loaded;
    what(map);
    return map.save();
}

} // namespace

wxString agdTUids::fileOf(agdTFile* file)
{
    wxString path;
    // A null file or one without a path gives an empty string, which change takes as no map.
    if (!file || !file->strPfad(path))
        return wxString();
    return agdUidMap::fileBeside(path);
}

agdResult agdTUids::moved(agdTFile* file, const wxString& oldKey, const wxString& newKey)
{
    // An unchanged key leaves the map untouched, without loading it.
    if (oldKey == newKey)
        return agdResult::refusedQuietly();
    return change(file, [&](agdUidMap& m) { m.move(agdUtf8::of(oldKey), agdUtf8::of(newKey)); });
}

agdResult agdTUids::deleted(agdTFile* file, const wxString& key, bool all)
{
    return change(file, [&](agdUidMap& m) {
        if (all)
            m.dropUpTo(agdUtf8::of(key), true);
        else
            m.drop(agdUtf8::of(key));
    });
}
