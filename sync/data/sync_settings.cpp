#include "sync/data/sync_settings.h"

#include "base/settings.h"
#include "base/settings_file.h"

#include <wx/filename.h>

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
}

agdResult agdSyncSettings::save() const
{
    agdConfFile store(storeFile(), wxString());
    return store.write({{"server", server},
                        {"benutzer", user},
                        {"kalender", calendar},
                        {"adressbuch", addressBook},
                        {"schluessel", trustedKey}});
}
