/*
 * Keeps the sync settings in Abgleich.conf in the store directory, under German keys. load resets
 * every field to its default first, so a key missing from the file keeps its default, and a flag
 * counts as set only when its value is exactly "1". save writes every field at once. noteLast
 * reloads the file and changes only the last time and result, so other fields stay as they are on
 * disk.
 */
#include "sync/data/sync_settings.h"

#include "base/settings.h"
#include "base/settings_file.h"

#include <wx/filename.h>

#include <algorithm>

wxString agdSyncSettings::storeFile()
{
    return wxFileName(agdConf::storeDir(), "Abgleich.conf").GetFullPath();
}

void agdSyncSettings::load()
{
    *this = agdSyncSettings();
    agdConfFile store(storeFile(), wxString());
    store.read("server", server);
    store.read("benutzer", user);
    store.read("kalender", calendar);
    store.read("adressbuch", addressBook);
    store.read("schluessel", trustedKey);
    wxString value;
    atStart = store.read("beimstart", value) && value == "1";
    long minutes = 0;
    // The interval is taken only when it parses as a positive number, and it is capped at
    // mostMinutes; "0" or "abc" keep the default, and a larger value becomes the cap.
    if (store.read("minuten", value) && value.ToLong(&minutes) && minutes > 0)
        everyMinutes = (int)std::min<long>(minutes, mostMinutes);
    afterChange = store.read("nachaenderung", value) && value == "1";
    atExit = store.read("beimende", value) && value == "1";
    store.read("letzterabgleich", lastTime);
    store.read("letztesergebnis", lastResult);
}

agdResult agdSyncSettings::save() const
{
    agdConfFile store(storeFile(), wxString());
    return store.write({{"server", server},
                        {"benutzer", user},
                        {"kalender", calendar},
                        {"adressbuch", addressBook},
                        {"schluessel", trustedKey},
                        {"beimstart", atStart ? "1" : "0"},
                        {"minuten", wxString::Format("%d", everyMinutes)},
                        {"nachaenderung", afterChange ? "1" : "0"},
                        {"beimende", atExit ? "1" : "0"},
                        {"letzterabgleich", lastTime},
                        {"letztesergebnis", lastResult}});
}

agdResult agdSyncSettings::noteLast(const wxString& time, const wxString& result)
{
    agdSyncSettings s;
    s.load();
    s.lastTime = time;
    s.lastResult = result;
    return s.save();
}
