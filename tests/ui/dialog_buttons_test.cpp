// Enter and Escape in every dialog with the "Ok"/"Abbruch" row: the dialog is shown for
// real and the keys come through the X server as the keyboard sends them, to whatever
// control has the focus.
#include "support/test_env.h"

#include "address/ui/fill_column_dialog.h"
#include "address/ui/overwrite_dialog.h"
#include "address/ui/type_dialog.h"
#include "appointments/ui/date_time_dialog.h"
#include "appointments/ui/delete_dialog.h"
#include "appointments/ui/entry_dialog.h"
#include "appointments/ui/slot_entry_dialog.h"
#include "ui/dialog_buttons.h"

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <initializer_list>

namespace {

using DialogKeys = ZkTest;

// What ShowModal returns when the key did not close the dialog.
constexpr int kStillOpen = -2;

// Shows `dlg` modally; once it is the active window, puts the focus on `focus` and types
// `keys`. A dialog the keys leave open is closed with kStillOpen, so the test fails
// instead of hanging.
int showAndType(wxDialog* dlg, wxWindow* focus, std::initializer_list<int> keys)
{
    wxTimer poll;
    int ticks = 0;
    bool typed = false;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        if (!dlg->IsModal())
            return;
        if (!typed && !dlg->IsActive()) {
            // Without a window manager nobody hands a new window the keyboard; GTK asks
            // the X server itself when the window raises itself.
            dlg->Raise();
        } else if (!typed) {
            typed = true;
            focus->SetFocus();
            wxUIActionSimulator typist;
            for (int key : keys)
                typist.Char(key);
        }
        if (ticks > 500) {
            dlg->EndModal(kStillOpen);
        }
    });
    poll.Start(20);
    const int rc = dlg->ShowModal();
    poll.Stop();
    EXPECT_TRUE(typed) << "the dialog never became the active window";
    return rc;
}

struct KeyCase
{
    const char* dialog;
    std::function<wxDialog*()> make;
    // The control that has the focus when the key comes.
    std::function<wxWindow*(wxDialog*)> focus;
    // What the caller reads after "Ok".
    std::function<void(wxDialog*)> checkOk;
};

// The caller's array of an entry dialog.
wxArrayString entryValues;

wxArrayString* storedAppointment()
{
    entryValues.Clear();
    entryValues.Add("14.12.2026 09:30");
    entryValues.Add("14.12.2026 10:00");
    for (int i = 2; i < 11; ++i)
        entryValues.Add(wxString::Format("f%d", i));
    return &entryValues;
}

