// agdFTWin: "Freien Termin suchen", the free time of a range of days beside its
// appointments, and booking into it.
#ifndef ZK_APPOINTMENTS_UI_FREE_SLOT_WINDOW_H
#define ZK_APPOINTMENTS_UI_FREE_SLOT_WINDOW_H

#include "appointments/ui/window_book.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/panel.h>

class agdTeLi;
class wxDatePickerCtrl;
class wxRadioButton;
class wxSimplebook;

// Left the free intervals of the range within each day's working hours, right the
// appointments that start in it. "neuen Termin" books into the selected free interval
// ("links") or changes the selected appointment ("rechts"); both lists follow the file.
class agdFTWin : public wxPanel, public agdDateTarget
{
public:
    enum
    {
        ID_LIST = 500,
        ID_VON = 699,
        ID_BIS = 700,
        ID_SHOW = 701,
        ID_INPUT = 702,
        ID_LEFT = 704
    };

    agdFTWin(wxSimplebook* book, int id);
    ~agdFTWin() override;

    void setAgdDate() override;
    void reloadData() override;
    // Both lists for the range from `from` to `to` (the times as given).
    void loadFT(wxDateTime& from, wxDateTime& to);

    void OnShow(wxCommandEvent& event);
    void OnInput(wxCommandEvent& event);

    agdTeLi* freeLi() const { return freeList; }
    agdTeLi* apptLi() const { return apptList; }
    wxDatePickerCtrl* vonCtl() const { return vonPicker; }
    wxDatePickerCtrl* bisCtl() const { return bisPicker; }
    wxRadioButton* leftCtl() const { return leftRadio; }
    wxRadioButton* rightCtl() const { return rightRadio; }

private:
    // Both lists for the days of the two pickers.
    void loadPickers();

    wxSimplebook* book;
    agdTeLi* freeList;
    agdTeLi* apptList;
    wxArrayString* record;
    wxDatePickerCtrl* vonPicker;
    wxDatePickerCtrl* bisPicker;
    wxRadioButton* leftRadio;
    wxRadioButton* rightRadio;
    bool loaded = false;   // the lists have been filled since the window was made

    wxDECLARE_EVENT_TABLE();
};

#endif
