// agdAEWin: the entry window, reference prefix, "speichern" and the entry form.
#ifndef ZK_ADDRESS_UI_ENTRY_WINDOW_H
#define ZK_ADDRESS_UI_ENTRY_WINDOW_H

#include <wx/panel.h>

class agdAEScl;
class agdWBr;
struct agdExData;
class wxTextCtrl;

enum agdAEWinId
{
    ID_AE_WIN = 999,
    ID_AE_VORS = 668,      // "Vorsilbe:"
};

// Longest reference prefix the form accepts: the number needs at least one digit of
// the 13 characters, or it can no longer be read back.
enum { agdMaxPrefixLen = 12 };

// The left half of the "Adressen" page: the prefix field and "speichern" above the
// scrolled entry form. Also carries out the clipboard and e-mail menu commands.
class agdAEWin : public wxPanel
{
public:
    agdAEWin(wxPanel* parent, agdWBr* holder);

    void setAdrStr(agdExData* record);
    void getAdress();
    void setRefNr();
    // After a new data directory was adopted: carries the previous address book over
    // (never over an existing one), remembers the new path and reloads the list.
    void newText();

    agdAEScl* form() const { return scl; }

    void OnSaveText(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnECall(wxCommandEvent& event);
    void OnVors(wxCommandEvent& event);

private:
    wxPanel* parent;
    agdAEScl* scl = nullptr;
    agdWBr* holder;

    wxDECLARE_EVENT_TABLE();
};

#endif
