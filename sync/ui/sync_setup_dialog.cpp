/*
 * Builds the sync setup dialog from the stored settings and lets the user check the connection and
 * accept. check runs discovery on a worker thread through agdRunWithProgress, stores the home sets
 * in homes and fills both choices through offer. accept depends on that state: it runs check first
 * unless one has already succeeded, creates each collection whose "Neu anlegen" entry is selected,
 * then writes the controls back into kept, saves them and keeps the password. A fingerprint the
 * user accepts goes into kept.trustedKey.
 */
#include "sync/ui/sync_setup_dialog.h"

#include "sync/ui/sync_command.h"
#include "sync/ui/sync_progress.h"
#include "ui/dialog_buttons.h"
#include "ui/messages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Converts to a UTF-8 std::string, the form the account fields and collection hrefs take.
std::string u8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// Display name for a collection accept creates; it also appears in the last entry of each choice.
const wxString newName = L"Zeitkontor";

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(agdSyncSetupDialog, wxDialog)
    EVT_BUTTON(ID_CHECK,  agdSyncSetupDialog::OnCheck)
    EVT_BUTTON(ID_ACCEPT, agdSyncSetupDialog::OnAccept)
wxEND_EVENT_TABLE()
// clang-format on

agdSyncSetupDialog::agdSyncSetupDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Abgleich einrichten")
{
    // Loaded first, because every control below takes its initial value from kept.
    kept.load();
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 8, 10);
    grid->AddGrowableCol(1);
    auto row = [&](const wxString& label, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    server = new wxTextCtrl(this, wxID_ANY, kept.server, wxDefaultPosition, wxSize(360, -1));
    user = new wxTextCtrl(this, wxID_ANY, kept.user);
    // Always starts empty; check fills it through agdSyncPassword when the user leaves it blank.
    password = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_PASSWORD);
    server->SetHint(L"https://server.example.org/");
    row(L"Server", server);
    row(L"Benutzer", user);
    row(L"Passwort", password);
    grid->AddSpacer(0);
    grid->Add(new wxButton(this, ID_CHECK, wxString::FromUTF8("Verbindung prüfen")), 0);
    calendars = new wxChoice(this, wxID_ANY);
    addressBooks = new wxChoice(this, wxID_ANY);
    row(L"Kalender", calendars);
    row(wxString::FromUTF8("Adressbuch"), addressBooks);
    top->Add(grid, 0, wxEXPAND | wxALL, 12);

    wxStaticBoxSizer* automatic = new wxStaticBoxSizer(wxVERTICAL, this, L"Automatisch abgleichen");
    wxWindow* box = automatic->GetStaticBox();
    atStart = new wxCheckBox(box, wxID_ANY, L"beim Programmstart");
    timed = new wxCheckBox(box, wxID_ANY, L"alle");
    // Range 1 to agdSyncSettings::mostMinutes. A stored 0 means timed sync is off, so the field
    // then shows 15 and the box stays unchecked.
    minutes = new wxSpinCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(110, -1),
                             wxSP_ARROW_KEYS, 1, agdSyncSettings::mostMinutes,
                             kept.everyMinutes > 0 ? kept.everyMinutes : 15);
    afterChange = new wxCheckBox(box, wxID_ANY, wxString::FromUTF8("nach jeder Änderung"));
    atExit = new wxCheckBox(box, wxID_ANY, L"beim Beenden");
    atStart->SetValue(kept.atStart);
    timed->SetValue(kept.everyMinutes > 0);
    afterChange->SetValue(kept.afterChange);
    atExit->SetValue(kept.atExit);
    wxBoxSizer* every = new wxBoxSizer(wxHORIZONTAL);
    every->Add(timed, 0, wxALIGN_CENTER_VERTICAL);
    every->Add(minutes, 0, wxLEFT | wxRIGHT, 6);
    every->Add(new wxStaticText(box, wxID_ANY, L"Minuten"), 0, wxALIGN_CENTER_VERTICAL);
    automatic->Add(atStart, 0, wxALL, 4);
    automatic->Add(every, 0, wxALL, 4);
    for (wxCheckBox* c : {afterChange, atExit})
        automatic->Add(c, 0, wxALL, 4);
    top->Add(automatic, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    const wxString last = kept.lastTime.empty()
                              ? wxString::FromUTF8("Letzter Abgleich: noch keiner")
                              : wxString::FromUTF8("Letzter Abgleich: ") + kept.lastTime + ", " + kept.lastResult;
    lastSync = new wxStaticText(this, wxID_ANY, last);
    top->Add(lastSync, 0, wxALL, 12);
    agdAddOkCancelRow(this, top, -1, 20, ID_ACCEPT);
    SetSizerAndFit(top);
}

