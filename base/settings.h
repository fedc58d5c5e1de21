// agdConf: the program's persistent settings, the store "Adressen" (reference numbers,
// last address file) and the store "ZKP" (data directory, working day, week grid,
// backup, reminders). Every key has one reader and one writer; nothing else touches the stores.
#ifndef ZK_BASE_SETTINGS_H
#define ZK_BASE_SETTINGS_H

#include "base/result.h"
#include "base/settings_file.h"

#include <wx/string.h>

// Every writer stores its value at once, through the safe write, and fails with the
// reason when the settings file was left as it was.
class agdConf
{
public:
    agdConf();

    int agdReadPath(wxString& path);
    agdResult agdWritePath(const wxString& path);
    int agdReadVors(wxString& prefix);
    agdResult agdWriteVors(const wxString& prefix);
    long agdGetMaxr();
    agdResult agdSetMaxr(long maxrow);

    int agdReadTPath(wxString& path);
    agdResult agdWriteTPath(const wxString& path);
    void agdReadTLimits(wxString& of, wxString& until);
    // Both keys in one write: the working day is never stored half.
    agdResult agdWriteTLimits(const wxString& of, const wxString& until);
    void agdReadTWUnit(wxString& unit);
    agdResult agdWriteTWUnit(const wxString& unit);
    void agdReadSi(wxString& path);
    agdResult agdWriteSi(const wxString& path);
    // Reminders: minutes before the start (0 ... 1440, default 15), "Erinnerungen aus",
    // "beim Start verpasste Erinnerungen zeigen" (default on); all three in one write.
    void agdReadRemind(int& lead, bool& off, bool& missed);
    agdResult agdWriteRemind(int lead, bool off, bool missed);
    // The last wall-clock minute (yyyymmddhhmm) whose reminders were shown, 0 when none.
    long long agdReadRemindLast();
    agdResult agdWriteRemindLast(long long stamp);

    // The message that tells the user a setting was not stored, with the writer's reason.
    static wxString writeFailText(const wxString& reason);

    // Directory that holds the two store files ($XDG_CONFIG_HOME, else ~/.config).
    static wxString storeDir();

private:
    agdConfFile adrStore;
    agdConfFile zkpStore;
};

#endif
