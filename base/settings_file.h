// agdConfFile: one settings file of "key=value" lines that is rewritten line by line:
// the lines of the keys written are replaced, every other line stays byte for byte.
#ifndef ZK_BASE_SETTINGS_FILE_H
#define ZK_BASE_SETTINGS_FILE_H

#include "base/result.h"

#include <wx/string.h>

#include <map>
#include <utility>
#include <vector>

// The values are read and written in the form wxFileConfig uses (a value that begins
// with a blank or a double quote is quoted; backslash, tab, CR and LF are escaped), so
// files written by either read the same. Keys live at the top of the file; lines after
// a "[group]" line belong to that group and are left alone. A line this class cannot
// read (no "=", a zero byte, a comment) is kept as it is and never joins another.
class agdConfFile
{
public:
    // `local` is the user's file, read and written; `global` a machine-wide file whose
    // values count where the user's file has none (read only; may be empty).
    agdConfFile(const wxString& local, const wxString& global);

    // The value stored under `key`; false when neither file has the key.
    bool read(const wxString& key, wxString& value) const;

    using Entries = std::vector<std::pair<wxString, wxString>>;
    // Stores the pairs in one rewrite of the file, as it is on disk now: a key's line is
    // replaced in place, a new key is added after the others. Creates the file's folder
    // when it is missing; a file that already holds every pair is not rewritten. Fails, with
    // the reason, when the file was left as it was.
    agdResult write(const Entries& entries);

    const wxString& path() const { return local; }

private:
    wxString local;
    std::map<wxString, wxString> values;   // both files, the user's file winning
};

#endif
