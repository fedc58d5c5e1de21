// agdSyncNow, agdSyncPassword: "Jetzt abgleichen" and the password it needs.
#ifndef ZK_SYNC_UI_SYNC_COMMAND_H
#define ZK_SYNC_UI_SYNC_COMMAND_H

#include "base/result.h"

#include <functional>
#include <string>
#include <wx/string.h>

class agdSyncSettings;
class agdTFile;

// The password of the set-up server: from the keyring, from earlier in this program run, or
// asked once (and kept for the run, never in a file). False when the user gave none.
bool agdSyncPassword(const agdSyncSettings& settings, std::string& password);
// Keeps a password the user typed: in the keyring where there is one, else for this run.
void agdKeepSyncPassword(const agdSyncSettings& settings, const std::string& password);
// Forgets the password of this run (after the server refused it).
void agdForgetSyncPassword();

// One sync of the appointment file with the calendar set up and of the open address book
// with the address book set up, the network work off the window's thread with a progress
// window that can cancel it. Failures and records that were not taken are shown; returns
// the text for the status bar (empty when no sync ran).
// Without a set-up sync it says so and opens no connection. The time and result are kept in
// the settings. An `automatic` sync shows no message: without a set-up sync it does nothing,
// a failure goes to the status bar text, and it asks for a password once a run at most.
// `openBook` opens the address book (the address list and its file) where an address book
// is set up for the sync, and only then.
wxString agdSyncNow(agdTFile* file, bool automatic = false, const std::function<void()>& openBook = nullptr);

// Failure naming a library the sync needs that cannot be opened; checked where a sync or its
// set-up starts, before anything is asked, sent or written.
agdResult agdSyncLibraries();

// The sync state file of a record file: "Termine.csv" -> "Termine-Abgleich.csv".
wxString agdSyncStateFile(const wxString& recordFile);

#endif
