// Enter and Escape in every dialog with the "Ok"/"Abbruch" row: the dialog is shown for
// real and the keys come through the X server as the keyboard sends them, to whatever
// control has the focus.
#include "support/appointment_file_fixture.h"
#include "support/calendar_dialog_answers.h"
#include "support/test_env.h"

#include "address/ui/fill_column_dialog.h"
#include "address/ui/overwrite_dialog.h"
#include "address/ui/type_dialog.h"
#include "appointments/ui/date_time_dialog.h"
#include "appointments/ui/delete_dialog.h"
#include "appointments/ui/entry_dialog.h"
#include "appointments/ui/slot_entry_dialog.h"
#include "appointments/ui/store_typed.h"
#include "appointments/ui/typed_date.h"
#include "ui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <vector>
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
int showAndType(wxDialog* dlg, wxWindow* focus, std::initializer_list<int> keys,
                std::function<void()> before = {})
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
            if (focus)
                focus->SetFocus();
            if (before)
                before();
            wxUIActionSimulator typist;
            for (int key : keys)
                typist.Char(key);
        }
        if (ticks > 500)   // ten seconds
            dlg->EndModal(kStillOpen);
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
    // What the caller reads after "Ok", and what it must be.
    std::function<wxString(wxDialog*)> read;
    wxString expected;
};

template <class D>
KeyCase keyCase(const char* dialog, std::function<D*()> make,
                std::function<wxWindow*(D*)> focus, std::function<wxString(D*)> read,
                const wxString& expected)
{
    return {dialog, make, [focus](wxDialog* d) { return focus(static_cast<D*>(d)); },
            [read](wxDialog* d) { return read(static_cast<D*>(d)); }, expected};
}

// The caller's array of an entry dialog: a stored appointment, or only its start and end.
wxArrayString entryValues;

wxArrayString* appointment(bool whole)
{
    entryValues.Clear();
    entryValues.Add("14.12.2026 09:30");
    entryValues.Add("14.12.2026 10:00");
    for (int i = 2; whole && i < 11; ++i)
        entryValues.Add(wxString::Format("f%d", i));
    return &entryValues;
}

std::vector<KeyCase> keyCases()
{
    return {
        // The type as chosen, not the choice's list opened.
        keyCase<agdTypDia>(
            "Typ",
            [] { auto* d = new agdTypDia(nullptr); d->typeChoice()->SetSelection(2); return d; },
            [](agdTypDia* d) { return d->typeChoice(); },
            [](agdTypDia* d) { return d->getSelString(); }, "Firma"),
        keyCase<agdSCDia>(
            "Adresse einfuegen",
            // Enter on the question as it opens: the default keeps the shown address.
            [] { return new agdSCDia(nullptr); },
            [](agdSCDia* d) { return d->newButton(); },
            [](agdSCDia* d) { return d->getOverWrite() ? "ueberschreiben" : "neu"; }, "neu"),
        keyCase<agdDial>(
            "Spalte fuellen",
            [] {
                auto* d = new agdDial(nullptr, 3, true);
                d->replaceField()->ChangeValue("neu");
                return d;
            },
            [](agdDial* d) { return d->replaceField(); },
            [](agdDial* d) { wxString rep; d->getRepString(rep); return rep; }, "neu"),
        keyCase<agdDelDia>(
            "Termin loeschen",
            [] { wxString text = "14.12.2026 09:30"; return new agdDelDia(nullptr, text, false); },
            [](agdDelDia* d) { return d->dateCtl(); },
            [](agdDelDia* d) { wxString out; d->delDateTime(out); return out; },
            "14.12.2026 09:30"),
        keyCase<agdTeDiaU>(
            "Datum",
            [] { wxString text = "14.03.2024 10:30"; return new agdTeDiaU(nullptr, text); },
            [](agdTeDiaU* d) { return d->timePicker(); },
            [](agdTeDiaU* d) { return d->agdGetDateTime(); }, "14.03.2024 10:30"),
        // The entry dialogs close on Enter only through their own check of start and end.
        keyCase<agdTDial>(
            "Termin aendern",
            [] {
                auto* d = new agdTDial(nullptr, appointment(true), true);
                d->field(2)->ChangeValue("Zahnarzt");
                return d;
            },
            [](agdTDial* d) { return d->field(2); },
            [](agdTDial* d) { d->getFillString(); return entryValues[2]; }, "Zahnarzt"),
        keyCase<agdFDial>(
            "Termin eingeben (freier Termin)",
            [] { return new agdFDial(nullptr, appointment(false)); },
            [](agdFDial* d) { return d->field(10); },
            [](agdFDial* d) { d->getFillString(); return entryValues[1] + "|" + entryValues[10]; },
            "14.12.2026 10:00|"),
    };
}

TEST_F(DialogKeys, EnterConfirmsAndEscapeCancels)
{
    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.dialog);
        wxDialog* dlg = c.make();
        EXPECT_EQ(showAndType(dlg, c.focus(dlg), {WXK_RETURN}), wxID_OK);
        EXPECT_EQ(c.read(dlg), c.expected);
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