agdDavAccount agdSyncSetupDialog::account() const
{
    agdDavAccount a;
    a.url = u8(server->GetValue().Strip(wxString::both));
    a.user = u8(user->GetValue().Strip(wxString::both));
    a.password = u8(password->GetValue());
    // A trusted key is passed only while the server text equals the stored one; after the server
    // is changed, a new fingerprint has to be confirmed.
    if (server->GetValue().Strip(wxString::both) == kept.server)
        a.trustedKey = u8(kept.trustedKey);
    return a;
}

void agdSyncSetupDialog::offer(wxChoice* choice, const std::vector<agdDavCollection>& found,
                               bool calendar, const wxString& current)
{
    // hrefs runs in step with the choice's entries, so a selection index is also an index into
    // hrefs.
    std::vector<std::string>& hrefs = calendar ? calendarHrefs : bookHrefs;
    choice->Clear();
    hrefs.clear();
    int pick = -1;
    for (const agdDavCollection& c : found) {
        if (c.calendar != calendar)
            continue;
        // pick is the index among the entries added so far; for example, the stored collection as
        // the third match gives 2.
        if (wxString::FromUTF8(c.href.c_str()) == current)
            pick = (int)hrefs.size();
        choice->Append(c.name);
        hrefs.push_back(c.href);
    }
    // The last entry stands for creating a collection, and its empty href is what accept tests
    // for. If the stored collection is not found, entry 0 is selected; when the server offered
    // none of this kind, that is this entry.
    choice->Append(wxString::FromUTF8("Neu anlegen: „") + newName + wxString::FromUTF8("“"));
    hrefs.push_back("");
    choice->SetSelection(pick >= 0 ? pick : 0);
}

bool agdSyncSetupDialog::check()
{
    const agdResult libraries = agdSyncLibraries();
    if (libraries.failed()) {
        agdShowFailure(libraries.reason());
        return false;
    }
    agdDavAccount a = account();
    // With no password typed, asks agdSyncPassword using the current server and user and kept's
    // other settings; a password it finds is put in the field and the account is built again.
    if (a.password.empty()) {
        std::string known;
        agdSyncSettings asked = kept;
        asked.server = server->GetValue();
        asked.user = user->GetValue();
        if (agdSyncPassword(asked, known))
            password->SetValue(wxString::FromUTF8(known.c_str()));
        a = account();
    }
    // The second round runs only after the user accepted the server's fingerprint in the first.
    for (int round = 0; round < 2; ++round) {
        agdResult r = agdResult::success();
        std::vector<agdDavCollection> found, books;
        std::string offered;
        agdRunWithProgress(L"Abgleich", wxString::FromUTF8("Verbindung wird geprüft..."),
                           [&](std::atomic<bool>& cancel) {
                               agdDavClient dav(a);
                               dav.setCancelFlag(&cancel);
                               // discover fills homes, which accept later uses to create
                               // collections; each listing step runs only while every earlier step
                               // succeeded.
                               r = dav.discover(homes);
                               if (r.done() && !homes.calendars.empty())
                                   r = dav.collections(homes.calendars, found);
                               if (r.done() && !homes.addressBooks.empty()) {
                                   r = dav.collections(homes.addressBooks, books);
                                   found.insert(found.end(), books.begin(), books.end());
                               }
                               // Read even when the request failed: a non-empty key is what allows
                               // the failure to be answered by trusting it.
                               offered = dav.untrustedKey();
                           });
        // The user is asked only in round 0 and only when a key was offered. "Ja" retries with
        // that key; any other failure shows its reason and stops.
        if (r.failed() && !offered.empty() && round == 0 &&
            agdAskYesNo(r.reason() + wxString::FromUTF8("\n\nStimmt dieser Fingerabdruck mit dem "
                                                        "überein, den der Betreiber des Servers "
                                                        "nennt? Nur dann „Ja“."),
                        L"Zertifikat")) {
            a.trustedKey = offered;
            continue;
        }
        if (r.failed()) {
            agdShowFailure(r.reason());
            return false;
        }
        // Only a successful round records the key, and only in memory until accept saves it.
        kept.trustedKey = wxString::FromUTF8(a.trustedKey.c_str());
        offer(calendars, found, true, kept.calendar);
        offer(addressBooks, found, false, kept.addressBook);
        checked = true;
        return true;
    }
    return false;
}

