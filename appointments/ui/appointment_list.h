// agdTeLi, agdAddTColumns: the report list of appointments or free intervals, and the
// columns every appointment list shows.
#ifndef ZK_APPOINTMENTS_UI_APPOINTMENT_LIST_H
#define ZK_APPOINTMENTS_UI_APPOINTMENT_LIST_H

#include "appointments/data/lazy_rows.h"
#include "appointments/ui/lazy_row_list.h"

#include <wx/arrstr.h>


class wxPanel;

// Columns 0 ... lastColumn of the appointment column table (fewer where the table ends),
// left-aligned with its widths; a start or end column wide enough for its whole text.
void agdAddTColumns(wxListView* list, int lastColumn);

// A report list of appointments (or free intervals): one row per appointment, the
// columns of the appointment table up to `lastColumn`, each row's item data the sort
// number of its start, rows kept in that order.
//
// The control only draws the rows on screen (a virtual list): a list control that owns its
// items measures every cell's text as it is set, which made a range of a few thousand
// appointments take seconds to show. A row read from the file keeps the place of its line
// in the file's text and its cells are cut out when drawn; a row set cell by cell (an
// edited appointment, a free interval) keeps its own texts. The lines of a wide range
// become rows in steps (agdTLazyList); any change or search of the rows takes every row
// first.
class agdTeLi : public agdTLazyList, public agdTLazyRowTarget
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
    // Selects the first row that shows `rec` (all columns); false when there is none.
    bool selectRecord(const wxArrayString& rec);
    // Removes the selected row.
    void delLine(wxString& start);

    // What the appointment queries need of the rows.
    int columnCount() const override;
    long rowCount() const override;
    void deleteAllRows() override;
    long appendRow() override;
    void setCell(long row, int column, const wxString& text) override;
    wxString getCell(long row, int column) const override;
    void setRowData(long row, long data) override;
    long getRowData(long row) const override;
    void refresh() override;
    agdTLazyRows& lineRows() override { return rows; }

protected:
    wxString OnGetItemText(long item, long column) const override;
    void fill() override { loadList(shownFrom, shownTo); }

private:
    long selected() const;

    wxPanel* parent;
    wxString shownFrom, shownTo;   // the key range of the appointments listed last
};

#endif
