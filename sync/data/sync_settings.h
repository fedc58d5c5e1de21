// agdSyncSettings: where the sync goes (server, user, the chosen calendar and address book,
// the server key the user confirmed, the automatic syncs, the last sync), kept in the settings
// store "Abgleich". Never the password.
#ifndef ZK_SYNC_DATA_SYNC_SETTINGS_H
#define ZK_SYNC_DATA_SYNC_SETTINGS_H

#include "base/result.h"

#include <wx/string.h>

class agdSyncSettings
{
public:
    // Reads the store; a missing one leaves every value empty (no sync set up).
    void load();
    // Writes every value in one rewrite of the store.
    agdResult save() const;
    // A server and a calendar or address book to sync with.
    bool configured() const { return !server.empty() && (!calendar.empty() || !addressBook.empty()); }

    wxString server;
    wxString user;
    wxString calendar;      // href of the calendar
    wxString addressBook;   // href of the address book
    wxString trustedKey;    // the key of `server` the user confirmed, or empty

    // Automatic syncs, each off until the user turns it on.
    bool atStart = false;
    int everyMinutes = 0;   // a sync every so many minutes; 0: none
    bool afterChange = false;
    bool atExit = false;
    enum { mostMinutes = 1440 };

    // The last sync: when it ran ("15.12.2026 09:30") and what it did, as the status bar
    // said it.
    wxString lastTime;
    wxString lastResult;
    // Keeps the last sync's time and result, the other values as they are in the store.
    static agdResult noteLast(const wxString& time, const wxString& result);

    static wxString storeFile();
};

#endif
