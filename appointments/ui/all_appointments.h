// agdAlWin, agdAlLi: "Alle Termine", every appointment of the file, and where old ones
// are deleted.
#ifndef ZK_APPOINTMENTS_UI_ALL_APPOINTMENTS_H
#define ZK_APPOINTMENTS_UI_ALL_APPOINTMENTS_H

#include "appointments/data/lazy_rows.h"
#include "appointments/ui/window_book.h"

#include <wx/listctrl.h>
#include <wx/longlong.h>
#include <wx/panel.h>

class wxDatePickerCtrl;
class wxSimplebook;

// Every line of the appointment file in file order (start order), all eleven fields. The
// rows keep the file's text and the control asks only for the cells it draws. Only the
// lines of the first screen are read when the list is filled; the others become rows
// while the program is idle, a few MiB at a time, and the list grows with them, keeping
// its selection and its place. A jump to the end (the End key) takes every row first.
class agdAlLi : public wxListView
{
public:
    agdAlLi(wxPanel* parent, int id);

    // The whole appointment file of the current data directory (nothing without one).
    int loadAll();
    // Start text of the selected row.
    bool getSelT(wxString& out);
    // Makes row `row` part of the list where the file has it (-1: every row).
    void reach(long row);
    // Whether lines of the file are still waiting to become rows.
    bool indexing() const { return lines.indexing(); }

    long rowCount() const { return lines.count(); }
    wxString cell(long row, int column) const { return lines.cell(row, column); }

    void OnIdle(wxIdleEvent& event);
    void OnKey(wxKeyEvent& event);

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    long selected() const;
    // The control's row count after the rows grew.
    void grow();

    wxPanel* parent;
    agdTLazyRows lines;
    wxLongLong grown;   // when the control last learnt of new rows

    wxDECLARE_EVENT_TABLE();
};

// "Alle Termine": the list of every appointment, and "löschen" for one of them or for
// every appointment up to a date.
class agdAlWin : public wxPanel, public agdDateTarget
{
public:
    enum
    {
        ID_VON = 501,
        ID_DEL = 506,
        ID_LIST = 988
    };

    agdAlWin(wxSimplebook* book, int id);

    void setAgdDate() override;
    void reloadData() override;

    void OnDel(wxCommandEvent& event);

    agdAlLi* alList() const { return list; }
    wxDatePickerCtrl* vonCtl() const { return vonPicker; }

private:
    // Loads the file again, keeping the place in the list.
    void reload();

    wxSimplebook* book;
    agdAlLi* list;
    wxDatePickerCtrl* vonPicker;
    bool loaded = false;   // the list has been filled since the window was made

    wxDECLARE_EVENT_TABLE();
};

#endif
