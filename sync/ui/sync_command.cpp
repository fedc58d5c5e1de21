#include "sync/ui/sync_command.h"

#include "appointments/data/appointment_file.h"
#include "sync/data/appointment_sync_side.h"
#include "sync/data/dav_client.h"
#include "sync/data/keyring.h"
#include "sync/data/sync_engine.h"
#include "sync/data/sync_settings.h"
#include "sync/ui/sync_progress.h"
#include "ui/messages.h"

#include <wx/datetime.h>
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
    return u8(s.user) + "\n" + u8(s.server);
}

} // namespace

bool agdSyncPassword(const agdSyncSettings& settings, std::string& password)
{
    if (agdKeyring::lookup(u8(settings.server), u8(settings.user), password))
        return true;
    if (!runPassword.empty() && runFor == whom(settings)) {
        password = runPassword;
        return true;
    }
    wxPasswordEntryDialog ask(nullptr,
                              wxString::FromUTF8("Passwort für „") + settings.user +
                                  wxString::FromUTF8("“ auf ") + settings.server + ":",
                              L"Abgleich");
    if (ask.ShowModal() != wxID_OK || ask.GetValue().empty())
        return false;
    password = u8(ask.GetValue());
    agdKeepSyncPassword(settings, password);
    return true;
}

void agdKeepSyncPassword(const agdSyncSettings& settings, const std::string& password)
{
    if (agdKeyring::store(u8(settings.server), u8(settings.user), password))
        return;
    runPassword = password;
    runFor = whom(settings);
}

void agdForgetSyncPassword()
{
    runPassword.clear();
    runFor.clear();
}

wxString agdSyncStateFile(const wxString& recordFile)
{
    wxString base = recordFile;
    if (base.EndsWith(".csv"))
        base.RemoveLast(4);
    return base + "-Abgleich.csv";
}

wxString agdSyncNow(agdTFile* file)
{
    agdSyncSettings settings;
    settings.load();
    if (!settings.configured() || settings.calendar.empty()) {
        agdShowNotice(wxString::FromUTF8("Es ist noch kein Abgleich eingerichtet: "
                                         "„Extras → Abgleich einrichten...“."),
                      L"Abgleich");
        return wxString();
    }
    wxString path;
    if (!file || !file->strPfad(path)) {
        agdShowFailure(wxString::FromUTF8("Es ist kein Datenverzeichnis gewählt."));
        return wxString();
    }
    agdDavAccount account;
    account.url = u8(settings.server);
    account.user = u8(settings.user);
    account.trustedKey = u8(settings.trustedKey);
    if (!agdSyncPassword(settings, account.password))
        return wxString();

    agdTSyncSide appointments(file);
    agdOnMainThread side(appointments);
    agdSyncReport report;
    agdResult result = agdResult::success();
    long status = 0;
    agdRunWithProgress(L"Abgleich", wxString::FromUTF8("Termine werden mit dem Server abgeglichen..."),
                       [&](std::atomic<bool>& cancel) {
                           agdDavClient dav(account);
                           dav.setCancelFlag(&cancel);
                           agdSyncEngine engine(dav, u8(settings.calendar), side, agdSyncStateFile(path));
                           result = engine.run(report);
                           status = dav.lastStatus();
                       });
    wxString when = wxDateTime::Now().Format("%H:%M");
    if (result.failed()) {
        if (status == 401)
            agdForgetSyncPassword();
        agdShowFailure(result.reason());
        return wxString::FromUTF8("Abgleich um ") + when + wxString::FromUTF8(" gescheitert.");
    }
    if (!report.refused.empty() || !report.conflicts.empty()) {
        wxString text;
        if (!report.conflicts.empty())
            text += wxString::Format(wxString::FromUTF8("%zu Termin(e) wurden hier und auf dem Server "
                                                        "geändert; beide Fassungen sind erhalten.\n"),
                                     report.conflicts.size());
        for (const wxString& r : report.refused)
            text += wxString::FromUTF8("Nicht übernommen: ") + r + "\n";
        agdShowNotice(text, L"Abgleich");
    }
    return wxString::FromUTF8("Abgleich um ") + when + ": " + report.summary(L"Termin", L"Termine");
}
