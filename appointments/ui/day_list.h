// agdTeWin: the day list ("Tagestermine") with its entry, change and delete buttons.
#ifndef ZK_APPOINTMENTS_UI_DAY_LIST_H
#define ZK_APPOINTMENTS_UI_DAY_LIST_H

#include "appointments/ui/window_book.h"

#include <wx/arrstr.h>
#include <wx/panel.h>

class agdTeLi;
struct agdStoreRequest;
class wxDatePickerCtrl;
class wxSimplebook;

// The day list: the appointments of a range of days, and where they are entered,
// changed, deleted and copied.
class agdTeWin : public wxPanel, public agdDateTarget
{
public:
    enum
    {
        ID_LIST = 500,
        ID_VON = 501,
        ID_BIS = 502,
        ID_SHOW = 503,
        ID_INPUT = 504,
        ID_CHANGE = 505,
        ID_DEL = 506,
        ID_COPY = 507
    };

    agdTeWin(wxSimplebook* book, int id);
    ~agdTeWin() override;

    void setAgdDate() override;
    void reloadData() override;
    void loadDate();
    // loadDate, then selects the row of `keep` (the fields of an appointment) if it is
    // still shown.
    void loadKeeping(const wxArrayString& keep);

    void OnShow(wxCommandEvent& event);
    void OnInput(wxCommandEvent& event);
    void OnDel(wxCommandEvent& event);
    void OnTCopy(wxCommandEvent& event);

    // Stores what agdMayStore allowed (through agdStoreAppointment) and shows the result
    // in the list. Returns whether the file was changed.
    bool storeRecord(const agdStoreRequest& request);
    // Merges the lines of copies (the first one in `record`) into the file in one rewrite
    // and shows the first copy. Returns whether the file was changed.
    bool storeCopies(const wxArrayString& copies);

    agdTeLi* teList() const { return list; }
    wxDatePickerCtrl* vonCtl() const { return vonPicker; }
    wxDatePickerCtrl* bisCtl() const { return bisPicker; }

private:
    // Whether the appointment of the start text lies in the days the pickers show.
    bool inRange(const wxString& start) const;

    wxSimplebook* book;
    agdTeLi* list;
    wxArrayString* record;
    wxDatePickerCtrl* vonPicker;
    wxDatePickerCtrl* bisPicker;

    wxDECLARE_EVENT_TABLE();
};

#endif
