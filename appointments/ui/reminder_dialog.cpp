/*
 * Edits the reminder settings: the lead time in minutes before an appointment's start, a switch
 * that turns reminders off, and whether missed reminders are shown at startup. The constructor
 * copies the given settings into the controls. settings() builds a fresh agdRemindSettings from
 * the current values of the controls.
 */
#include "appointments/ui/reminder_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/fit.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

agdRemindDia::agdRemindDia(wxWindow* parent, const agdRemindSettings& s)
    : wxDialog(parent, wxID_ANY, "Erinnerungen", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* lead = new wxBoxSizer(wxHORIZONTAL);
    lead->Add(new wxStaticText(this, wxID_ANY, "Erinnern"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    // The lead time is limited to 0 to 1440 minutes, one whole day.
    leadSpin = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, 0, 1440, s.lead);
    lead->Add(leadSpin, 0, wxALIGN_CENTER_VERTICAL);
    lead->Add(new wxStaticText(this, wxID_ANY, "Minuten vor Beginn"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    sizer->Add(lead, 0, wxALL, 10);
    offBox = new wxCheckBox(this, wxID_ANY, "Erinnerungen aus");
    offBox->SetValue(s.off);
    sizer->Add(offBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    missedBox = new wxCheckBox(this, wxID_ANY, "beim Start verpasste Erinnerungen zeigen");
    missedBox->SetValue(s.showMissed);
    sizer->Add(missedBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    agdAddOkCancelRow(this, sizer);
    sizer->AddSpacer(10);
    SetSizer(sizer);
    // The dialog is sized to at least 300 by 160 pixels.
    agdFitAtLeast(this, wxSize(300, 160));
}

agdRemindSettings agdRemindDia::settings() const
{
    // Every field is read back from its control.
    agdRemindSettings s;
    s.lead = leadSpin->GetValue();
    s.off = offBox->GetValue();
    s.showMissed = missedBox->GetValue();
    return s;
}
