// agdLeft: the navigation panel, month calendar, window buttons and day limits.
#ifndef ZK_APPOINTMENTS_UI_NAVIGATION_PANEL_H
#define ZK_APPOINTMENTS_UI_NAVIGATION_PANEL_H

#include <wx/panel.h>

#include <wx/calctrl.h>
class wxTimePickerCtrl;

// The navigation panel on the left of the "Termine" page: month calendar, the four
// window buttons and the working-day limits.
class agdLeft : public wxPanel
{
public:
    enum
    {
        ID_CAL = 234,
        ID_DAYT = 235,
        ID_FRET = 236,
        ID_WEEK = 237,
        ID_ALLT = 238,
        ID_SAVE = 239,
        ID_TANF = 240,
        ID_TEND = 241
    };

    explicit agdLeft(wxWindow* parent);

    void OnDayT(wxCommandEvent& event);
    void OnFreT(wxCommandEvent& event);
    void OnWeek(wxCommandEvent& event);
    void OnAllT(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);

    wxCalendarCtrl* calendar() const { return cal; }
    wxTimePickerCtrl* startCtl() const { return anfPicker; }
    wxTimePickerCtrl* endCtl() const { return endPicker; }

private:
    void showSame(int which);

    wxCalendarCtrl* cal;
    wxTimePickerCtrl* anfPicker;
    wxTimePickerCtrl* endPicker;

    wxDECLARE_EVENT_TABLE();
};

#endif
