#ifndef AGD_TELI_H
#define AGD_TELI_H

#include "appointments/data/agd_terows.h"

#include <wx/arrstr.h>
#include <wx/listctrl.h>

class wxPanel;

// A report list of appointments (or free intervals): one row per appointment, the
// columns of the appointment table up to `lastColumn`, each row's item data the sort
// number of its start, rows kept in that order.
class agdTeLi : public wxListView, public agdTeRows
{
public:
    agdTeLi(wxPanel* parent, int lastColumn, int id);

    // The appointments of the key range `from` ... `to`.
    int loadList(wxString from, wxString to);
    // The free intervals between the start texts `from` and `to`.
    int loadFT(wxString from, wxString to);

    // Start text of the selected row.
    bool getSelT(wxString& out);
    // All texts of the selected row; returns their number (0 without a selection).
    int readLine(wxArrayString* out);
    // Shows `rec` in its place: in the selected row with `replace` (moved when its start
    // changed), else in a new row. Returns the number of cells set.
    int insLine(wxArrayString* rec, bool replace);
    // Removes the selected row.
    void delLine(wxString& start);

    // agdTeRows
    int columnCount() const override;
    long rowCount() const override;
    void deleteAllRows() override;
    long appendRow() override;
    void setCell(long row, int column, const wxString& text) override;
    wxString getCell(long row, int column) const override;
    void setRowData(long row, unsigned long data) override;
    unsigned long getRowData(long row) const override;
    void refresh() override;

private:
    long selected() const;
    void sortKeepingSelection();

    wxPanel* parent;
};

#endif
