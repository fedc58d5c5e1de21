// agdSyncSetupDialog: "Abgleich einrichten...": server, user and password; "Verbindung prüfen"
// lists the user's calendars and address books to pick one of each (or to create them); the
// automatic syncs; when the last sync ran and what it did.
#ifndef ZK_SYNC_UI_SYNC_SETUP_DIALOG_H
#define ZK_SYNC_UI_SYNC_SETUP_DIALOG_H

#include "sync/data/dav_client.h"
#include "sync/data/sync_settings.h"

#include <wx/dialog.h>

#include <vector>

class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class agdSyncSetupDialog : public wxDialog
{
public:
    enum
    {
        ID_CHECK = 950,   // "Verbindung prüfen"
        ID_ACCEPT,        // "Ok": checks and stores before it closes
    };

    explicit agdSyncSetupDialog(wxWindow* parent);

    // What "Verbindung prüfen" does: asks the server for the user's collections and offers
    // them; a key no authority signed is taken only when the user confirms its fingerprint.
    // False, after a message, when the server could not be reached or refused.
    bool check();
    // What "Ok" does before the dialog closes: creates a collection that was asked for and
    // stores the settings (the password in the keyring, or for this run). False, after a
    // message, when something is missing or failed.
    bool accept();

    wxTextCtrl* serverField() const { return server; }
    wxTextCtrl* userField() const { return user; }
    wxTextCtrl* passwordField() const { return password; }
    wxChoice* calendarChoice() const { return calendars; }
    wxChoice* addressBookChoice() const { return addressBooks; }
    wxCheckBox* atStartBox() const { return atStart; }
    wxCheckBox* timedBox() const { return timed; }
    wxSpinCtrl* minutesField() const { return minutes; }
    wxCheckBox* afterChangeBox() const { return afterChange; }
    wxCheckBox* atExitBox() const { return atExit; }
    wxStaticText* lastSyncText() const { return lastSync; }
    const agdSyncSettings& settings() const { return kept; }

private:
    void OnCheck(wxCommandEvent& event);
    void OnAccept(wxCommandEvent& event);

    agdDavAccount account() const;
    void offer(wxChoice* choice, const std::vector<agdDavCollection>& found, bool calendar,
               const wxString& current);

    wxTextCtrl* server;
    wxTextCtrl* user;
    wxTextCtrl* password;
    wxChoice* calendars;
    wxChoice* addressBooks;
    wxCheckBox* atStart;
    wxCheckBox* timed;
    wxSpinCtrl* minutes;
    wxCheckBox* afterChange;
    wxCheckBox* atExit;
    wxStaticText* lastSync;
    agdSyncSettings kept;
    agdDavHomes homes;
    std::vector<std::string> calendarHrefs;   // by choice position; empty: create one
    std::vector<std::string> bookHrefs;
    bool checked = false;

    wxDECLARE_EVENT_TABLE();
};

#endif
