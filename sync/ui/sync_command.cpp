/*
 * Runs one sync. It loads the settings and decides whether the appointment file and the address
 * book take part. It then checks the libraries, gets the password and runs up to two sync engines
 * in a progress window. Conflicts are settled in a dialog, followed by a second run. Passwords
 * come from the keyring or are kept in file-scope variables for the program run, with the user and
 * server they are for. The outcome is noted in the settings and returned as the status bar text.
 */
#include "sync/ui/sync_command.h"

#include "address/data/address_book.h"
#include "address/data/address_context.h"
#include "address/data/address_file.h"
#include "appointments/data/appointment_file.h"
#include "base/lazy_library.h"
#include "sync/data/address_sync_side.h"
#include "sync/data/appointment_sync_side.h"
#include "sync/data/dav_client.h"
#include "sync/data/keyring.h"
#include "sync/data/sync_engine.h"
#include "sync/data/sync_settings.h"
#include "sync/ui/sync_conflict_dialog.h"
#include "sync/ui/sync_progress.h"
#include "ui/messages.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/textdlg.h>

namespace {

// The password of this run where there is no keyring, with the server and user it is for.
std::string runPassword, runFor;

std::string u8(const wxString& s)
{
    return std::string(s.utf8_str());
}

std::string whom(const agdSyncSettings& s)
{
    // User and server are joined by a line break, so a kept password is used only for the same
    // pair.
    return u8(s.user) + "\n" + u8(s.server);
}

// An automatic sync's password question was declined in this run.
bool declinedThisRun = false;

// The password from the keyring or from earlier in this run.
bool knownPassword(const agdSyncSettings& settings, std::string& password)
{
    if (agdKeyring::lookup(u8(settings.server), u8(settings.user), password))
        return true;
    if (!runPassword.empty() && runFor == whom(settings)) {
        password = runPassword;
        return true;
    }
    return false;
}

} // namespace

bool agdSyncPassword(const agdSyncSettings& settings, std::string& password)
{
    if (knownPassword(settings, password))
        return true;
    wxPasswordEntryDialog ask(nullptr,
                              wxString::FromUTF8("Passwort für „") + settings.user +
                                  wxString::FromUTF8("“ auf ") + settings.server + ":",
                              L"Abgleich");
    // An empty entry counts as declined, like Cancel.
    if (ask.ShowModal() != wxID_OK || ask.GetValue().empty())
        return false;
    password = u8(ask.GetValue());
    agdKeepSyncPassword(settings, password);
    return true;
}

void agdKeepSyncPassword(const agdSyncSettings& settings, const std::string& password)
{
    // When the keyring takes the password, nothing stays in memory; only otherwise is it kept for
    // the run.
    if (agdKeyring::store(u8(settings.server), u8(settings.user), password))
        return;
    runPassword = password;
    runFor = whom(settings);
}

void agdForgetSyncPassword()
{
    runPassword.clear();
    runFor.clear();
    // Also lets the next automatic sync ask for a password again.
    declinedThisRun = false;
}

agdResult agdSyncLibraries()
{
    return agdLazyLibrary::need({&agdLazyLibrary::curl(), &agdLazyLibrary::libxml2(), &agdLazyLibrary::libcrypto(),
                                 &agdLazyLibrary::ical()},
                                L"Abgleich");
}

wxString agdSyncStateFile(const wxString& recordFile)
{
    wxString base = recordFile;
    // A name without ".csv" keeps its whole name: "Daten" gives "Daten-Abgleich.csv".
    if (base.EndsWith(".csv"))
        base.RemoveLast(4);
    return base + "-Abgleich.csv";
}

