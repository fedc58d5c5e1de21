/*
 * Ties the data-directory lock to the user. agdTakeDataDir tries the lock and refuses a directory
 * that another program holds. For any other failure it asks agdAskWithoutLock whether to go on
 * read-only or without a lock. agdRemoveOwnLeftovers clears crash leftovers only while the lock is
 * held.
 */
#include "app/data_dir_access.h"

#include "base/app_context.h"
#include "base/backup_archive.h"
#include "base/data_dir_lock.h"
#include "base/safe_write.h"
#include "base/settings.h"
#include "ui/messages.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

const wchar_t* const agdLockQuestionCaption = L"Datenverzeichnis ohne Sperre";

bool agdAskWithoutLock(const wxString& reason)
{
    wxMessageDialog ask(nullptr,
                        reason + L"\n\n"
                        L"Ohne Sperre merkt ein zweites Zeitkontor auf denselben Daten nicht, dass "
                        L"es nicht allein ist, und beide k\u00f6nnen einander Termine und Adressen "
                        L"\u00fcberschreiben.\n\n"
                        L"\u201eNur lesen\u201c zeigt die Daten, speichert aber nichts.\n"
                        L"\u201eAuf eigenes Risiko schreiben\u201c arbeitet ohne Sperre wie gewohnt.",
                        agdLockQuestionCaption, wxYES_NO | wxYES_DEFAULT | wxCENTRE | wxICON_WARNING);
    // "Yes" is read-only use and wxYES_DEFAULT makes it the default button.
    ask.SetYesNoLabels(L"Nur lesen", L"Auf eigenes Risiko schreiben");
    // Only the explicit choice writes; closing the question is the safe answer.
    return ask.ShowModal() != wxID_NO;
}

void agdRemoveOwnLeftovers(const wxString& dataDir)
{
    // Without the lock another program may be saving right now: nothing goes.
    if (dataDir.empty() || agdDataDirLock::program().heldDir().empty())
        return;
    // The files this program writes below the data directory, and nothing else there.
    const wxString root = wxFileName::DirName(dataDir).GetPath();
    // These paths are relative to the data directory's root.
    for (const char* own : {"Adressen/Adressen.csv", "Termine/Meine/Termine.csv"})
        agdRemoveLeftoverOf(wxFileName(root + "/" + own).GetFullPath());
    wxString backupDir;
    // Without settings no backup directory is known, so its leftovers stay.
    if (agdF->conf) {
        agdF->conf->agdReadSi(backupDir);
        agdMz::removeLeftovers(backupDir);
    }
}

bool agdTakeDataDir(const wxString& dir)
{
    agdDataDirLock& lock = agdDataDirLock::program();
    const agdResult locked = lock.take(dir);
    // A quiet result counts as success and is not followed by a question.
    if (locked.done() || locked.quiet())
        return true;
    if (lock.heldByOther()) {
        agdShowFailure(locked.reason());
        return false;
    }
    // The user's answer becomes the read-only flag of the unlocked use.
    lock.goOnWithout(dir, agdAskWithoutLock(locked.reason()));
    return true;
}
