// agdWoWin: the week window ("Eine Woche") with its toolbar above the week grid.
#ifndef ZK_APPOINTMENTS_UI_WEEK_WINDOW_H
#define ZK_APPOINTMENTS_UI_WEEK_WINDOW_H

#include "appointments/ui/window_book.h"

#include <wx/panel.h>

class agdWoGrid;
class wxDateEvent;
class wxDatePickerCtrl;
class wxSimplebook;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;
class wxTimePickerCtrl;

// A week of appointments as a grid of time slots. The toolbar chooses the week, the
// working day and the slot length ("Zeile Minuten", kept as "wline"), and "Termin" opens
// the selected slot: a new appointment there, or the first one stored in it.
class agdWoWin : public wxPanel, public agdDateTarget
{
public:
    enum
    {
        ID_WEEK = 601,
        ID_WEEKNO = 602,
        ID_SHOW = 603,
        ID_READ = 604,
        ID_TANF = 605,
        ID_TEND = 606,
        ID_MIN = 607,
        ID_GRID = 608
    };

    agdWoWin(wxSimplebook* book, int id);

    void setAgdDate() override;
    void reloadData() override;

    void OnShow(wxCommandEvent& event);
    void OnRead(wxCommandEvent& event);
    void OnTime(wxDateEvent& event);
    void OnMin(wxSpinEvent& event);

    agdWoGrid* grid() const { return weekGrid; }
    wxDatePickerCtrl* weekCtl() const { return weekPicker; }
    wxTextCtrl* weekNumberCtl() const { return weekNo; }
    wxTimePickerCtrl* startCtl() const { return anfPicker; }
    wxTimePickerCtrl* endCtl() const { return endPicker; }
    wxSpinCtrl* minutesCtl() const { return minSpin; }

private:
    void setRows();
    // The slot length as typed, when it is a whole number the spin control allows.
    bool minutesTyped(long* value) const;
    // A typed text that is no slot length goes back to the last one shown.
    void keepMinutes();
    void showWeekNumber(const wxDateTime& day);

    wxDatePickerCtrl* weekPicker;
    wxTextCtrl* weekNo;
    wxTimePickerCtrl* anfPicker;
    wxTimePickerCtrl* endPicker;
    wxSpinCtrl* minSpin;
    agdWoGrid* weekGrid;
    int lastMinutes = 60;   // the last slot length the field showed
    bool changed = false;   // day limits or slot length changed here since the start

    wxDECLARE_EVENT_TABLE();
};

#endif
