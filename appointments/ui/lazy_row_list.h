// agdTLazyList: a report list of appointment rows that take the file's lines in steps (the
// day list and "Alle Termine").
#ifndef ZK_APPOINTMENTS_UI_LAZY_ROW_LIST_H
#define ZK_APPOINTMENTS_UI_LAZY_ROW_LIST_H

#include "appointments/data/lazy_rows.h"

#include <wx/listctrl.h>
#include <wx/longlong.h>

// The rows live in the list object and the control only draws those on screen (a virtual
// list). The lines become rows in steps: those of the first screen when the list is
// filled, the others while the program is idle, the list growing with them and keeping its
// selection and its place; a jump to the end (End) takes every row first. The file stays
// mapped meanwhile: where another program changes it in place before every line is a row,
// the list is read again before the next step.
class agdTLazyList : public wxListView
{
public:
    agdTLazyList(wxWindow* parent, int id, const wxSize& size);

    // Makes row `row` part of the list where the file has it (-1: every row).
    void reach(long row);
    // Whether lines are still waiting to become rows.
    bool indexing() const { return rows.indexing(); }
    // Reads the rows again as the last fill did, keeping the place in the list.
    void readAgain();

    void OnIdle(wxIdleEvent& event);
    void OnKey(wxKeyEvent& event);

protected:
    // Fills the list as it was last filled (the same query).
    virtual void fill() = 0;
    // The control's row count after the rows grew.
    void grow();
    // After a fill: the control learns of later rows from now on.
    void filled();

    agdTLazyRows rows;

private:
    wxLongLong grown;   // when the control last learnt of new rows

    wxDECLARE_EVENT_TABLE();
};

#endif
