// agdRemindDia: "Erinnerungen", the lead time and the two ticks of the reminders.
#ifndef ZK_APPOINTMENTS_UI_REMINDER_DIALOG_H
#define ZK_APPOINTMENTS_UI_REMINDER_DIALOG_H

#include "appointments/data/reminder_plan.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxSpinCtrl;

// "Erinnern [15] Minuten vor Beginn", "Erinnerungen aus", "beim Start verpasste
// Erinnerungen zeigen"; shows `settings` and gives back what the user set.
class agdRemindDia : public wxDialog
{
public:
    agdRemindDia(wxWindow* parent, const agdRemindSettings& settings);

    agdRemindSettings settings() const;

    wxSpinCtrl* leadCtl() const { return leadSpin; }
    wxCheckBox* offCtl() const { return offBox; }
    wxCheckBox* missedCtl() const { return missedBox; }

private:
    wxSpinCtrl* leadSpin;
    wxCheckBox* offBox;
    wxCheckBox* missedBox;
};

#endif