bool agdSyncSetupDialog::accept()
{
    if (server->GetValue().Strip(wxString::both).empty() || user->GetValue().Strip(wxString::both).empty()) {
        agdShowNotice(wxString::FromUTF8("Bitte Server und Benutzer angeben."), L"Abgleich");
        return false;
    }
    if (!checked && !check())
        return false;
    agdDavAccount a = account();
    // Takes the key from the check instead of from account, which drops it when the server text
    // differs from kept.server; kept.server still holds the old value at this point.
    a.trustedKey = u8(kept.trustedKey);
    // After a successful check, both href lists match their choices entry for entry.
    std::string calendar = calendarHrefs.at(calendars->GetSelection());
    std::string book = bookHrefs.at(addressBooks->GetSelection());
    agdResult r = agdResult::success();
    // The address book is created only if the calendar step succeeded; each created href replaces
    // the empty one.
    if (calendar.empty() || book.empty()) {
        agdRunWithProgress(L"Abgleich", wxString::FromUTF8("Kalender und Adressbuch werden angelegt..."),
                           [&](std::atomic<bool>& cancel) {
                               agdDavClient dav(a);
                               dav.setCancelFlag(&cancel);
                               if (calendar.empty())
                                   r = dav.makeCalendar(homes.calendars, newName, calendar);
                               if (r.done() && book.empty())
                                   r = dav.makeAddressBook(homes.addressBooks, newName, book);
                           });
    }
    if (r.failed()) {
        agdShowFailure(r.reason());
        return false;
    }
    // kept changes only after every remote step has succeeded.
    kept.server = server->GetValue().Strip(wxString::both);
    kept.user = user->GetValue().Strip(wxString::both);
    kept.calendar = wxString::FromUTF8(calendar.c_str());
    kept.addressBook = wxString::FromUTF8(book.c_str());
    kept.atStart = atStart->GetValue();
    // Stores 0 for "off", the same convention the constructor reads.
    kept.everyMinutes = timed->GetValue() ? minutes->GetValue() : 0;
    kept.afterChange = afterChange->GetValue();
    kept.atExit = atExit->GetValue();
    r = kept.save();
    if (r.failed()) {
        agdShowFailure(r.reason());
        return false;
    }
    // Called after the save succeeded, with kept already holding the new server and user.
    agdKeepSyncPassword(kept, a.password);
    return true;
}

void agdSyncSetupDialog::OnCheck(wxCommandEvent&)
{
    // The result is ignored because check shows any failure itself.
    check();
}

void agdSyncSetupDialog::OnAccept(wxCommandEvent&)
{
    if (accept())
        EndModal(wxID_OK);
}
