// agdTKDial: "Termin kopieren", repeats an appointment daily, weekly or monthly.
#ifndef ZK_APPOINTMENTS_UI_COPY_DIALOG_H
#define ZK_APPOINTMENTS_UI_COPY_DIALOG_H

#include "appointments/data/copy_steps.h"
#include "appointments/ui/entry_dialog_base.h"

class wxRadioBox;
class wxSpinCtrl;

// The rows of the entry dialogs, showing the first copy (one step after the appointment
// copied), with the step ("neu bei") and the number of copies ("Wie oft:").
class agdTKDial : public agdTDialBase
{
public:
    enum
    {
        ID_STEP = 608,
        ID_COUNT = 609
    };

    // With `copy` the array holds the appointment to copy, one text per column; without
    // it every field starts empty.
    agdTKDial(wxWindow* parent, wxArrayString* values, bool copy);

    // The lines of all copies for agdTFile::saveCopyLi, the first as the fields show it;
    // returns their number.
    int copyStrings(wxArrayString* out, char sep);

    void OnRadio(wxCommandEvent& event);

    wxRadioBox* stepCtl() const { return step; }
    wxSpinCtrl* countCtl() const { return count; }

private:
    // The first copy's start and end: the source's one `s` later.
    void showFirst(tsx s);

    wxString srcVon;
    wxString srcBis;
    wxRadioBox* step;
    wxSpinCtrl* count;
    bool copy;

    wxDECLARE_EVENT_TABLE();
};

#endif