std::vector<KeyCase> keyCases()
{
    return {
        {"Typ", [] {
             auto* d = new agdTypDia(nullptr);
             d->typeChoice()->SetSelection(2);
             return d;
         },
         [](wxDialog* d) { return static_cast<agdTypDia*>(d)->typeChoice(); },
         // The type as chosen, not the choice's list opened.
         [](wxDialog* d) { EXPECT_EQ(static_cast<agdTypDia*>(d)->getSelString(), "Firma"); }},
        {"Adresse einfuegen", [] {
             auto* d = new agdSCDia(nullptr);
             d->newButton()->SetValue(true);
             return d;
         },
         [](wxDialog* d) { return static_cast<agdSCDia*>(d)->newButton(); },
         [](wxDialog* d) { EXPECT_FALSE(static_cast<agdSCDia*>(d)->getOverWrite()); }},
        {"Spalte fuellen", [] {
             auto* d = new agdDial(nullptr, 3, true);
             d->replaceField()->ChangeValue("neu");
             return d;
         },
         [](wxDialog* d) { return static_cast<agdDial*>(d)->replaceField(); },
         [](wxDialog* d) {
             wxString rep;
             static_cast<agdDial*>(d)->getRepString(rep);
             EXPECT_EQ(rep, "neu");
         }},
        {"Termin loeschen", [] {
             wxString text = "14.12.2026 09:30";
             return new agdDelDia(nullptr, text, false);
         },
         [](wxDialog* d) { return static_cast<agdDelDia*>(d)->dateCtl(); },
         [](wxDialog* d) {
             wxString out;
             static_cast<agdDelDia*>(d)->delDateTime(out);
             EXPECT_EQ(out, "14.12.2026 09:30");
         }},
        {"Datum", [] {
             wxString text = "14.03.2024 10:30";
             return new agdTeDiaU(nullptr, text);
         },
         [](wxDialog* d) { return static_cast<agdTeDiaU*>(d)->timePicker(); },
         [](wxDialog* d) {
             EXPECT_EQ(static_cast<agdTeDiaU*>(d)->agdGetDateTime(), "14.03.2024 10:30");
         }},
        // The entry dialogs close on Enter only through their own check of start and end.
        {"Termin aendern", [] {
             auto* d = new agdTDial(nullptr, storedAppointment(), true);
             d->field(2)->ChangeValue("Zahnarzt");
             return d;
         },
         [](wxDialog* d) { return static_cast<agdTDial*>(d)->field(2); },
         [](wxDialog* d) {
             static_cast<agdTDial*>(d)->getFillString();
             EXPECT_EQ(entryValues[2], "Zahnarzt");
         }},
        {"Termin eingeben (freier Termin)", [] {
             wxArrayString* slot = storedAppointment();
             slot->RemoveAt(2, slot->GetCount() - 2);
             return new agdFDial(nullptr, slot);
         },
         [](wxDialog* d) { return static_cast<agdFDial*>(d)->field(10); },
         [](wxDialog* d) {
             static_cast<agdFDial*>(d)->getFillString();
             EXPECT_EQ(entryValues.GetCount(), 11u);
             EXPECT_EQ(entryValues[1], "14.12.2026 10:00");
         }},
    };
}

TEST_F(DialogKeys, EnterConfirmsAndEscapeCancels)
{
    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.dialog);
        wxDialog* dlg = c.make();
        EXPECT_EQ(showAndType(dlg, c.focus(dlg), {WXK_RETURN}), wxID_OK);
        if (c.checkOk)
            c.checkOk(dlg);
        dlg->Destroy();

        dlg = c.make();
        EXPECT_EQ(showAndType(dlg, c.focus(dlg), {WXK_ESCAPE}), wxID_CANCEL);
        dlg->Destroy();
    }
}

// Enter presses a button that has the focus, not the default one: on "Abbruch" it cancels.
TEST_F(DialogKeys, EnterOnAbbruchCancels)
{
    agdTypDia* dlg = new agdTypDia(nullptr);
    EXPECT_EQ(showAndType(dlg, dlg->FindWindow(wxID_CANCEL), {WXK_RETURN}), wxID_CANCEL);
    dlg->Destroy();
}

// An entry dialog whose start is not yet set stays open on Enter and says nothing: the
// Escape typed after it is what closes it.
TEST_F(DialogKeys, EnterWithoutAStartKeepsTheEntryDialogOpen)
{
    wxArrayString values;
    agdTDial* dlg = new agdTDial(nullptr, &values, false);
    EXPECT_EQ(showAndType(dlg, dlg->field(2), {WXK_RETURN, WXK_ESCAPE}), wxID_CANCEL);
    EXPECT_EQ(values.GetCount(), 0u);
    dlg->Destroy();
}

// In a multi-line field Enter stays a line break.
TEST_F(DialogKeys, EnterInAMultiLineFieldBreaksTheLine)
{
    wxDialog* dlg = new wxDialog(nullptr, wxID_ANY, "Notiz");
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxTextCtrl* note = new wxTextCtrl(dlg, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                      wxSize(200, 80), wxTE_MULTILINE);
    sizer->Add(note);
    agdAddOkCancelRow(dlg, sizer);
    dlg->SetSizerAndFit(sizer);
    EXPECT_EQ(showAndType(dlg, note, {'a', WXK_RETURN, 'b', WXK_ESCAPE}), wxID_CANCEL);
    EXPECT_EQ(note->GetValue(), "a\nb");
    dlg->Destroy();
}

} // namespace