namespace {

// What each run did ("3 Termine geholt; 1 Adresse gesendet"), leaving out a run that changed
// nothing; "nichts geändert" when nothing moved anywhere.
struct SyncRun
{
    const agdSyncReport* report;
    const wchar_t* one;
    const wchar_t* many;
};

wxString summaryOf(const std::vector<SyncRun>& runs)
{
    // This is the text of a report that changed nothing. A run whose summary equals it is left
    // out, and when every run is left out, this text is returned.
    const wxString nothing = agdSyncReport().summary(L"", L"");
    wxString out;
    for (const SyncRun& run : runs) {
        const wxString what = run.report->summary(run.one, run.many);
        if (what == nothing)
            continue;
        if (!out.empty())
            out += "; ";
        out += what;
    }
    return out.empty() ? nothing : out;
}

} // namespace

wxString agdSyncNow(agdTFile* file, bool automatic, const std::function<void()>& openBook)
{
    agdSyncSettings settings;
    settings.load();
    if (!settings.configured()) {
        if (automatic)
            return wxString();
        agdShowNotice(wxString::FromUTF8("Es ist noch kein Abgleich eingerichtet: "
                                         "„Extras → Abgleich einrichten...“."),
                      L"Abgleich");
        return wxString();
    }
    wxString path;
    // The appointments take part only with a calendar set up, a file given and a path from that
    // file.
    const bool appointments = !settings.calendar.empty() && file && file->strPfad(path);
    // The book is opened before agdAD->book is read, so the checks below see it.
    if (!settings.addressBook.empty() && openBook)
        openBook();
    agdAddressBook* book = agdAD->book;
    // The address book takes part where the data directory has its folder.
    const bool addressBookThere = !settings.addressBook.empty() && book && agdAD->file &&
                                  !agdAD->file->path.empty() && wxFileName(agdAD->file->path).DirExists();
    // Edits in the address list that the user has not saved stay unsaved and unsent: the
    // addresses wait for the next sync after saving.
    const bool unsaved = addressBookThere && book->changed();
    const bool addresses = addressBookThere && !unsaved;
    const wxString notSynced =
        unsaved ? wxString::FromUTF8("Adressen nicht abgeglichen: ungespeicherte Änderungen") : wxString();
    if (!appointments && !addresses) {
        if (unsaved) {
            if (!automatic)
                agdShowNotice(wxString::FromUTF8("Die Adressliste hat ungespeicherte Änderungen. Bitte erst "
                                                 "speichern, dann abgleichen."),
                              L"Abgleich");
            // Even an automatic sync returns this, so the status bar says why the addresses
            // waited.
            return notSynced + ".";
        }
        if (automatic)
            return wxString();
        agdShowFailure(wxString::FromUTF8("Es ist kein Datenverzeichnis gewählt."));
        return wxString();
    }
    // Checked before the password question, so a missing library never leads to asking.
    const agdResult libraries = agdSyncLibraries();
    if (libraries.failed()) {
        if (automatic)
            return libraries.reason();
        agdShowFailure(libraries.reason());
        return wxString();
    }
    agdDavAccount account;
    account.url = u8(settings.server);
    account.user = u8(settings.user);
    account.trustedKey = u8(settings.trustedKey);
    // An automatic sync asks for the password once a run at most.
    if (!knownPassword(settings, account.password)) {
        if (automatic && declinedThisRun)
            return wxString();
        if (!agdSyncPassword(settings, account.password)) {
            // A declined question blocks later questions only for automatic syncs. A declined
            // manual question resets the flag, so the next automatic sync may ask again.
            declinedThisRun = automatic;
            return wxString();
        }
    }

    agdTSyncSide appointmentFile(file);
    agdOnMainThread appointmentSide(appointmentFile);
    agdASyncSide addressBook(book);
    agdOnMainThread addressSide(addressBook);
    agdSyncReport appointmentReport, addressReport;
    agdResult result = agdResult::success();
    long status = 0;
    const wxString addressState = addresses ? agdSyncStateFile(agdAD->file->path) : wxString();
    // runAll writes result, status and both reports through its references, so a second call
    // overwrites what the first left. The address run is skipped when the appointment run failed
    // or the user cancelled. status is the client's last status, compared with 401 below.
    auto runAll = [&] {
        agdRunWithProgress(L"Abgleich",
                           wxString::FromUTF8(appointments && addresses ? "Termine und Adressen werden mit dem "
                                                                          "Server abgeglichen..."
                                              : appointments ? "Termine werden mit dem Server abgeglichen..."
                                                             : "Adressen werden mit dem Server abgeglichen..."),
                           [&](std::atomic<bool>& cancel) {
                               agdDavClient dav(account);
                               dav.setCancelFlag(&cancel);
                               if (appointments) {
                                   agdSyncEngine engine(dav, u8(settings.calendar), appointmentSide,
                                                        agdSyncStateFile(path));
                                   result = engine.run(appointmentReport);
                               }
                               if (addresses && !result.failed() && !cancel) {
                                   agdSyncEngine engine(dav, u8(settings.addressBook), addressSide,
                                                        addressState);
                                   result = engine.run(addressReport);
                               }
                               status = dav.lastStatus();
                           });
    };
    runAll();
    // Records changed on both sides: the user chooses field by field, and what was chosen
    // goes to the server at once. An automatic sync leaves both versions for later.
    if (!result.failed() && !automatic &&
        (!appointmentReport.conflicts.empty() || !addressReport.conflicts.empty())) {
        // Copies of the first run's reports, taken before the second run overwrites them.
        const agdSyncReport first[2] = {appointmentReport, addressReport};
        int settled = 0;
        // The dialogs get the unwrapped sides; the engines got the wrapped ones.
        if (appointments)
            settled += agdSettleConflicts(nullptr, appointmentFile, appointmentReport.conflicts);
        if (addresses)
            settled += agdSettleConflicts(nullptr, addressBook, addressReport.conflicts);
        // Only stored choices need a second run. With none, for example when the dialog was
        // cancelled, the reports keep their conflicts and the status bar counts them.
        if (settled > 0) {
            runAll();
            // What the first run did is what the user is told; the second only sent the choice.
            appointmentReport = first[0];
            addressReport = first[1];
            appointmentReport.conflicts.clear();
            addressReport.conflicts.clear();
        }
    }
    const wxDateTime now = wxDateTime::Now();
    const wxString when = now.Format("%H:%M");
    // A failure of either run ends here, including one in the second run after settling.
    if (result.failed()) {
        // The server refused the credentials. The run's password is dropped so the next sync asks
        // again; a keyring entry is not touched here.
        if (status == 401)
            agdForgetSyncPassword();
        (void)agdSyncSettings::noteLast(now.Format("%d.%m.%Y %H:%M"), wxString::FromUTF8("gescheitert: ") +
                                                                          result.reason());
        // An automatic sync does not interrupt the work with a message: the status bar says it.
        if (!automatic)
            agdShowFailure(result.reason());
        // A manual sync has already shown the reason, so its text ends in a full stop; an
        // automatic sync carries the reason here.
        return wxString::FromUTF8("Abgleich um ") + when + wxString::FromUTF8(" gescheitert") +
               (automatic ? ": " + result.reason() : wxString("."));
    }
    // The status bar counts the conflicts; what was not taken is listed.
    wxString text;
    // One line for each refused record of both runs; only a manual sync shows the list.
    for (const agdSyncReport* run : {&appointmentReport, &addressReport})
        for (const wxString& r : run->refused)
            text += wxString::FromUTF8("Nicht übernommen: ") + r + "\n";
    if (!text.empty() && !automatic)
        agdShowNotice(text, L"Abgleich");
    std::vector<SyncRun> runs;
    if (appointments)
        runs.push_back({&appointmentReport, L"Termin", L"Termine"});
    if (addresses)
        runs.push_back({&addressReport, L"Adresse", L"Adressen"});
    wxString done = summaryOf(runs);
    // The addresses left out for unsaved edits are named after the summary of what did run.
    if (unsaved)
        done += "; " + notSynced;
    (void)agdSyncSettings::noteLast(now.Format("%d.%m.%Y %H:%M"), done);
    return wxString::FromUTF8("Abgleich um ") + when + ": " + done;
}
