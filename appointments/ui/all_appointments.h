// agdAlWin, agdAlLi: "Alle Termine", every appointment of the file, and where old ones
// are deleted.
#ifndef ZK_APPOINTMENTS_UI_ALL_APPOINTMENTS_H
#define ZK_APPOINTMENTS_UI_ALL_APPOINTMENTS_H

#include "appointments/ui/lazy_row_list.h"
#include "appointments/ui/window_book.h"

#include <wx/panel.h>

class wxDatePickerCtrl;
class wxSimplebook;

// Every line of the appointment file in file order (start order), all eleven fields. The
// rows keep the file's text and the control asks only for the cells it draws; the lines
// become rows in steps (agdTLazyList).
class agdAlLi : public agdTLazyList
{
public:
    agdAlLi(wxPanel* parent, int id);

    // The whole appointment file of the current data directory (nothing without one).
    int loadAll();
    // Start text of the selected row.
    bool getSelT(wxString& out);
    long rowCount() const { return rows.count(); }
    wxString cell(long row, int column) const { return rows.cell(row, column); }

protected:
    wxString OnGetItemText(long item, long column) const override;
    void fill() override { loadAll(); }

private:
    long selected() const;

    wxPanel* parent;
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
    wxSimplebook* book;
    agdAlLi* list;
    wxDatePickerCtrl* vonPicker;
    bool loaded = false;   // the list has been filled since the window was made

    wxDECLARE_EVENT_TABLE();
};

#endif
