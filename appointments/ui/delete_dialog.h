// agdDelDia, agdAskDelete, agdDeleteAt, agdDeleteInList: "Termin löschen", one start minute or
// everything up to it, as the appointment lists ask and delete.
#ifndef ZK_APPOINTMENTS_UI_DELETE_DIALOG_H
#define ZK_APPOINTMENTS_UI_DELETE_DIALOG_H

#include <wx/datetime.h>
#include <wx/dialog.h>

#include <functional>
#include <initializer_list>

class wxButton;
class wxCheckBox;
class wxStaticText;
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
    wxStaticText* countCtl() const { return countText; }
    // What "Ok" would delete now (-1: nothing can be deleted, such as without a file).
    long deleteCount() const { return count; }
    // Counts again what the current choice deletes and shows it; with the box ticked
    // "Abbruch" becomes the default button. The controls call it on every change.
    void updateCount();
    // "4 Termine werden gelöscht." and the like; empty for -1.
    static wxString countLabel(long n);

private:
    wxString text;
    wxWindow* parent;
    wxDatePickerCtrl* datePicker;
    wxTimePickerCtrl* timePicker;
    wxCheckBox* allBox;
    wxStaticText* countText;
    wxButton* okButton;
    long count = -1;
};

// "löschen" of an appointment list: "Termin löschen" proposes the selected row's start
// (`selected`, null without a selection) alone, or else the first minute of `day` with
// everything before it. true with the user's choice in `text` and `all` after "Ok", and
// for everything up to a minute only after the user agreed to agdConfirmDeleteAll.
bool agdAskDelete(wxWindow* parent, const wxString* selected, const wxDateTime& day,
                  wxString* text, bool* all);
// "4 Termine bis 15.12.2026 00:00 löschen?", "Nein" the default; true for "Ja".
bool agdConfirmDeleteAll(const wxString& text, long n);
// Deletes the appointments of the start `text`, with `all` every one up to it; a failure is
// shown and false returned.
bool agdDeleteAt(const wxString& text, bool all);
// "löschen" of an appointment list ("Tagestermine", "Alle Termine"): the dates typed into
// `pickers` are taken first; agdAskDelete proposes the start `selectedStart` gives (false
// without a selected row) or the first minute of the first picker's day. `beforeDelete`
// runs just before the file changes (the list still as it was; may be empty), `show` after
// a deletion to show what the file then holds. Returns whether the file was changed.
bool agdDeleteInList(wxWindow* parent, std::initializer_list<wxDatePickerCtrl*> pickers,
                     const std::function<bool(wxString&)>& selectedStart,
                     const std::function<void()>& beforeDelete, const std::function<void()>& show);

#endif
