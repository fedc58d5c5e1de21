// agdTakeDataDir, agdAskWithoutLock, agdRemoveOwnLeftovers: how the program takes a data
// directory for itself, at start-up and by "Verzeichnis wählen".
#ifndef ZK_APP_DATA_DIR_ACCESS_H
#define ZK_APP_DATA_DIR_ACCESS_H

#include <wx/string.h>

// Takes the lock of the data directory `dir` for this program. False, after telling the
// user, when another running program uses it; when the lock cannot be had at all, the
// user chooses between read-only use and use without a lock, and the result is true.
bool agdTakeDataDir(const wxString& dir);

// Tells why the data directory cannot be locked (`reason`) and lets the user choose:
// "Nur lesen" (the default, also when the question is closed) or "Auf eigenes Risiko
// schreiben". True for read-only use.
bool agdAskWithoutLock(const wxString& reason);

// The caption of that question.
extern const wchar_t* const agdLockQuestionCaption;

// Removes what saves and backups of this program left when a crash or a kill cut them off:
// the ".neu" beside the address file and the appointment file of `dataDir`, and the
// temporary archives in the backup directory. Only while the lock of `dataDir` is held.
void agdRemoveOwnLeftovers(const wxString& dataDir);

#endif
