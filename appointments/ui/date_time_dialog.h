// agdTeDiaU: "Datum", the date-and-time dialog for a start or an end.
#ifndef ZK_APPOINTMENTS_UI_DATE_TIME_DIALOG_H
#define ZK_APPOINTMENTS_UI_DATE_TIME_DIALOG_H

#include <wx/dialog.h>

#include <wx/calctrl.h>
class wxDatePickerCtrl;
class wxTimePickerCtrl;

// "Datum": picks the date and time of an appointment's start or end.
class agdTeDiaU : public wxDialog
{
public:
    enum { ID_CAL = 286 };

    // `text` in the form "%d.%m.%Y %H:%M" presets the controls; an empty or unreadable
    // text leaves them at today and the current time.
    agdTeDiaU(wxWindow* parent, wxString& text);

    // The chosen moment, "%d.%m.%Y %H:%M".
    wxString agdGetDateTime();
    // One hour after the chosen moment, same form.
    wxString agdGetNextTime();

    void OnSel(wxCalendarEvent& event);

    wxCalendarCtrl* calendar() const { return cal; }
    wxDatePickerCtrl* datePicker() const { return dateCtl; }
    wxTimePickerCtrl* timePicker() const { return timeCtl; }

private:
    wxDateTime chosen();

    wxString text;
    wxCalendarCtrl* cal;
    wxDatePickerCtrl* dateCtl;
    wxTimePickerCtrl* timeCtl;
    wxWindow* parent;

    wxDECLARE_EVENT_TABLE();
};

#endif
