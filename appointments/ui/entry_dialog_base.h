// agdTDialBase: what the appointment entry dialogs share, one row per column.
#ifndef ZK_APPOINTMENTS_UI_ENTRY_DIALOG_BASE_H
#define ZK_APPOINTMENTS_UI_ENTRY_DIALOG_BASE_H

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include <functional>
#include <vector>

class wxGridBagSizer;
class wxTextCtrl;

// What the appointment dialogs share: one row per appointment column (label, field,
// an "X" button for the start and end), start and end set only through "Datum", and an
// "Ok" that closes only when the end lies after the start.
class agdTDialBase : public wxDialog
{
public:
    enum
    {
        ID_FIELD = 366,    // field of column i: ID_FIELD + i
        ID_PICK = 600,     // "X" of the k-th date-and-time column: ID_PICK + k
        ID_OK = 879
    };

    // Puts the text of every field, first column first, into the caller's array.
    void getFillString();

    // Both times set and the end later than the start.
    bool endAfterStart() const;

    // Run by "Ok" once the times are sound; false keeps the dialog open with what was typed.
    void setBeforeClose(std::function<bool()> check) { beforeClose = std::move(check); }

    // What "Ok" checks before it closes the dialog: start and end set, the end later, and
    // then what setBeforeClose asks. false: the dialog stays open as it is.
    bool confirm();

    void OnGetTer(wxCommandEvent& event);
    void OnPlausi(wxCommandEvent& event);

    wxTextCtrl* field(int column) const;
    const wxString& startText() const { return vonText; }
    const wxString& endText() const { return bisText; }

protected:
    // Builds the rows into `grid`; field i starts with values[i] for i < `filled`.
    // Plain fields span `plainSpan` grid columns.
    agdTDialBase(wxWindow* parent, const wxString& title, const wxSize& size,
                 wxArrayString* values, size_t filled, int plainSpan = 1);

    wxArrayString* values;
    wxString vonText;
    wxString bisText;
    int rows = 0;
    wxGridBagSizer* grid;

private:
    std::vector<int> pickRows;   // column of each "X" button, in button order
    std::function<bool()> beforeClose;

    wxDECLARE_EVENT_TABLE();
};

#endif
