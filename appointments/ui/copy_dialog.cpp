/*
 * A dialog that repeats one appointment: the base dialog's rows hold its fields, a radio box picks
 * a step of one day, week or month, and a spin control sets the number of copies from 1 to 500.
 * When copying, the source start and end are kept and the fields show the first copy, one step
 * later. Each change of step recomputes them from that source, and copyStrings hands the field
 * texts with step and count to the free copyStrings function.
 */
#include "appointments/ui/copy_dialog.h"

#include "ui/fit.h"

#include <wx/gbsizer.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(agdTKDial, agdTDialBase)
    EVT_RADIOBOX(agdTKDial::ID_STEP, agdTKDial::OnRadio)
wxEND_EVENT_TABLE()

agdTKDial::agdTKDial(wxWindow* parent, wxArrayString* vals, bool c)
    : agdTDialBase(parent, "Termin kopieren", wxSize(660, 420), vals,
                   c && vals ? vals->GetCount() : 0, 3),
      copy(c)
{
    const wxString steps[] = {"Einen Tag", "Eine Woche", "Einen Monat "};
    step = new wxRadioBox(this, ID_STEP, "neu bei", wxDefaultPosition, wxDefaultSize, 3, steps, 3,
                          wxRA_SPECIFY_COLS);
    grid->Add(step, wxGBPosition(0, 3), wxGBSpan(2, 2));
    grid->Add(new wxStaticText(this, wxID_ANY, "Wie oft:"), wxGBPosition(2, 0));
    count = new wxSpinCtrl(this, ID_COUNT, wxEmptyString, wxDefaultPosition, wxSize(50, -1),
                           wxSP_ARROW_KEYS | wxALIGN_CENTRE_HORIZONTAL, 1, 500, 1);
    agdFitWidth(count);
    grid->Add(count, wxGBPosition(3, 0));

    // Start and end are the first two rows, so with fewer rows the fields stay as given.
    if (copy && rows > 1) {
        srcVon = vonText;
        srcBis = bisText;
        showFirst(tsxDay);
    }
    agdFitAtLeast(this, wxSize(660, 420));
    Layout();
    if (rows > 2)
        field(2)->SetFocus();
}

void agdTKDial::showFirst(tsx s)
{
    // A start or end that is no date and time stays as it is; "Ok" then asks for both.
    if (addTime(srcVon, vonText, s))
        field(0)->ChangeValue(vonText);
    if (addTime(srcBis, bisText, s))
        field(1)->ChangeValue(bisText);
}

void agdTKDial::OnRadio(wxCommandEvent&)
{
    // Always from the appointment copied: times picked with "X" before are replaced.
    const int sel = step->GetSelection();
    // A radio box without a selection gives -1, and the first step is used then.
    showFirst(static_cast<tsx>(sel < 0 ? 0 : sel));
}

int agdTKDial::copyStrings(wxArrayString* out, char sep)
{
    wxArrayString first;
    for (int i = 0; i < rows; ++i)
        first.Add(field(i)->GetValue());
    const int sel = step->GetSelection();
    return ::copyStrings(first, static_cast<tsx>(sel < 0 ? 0 : sel), count->GetValue(), sep, out);
}
