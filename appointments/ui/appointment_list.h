// agdTeLi, agdAddTColumns: the report list of appointments or free intervals, and the
// columns every appointment list shows.
#ifndef ZK_APPOINTMENTS_UI_APPOINTMENT_LIST_H
#define ZK_APPOINTMENTS_UI_APPOINTMENT_LIST_H

#include "appointments/data/lazy_rows.h"

#include <wx/arrstr.h>
#include <wx/listctrl.h>
#include <wx/longlong.h>


class wxPanel;

// Columns 0 ... lastColumn of the appointment column table (fewer where the table ends),
// left-aligned with its widths; a start or end column wide enough for its whole text.
void agdAddTColumns(wxListView* list, int lastColumn);

// A report list of appointments (or free intervals): one row per appointment, the
// columns of the appointment table up to `lastColumn`, each row's item data the sort
// number of its start, rows kept in that order.
//
// The rows live in the list object itself and the control only draws those on screen
// (a virtual list): a list control that owns its items measures every cell's text as it
// is set, which made a range of a few thousand appointments take seconds to show. A row
// read from the file keeps the place of its line in the file's text and its cells are cut
// out when drawn; a row set cell by cell (an edited appointment, a free interval) keeps
// its own texts. The lines of a wide range become rows in steps: those of the first screen
// when the list is filled, the others while the program is idle (the list grows with them,
// keeping its selection and its place); a jump to the end (End) and any change or search of
// the rows takes every row first.
class agdTeLi : public wxListView, public agdTLazyRowTarget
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

    // Makes row `row` part of the list where the range has it (-1: every row).
    void reach(long row);
    // Whether lines of the range are still waiting to become rows.
    bool indexing() const { return rows.indexing(); }

    void OnIdle(wxIdleEvent& event);
    void OnKey(wxKeyEvent& event);

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    long selected() const;

    // The control's row count after the rows grew.
    void grow();

    wxPanel* parent;
    agdTLazyRows rows;
    wxLongLong grown;   // when the control last learnt of new rows

    wxDECLARE_EVENT_TABLE();
};

#endif
