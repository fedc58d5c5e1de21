// agdConf: the program's persistent settings, the store "Adressen" (reference numbers,
// last address file) and the store "ZKP" (data directory, working day, week grid,
// backup). Every key has one reader and one writer; nothing else touches the stores.
#ifndef ZK_BASE_SETTINGS_H
#define ZK_BASE_SETTINGS_H

#include "base/settings_file.h"

#include <wx/string.h>

// Every writer stores its value at once, through the safe write, and returns false with
// a German reason in `error` when the settings file was left as it was.
class agdConf
{
public:
    agdConf();

    int agdReadPath(wxString& path);
    bool agdWritePath(const wxString& path, wxString* error = nullptr);
    int agdReadVors(wxString& prefix);
    bool agdWriteVors(const wxString& prefix, wxString* error = nullptr);
    long agdGetMaxr();
    bool agdSetMaxr(long maxrow, wxString* error = nullptr);

    int agdReadTPath(wxString& path);
    bool agdWriteTPath(const wxString& path, wxString* error = nullptr);
    void agdReadTLimits(wxString& of, wxString& until);
    // Both keys in one write: the working day is never stored half.
    bool agdWriteTLimits(const wxString& of, const wxString& until, wxString* error = nullptr);
    void agdReadTWUnit(wxString& unit);
    bool agdWriteTWUnit(const wxString& unit, wxString* error = nullptr);
    void agdReadSi(wxString& path);
    bool agdWriteSi(const wxString& path, wxString* error = nullptr);

    // The message that tells the user a setting was not stored, with the writer's reason.
    static wxString writeFailText(const wxString& reason);

    // Directory that holds the two store files ($XDG_CONFIG_HOME, else ~/.config).
    static wxString storeDir();

private:
    agdConfFile adrStore;
    agdConfFile zkpStore;
};

#endif
