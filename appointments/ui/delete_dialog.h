// agdDelDia, agdAskDelete, agdDeleteAt: "Termin löschen", one start minute or everything up to
// it, as the appointment lists ask and delete.
#ifndef ZK_APPOINTMENTS_UI_DELETE_DIALOG_H
#define ZK_APPOINTMENTS_UI_DELETE_DIALOG_H

#include <wx/datetime.h>
#include <wx/dialog.h>

class wxCheckBox;
class wxDatePickerCtrl;
class wxTimePickerCtrl;

// "Termin löschen": the appointment of one start minute, or with the box ticked every
// appointment up to that minute.
class agdDelDia : public wxDialog
{
public:
    // `text`: the proposed start, "%d.%m.%Y %H:%M"; `all`: the box's first state.
    agdDelDia(wxWindow* parent, wxString& text, bool all);

    // The chosen date and time, "%d.%m.%Y %H:%M".
    void delDateTime(wxString& out);
    bool delAlle();

    wxDatePickerCtrl* dateCtl() const { return datePicker; }
    wxTimePickerCtrl* timeCtl() const { return timePicker; }
    wxCheckBox* allCtl() const { return allBox; }

private:
    wxString text;
    wxWindow* parent;
    wxDatePickerCtrl* datePicker;
    wxTimePickerCtrl* timePicker;
    wxCheckBox* allBox;
};

// "löschen" of an appointment list: "Termin löschen" proposes the selected row's start
// (`selected`, null without a selection) alone, or else the first minute of `day` with
// everything before it. true with the user's choice in `text` and `all` after "Ok".
bool agdAskDelete(wxWindow* parent, const wxString* selected, const wxDateTime& day,
                  wxString* text, bool* all);
// Deletes the appointments of the start `text`, with `all` every one up to it; a failure is
// shown and false returned.
bool agdDeleteAt(const wxString& text, bool all);

#endif
