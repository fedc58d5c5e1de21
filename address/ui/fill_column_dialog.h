// agdDial: the dialog that fills or replaces the text of one list column.
#ifndef ZK_ADDRESS_UI_FILL_COLUMN_DIALOG_H
#define ZK_ADDRESS_UI_FILL_COLUMN_DIALOG_H

#include <wx/dialog.h>

class agdColCmb;
class wxTextCtrl;

// " Spalte mit Text  füllen": a list column and a text; with `replace` (" Text in Spalte
// ändern") also a replacement text.
class agdDial : public wxDialog
{
public:
    agdDial(wxWindow* parent, short column, bool replace);

    // `out` = the text as typed; returns the chosen column index.
    int getFillString(wxString& out) const;
    // `out` = the replacement text (empty for a dialog without that field).
    void getRepString(wxString& out) const;

    agdColCmb* columnChoice() const { return col; }
    wxTextCtrl* textField() const { return text; }
    wxTextCtrl* replaceField() const { return rep; }

private:
    agdColCmb* col;
    wxTextCtrl* text;
    wxTextCtrl* rep = nullptr;
};

#endif