// With " Alle bis Datum löschen" ticked Enter does not delete: "Abbruch" is the default
// then. Without the tick Enter confirms the single delete.
TEST_F(DialogKeys, EnterDoesNotConfirmAMassDelete)
{
    wxString text = "14.12.2026 00:00";
    agdDelDia* dlg = new agdDelDia(nullptr, text, true);
    EXPECT_EQ(showAndType(dlg, dlg->timeCtl(), {WXK_RETURN}), wxID_CANCEL);
    dlg->Destroy();

    dlg = new agdDelDia(nullptr, text, true);
    dlg->allCtl()->SetValue(false);
    dlg->updateCount();   // as the box's own event does
    EXPECT_EQ(showAndType(dlg, dlg->dateCtl(), {WXK_RETURN}), wxID_OK);
    EXPECT_FALSE(dlg->delAlle());
    dlg->Destroy();
}

// After "Datum" chosen through an "X" the focus is back on "Ok": Enter confirms the
// appointment instead of opening "Datum" again.
TEST_F(DialogKeys, EnterAfterAnXButtonConfirms)
{
    wxArrayString values;
    agdTDial* dlg = new agdTDial(nullptr, &values, false);
    dlg->field(2)->ChangeValue("Zahnarzt");
    wxButton* pick = wxDynamicCast(dlg->FindWindow(agdTDialBase::ID_PICK), wxButton);
    ASSERT_NE(pick, nullptr);
    const int rc = showAndType(dlg, pick, {WXK_RETURN}, [&] {
        wxTEST_DIALOG(
            {
                wxCommandEvent click(wxEVT_BUTTON, pick->GetId());
                click.SetEventObject(pick);
                pick->GetEventHandler()->ProcessEvent(click);
            },
            ZkPickAt(14, wxDateTime::Dec, 2026, 9, 30));
        EXPECT_EQ(wxWindow::FindFocus(), dlg->FindWindow(agdTDialBase::ID_OK));
    });
    EXPECT_EQ(rc, wxID_OK);
    dlg->getFillString();
    ASSERT_EQ(values.GetCount(), 11u);
    EXPECT_EQ(values[0], "14.12.2026 09:30");
    EXPECT_EQ(values[2], "Zahnarzt");
    dlg->Destroy();
}

// A second digit that makes no hour is refused and shown, not taken as a new first digit
// ("2561" gave 01:15): the time stays as it stands, and that is what Enter confirms.
TEST_F(DialogKeys, TimeDigitsThatMakeNoTimeAreRefused)
{
    wxString text = "14.03.2024 10:30";
    agdTeDiaU* dlg = new agdTeDiaU(nullptr, text);
    EXPECT_EQ(showAndType(dlg, dlg->timePicker(), {'2', '5', WXK_RETURN}), wxID_OK);
    EXPECT_EQ(dlg->agdGetDateTime(), "14.03.2024 02:30");
    EXPECT_EQ(agdRefusedTimeText(dlg->timePicker()), "25");
    dlg->Destroy();

    // Digits it can take go on as before: 21:45.
    dlg = new agdTeDiaU(nullptr, text);
    EXPECT_EQ(showAndType(dlg, dlg->timePicker(), {'2', '1', '4', '5', WXK_RETURN}), wxID_OK);
    EXPECT_EQ(dlg->agdGetDateTime(), "14.03.2024 21:45");
    EXPECT_EQ(agdRefusedTimeText(dlg->timePicker()), "");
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

// Answers every message box in turn, and shows every other dialog for real.
class AnswerMessages : public wxModalDialogHook
{
public:
    explicit AnswerMessages(std::vector<int> answers) : answers(std::move(answers)) { Register(); }
    std::vector<wxString> asked;

protected:
    int Enter(wxDialog* dlg) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dlg);
        if (!box)
            return wxID_NONE;
        asked.push_back(box->GetMessage());
        if (answers.empty())
            return wxID_CANCEL;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<int> answers;
};

using DialogKeysStore = ZkTFileTest;

// Enter in "Termin eingeben /ändern" at a taken minute asks first. "Nein" leaves the dialog
// open with everything typed (the Escape after it closes it); "Ja" closes it.
TEST_F(DialogKeysStore, NeinToTheReplaceQuestionGoesBackToTheTypedAppointment)
{
    wxArrayString stored = record("14.12.2026 09:30", "14.12.2026 10:00", "Zahnarzt");
    ASSERT_TRUE(zkDone(save(stored)));
    const std::string before = readCsv();

    for (int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_NO ? "Nein" : "Ja");
        wxArrayString values;
        agdTDial* dlg = new agdTDial(nullptr, &values, false);
        dlg->field(0)->ChangeValue("14.12.2026 09:30");
        dlg->field(1)->ChangeValue("14.12.2026 09:45");
        dlg->field(2)->ChangeValue("Friseur");
        agdStoreRequest request;
        dlg->setBeforeClose([&] {
            dlg->getFillString();
            request.record = values;
            return agdMayStore(tfile, request);
        });
        AnswerMessages answers({answer});
        const int rc = showAndType(dlg, dlg->field(2), {WXK_RETURN, WXK_ESCAPE});
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_NE(answers.asked[0].Find("Zahnarzt"), wxNOT_FOUND);
        EXPECT_EQ(rc, answer == wxID_NO ? wxID_CANCEL : wxID_OK);
        EXPECT_EQ(dlg->field(0)->GetValue() + "|" + dlg->field(2)->GetValue(),
                  "14.12.2026 09:30|Friseur");
        EXPECT_EQ(request.lost.GetCount(), 1u);
        EXPECT_EQ(readCsv(), before);   // the dialog only asks; the window stores
        dlg->Destroy();
    }
}
