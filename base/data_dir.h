// agdDataDir, agdDir: the data directory that the appointments and the addresses alike ask for.
#ifndef ZK_BASE_DATA_DIR_H
#define ZK_BASE_DATA_DIR_H

#include <wx/string.h>

// The address file object keeps the data directory (its `db`) and enters it here while it
// lives; whoever else needs the directory asks here. While no address file lives, the
// one who asks keeps a directory of its own.
class agdDataDir
{
public:
    void enter(const wxString* dir) { kept = dir; }
    void leave(const wxString* dir)
    {
        if (kept == dir)
            kept = nullptr;
    }
    bool known() const { return kept != nullptr; }
    // Only while known().
    const wxString& get() const { return *kept; }

private:
    const wxString* kept = nullptr;
};

inline agdDataDir agdDir;

#endif
