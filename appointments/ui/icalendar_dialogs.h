// agdICalRangeDial, agdICalSummaryDial, agdExportAppointments, agdImportAppointments: the
// "Extras" commands that exchange appointments with other calendar programs (iCalendar).
#ifndef ZK_APPOINTMENTS_UI_ICALENDAR_DIALOGS_H
#define ZK_APPOINTMENTS_UI_ICALENDAR_DIALOGS_H

#include <wx/datetime.h>
#include <wx/dialog.h>

#include <vector>

class agdBook;
class agdICalImport;
class wxCheckBox;
class wxCheckListBox;
class wxDatePickerCtrl;

// "Termine exportieren (iCalendar)": which appointments go out. "von" and "bis" start at
// the range the "Termine" page shows; "alle Termine" takes every one.
class agdICalRangeDial : public wxDialog
{
public:
    agdICalRangeDial(wxWindow* parent, const wxDateTime& from, const wxDateTime& to);

    bool all() const;
    wxDateTime from() const;
    wxDateTime to() const;

    wxDatePickerCtrl* fromPicker() const { return fromCtl; }
    wxDatePickerCtrl* toPicker() const { return toCtl; }
    wxCheckBox* allBox() const { return allCtl; }

private:
    wxDatePickerCtrl* fromCtl;
    wxDatePickerCtrl* toCtl;
    wxCheckBox* allCtl;
};

// "Termine importieren (iCalendar)": what the file holds compared with the appointments:
// how many are new, how many already there (skipped), and the ones that would replace an
// appointment, each with a tick (none ticked: keeping is the safe answer). "Ok" writes.
class agdICalSummaryDial : public wxDialog
{
public:
    agdICalSummaryDial(wxWindow* parent, const agdICalImport& plan);

    // For each appointment that would replace another, in the order of the plan: ticked.
    std::vector<bool> replaceChoice() const;
    wxCheckListBox* replaceList() const { return list; }
    const wxString& summaryText() const { return text; }

private:
    wxCheckListBox* list = nullptr;
    wxString text;
};

// The two commands; `parent` for the dialogs. Export: true when a file was written; its
// range starts as the one `book` shows (the day list's dates, else the shared range).
// Import: true when the appointment file changed (the windows then reload).
bool agdExportAppointments(wxWindow* parent, agdBook* book);
bool agdImportAppointments(wxWindow* parent);

#endif
