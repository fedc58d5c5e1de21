#ifndef ZK_TESTS_SUPPORT_CALENDAR_DIALOG_ANSWERS_H
#define ZK_TESTS_SUPPORT_CALENDAR_DIALOG_ANSWERS_H

// Answers for the dialogs of the calendar side.
#include "appointments/ui/copy_dialog.h"
#include "appointments/ui/entry_dialog.h"
#include "appointments/ui/slot_entry_dialog.h"
#include "appointments/ui/date_time_dialog.h"
#include "appointments/ui/delete_dialog.h"

#include <gtest/gtest.h>
#include <wx/datectrl.h>
#include <wx/msgdlg.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

// Picks a date and time in "Datum" and confirms it.
class ZkPickAt : public wxExpectModalBase<agdTeDiaU, ZkPickAt>
{
public:
    ZkPickAt(int day, wxDateTime::Month month, int year, int hour, int minute)
        : at(day, month, year, hour, minute) {}

protected:
    int OnInvoked(agdTeDiaU* dlg) const override
    {
        dlg->datePicker()->SetValue(at.GetDateOnly());
        dlg->timePicker()->SetTime(at.GetHour(), at.GetMinute(), 0);
        return wxID_OK;
    }

private:
    wxDateTime at;
};

// A message box with exactly this text and caption, answered with `answer`.
class ZkExpectMessage : public wxExpectModalBase<wxMessageDialog, ZkExpectMessage>
{
public:
    ZkExpectMessage(const wxString& text, const wxString& caption, int answer = wxID_OK)
        : text(text), caption(caption), answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetMessage(), text);
        EXPECT_EQ(dlg->GetTitle(), caption);
        return answer;
    }

private:
    wxString text;
    wxString caption;
    int answer;
};

// Any message box with this caption, answered with `answer`; its text goes to `shown`.
class ZkAnswerMessage : public wxExpectModalBase<wxMessageDialog, ZkAnswerMessage>
{
public:
    ZkAnswerMessage(const wxString& caption, int answer, wxString* shown = nullptr)
        : caption(caption), answer(answer), shown(shown) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), caption);
        if (shown)
            *shown = dlg->GetMessage();
        return answer;
    }

private:
    wxString caption;
    int answer;
    wxString* shown;
};

// Fills fields of an entry dialog and confirms it: ZkFillEntry for the day list's
// "Termin eingeben /ändern", ZkFillSlot for "Termin eingeben" / "Termin ändern" of a slot.
template <class Dialog>
class ZkFillDialog : public wxExpectModalBase<Dialog, ZkFillDialog<Dialog>>
{
public:
    ZkFillDialog(const wxString& von, const wxString& bis, const wxString& subject)
        : von(von), bis(bis), subject(subject) {}
    // Fields left empty here keep what the dialog shows.
    // Builders return copies: wxTEST_DIALOG keeps only temporaries alive.
    ZkFillDialog expectStart(const wxString& text) const
    {
        ZkFillDialog copy(*this);
        copy.shownStart = text;
        return copy;
    }
    // Every field as the dialog opens, first column first.
    ZkFillDialog expectShown(const wxArrayString& fields) const
    {
        ZkFillDialog copy(*this);
        copy.shownFields = fields;
        copy.checkFields = true;
        return copy;
    }
    ZkFillDialog expectTitle(const wxString& text) const
    {
        ZkFillDialog copy(*this);
        copy.shownTitle = text;
        return copy;
    }
    ZkFillDialog cancel() const
    {
        ZkFillDialog copy(*this);
        copy.cancelled = true;
        return copy;
    }
    // When "Ok" leaves the dialog open (a question answered "Nein"): the fields must still
    // hold what was typed; then these times are tried. Without them the user gives up.
    ZkFillDialog thenTry(const wxString& von2, const wxString& bis2) const
    {
        ZkFillDialog copy(*this);
        copy.retryVon = von2;
        copy.retryBis = bis2;
        return copy;
    }

protected:
    int OnInvoked(Dialog* dlg) const override
    {
        if (!shownTitle.empty()) {
            EXPECT_EQ(dlg->GetTitle(), shownTitle);
        }
        if (!shownStart.empty()) {
            EXPECT_EQ(dlg->field(0)->GetValue(), shownStart);
        }
        if (checkFields) {
            for (size_t i = 0; i < shownFields.GetCount(); ++i)
                EXPECT_EQ(dlg->field((int)i)->GetValue(), shownFields[i]) << "field " << i;
            // What "Ok" checks is what the fields show.
            EXPECT_EQ(dlg->startText(), shownFields.IsEmpty() ? wxString() : shownFields[0]);
        }
        if (cancelled)
            return wxID_CANCEL;
        if (!von.empty())
            dlg->field(0)->ChangeValue(von);
        if (!bis.empty())
            dlg->field(1)->ChangeValue(bis);
        if (!subject.empty())
            dlg->field(2)->ChangeValue(subject);
        // "Ok" as the button does it, without the closing.
        if (dlg->confirm())
            return wxID_OK;
        wxArrayString typed;
        for (int i = 0; i < 3; ++i)
            typed.Add(dlg->field(i)->GetValue());
        EXPECT_TRUE((von.empty() || typed[0] == von) && (bis.empty() || typed[1] == bis) &&
                    (subject.empty() || typed[2] == subject))
            << "what was typed is gone: " << wxJoin(typed, '|').utf8_str();
        if (retryVon.empty())
            return wxID_CANCEL;
        dlg->field(0)->ChangeValue(retryVon);
        dlg->field(1)->ChangeValue(retryBis);
        return dlg->confirm() ? wxID_OK : wxID_CANCEL;
    }

private:
    wxString von, bis, subject, shownStart, shownTitle, retryVon, retryBis;
    wxArrayString shownFields;
    bool checkFields = false;
    bool cancelled = false;
};

using ZkFillEntry = ZkFillDialog<agdTDial>;
using ZkFillSlot = ZkFillDialog<agdFDial>;

// A click on a choice of "neu bei" in "Termin kopieren": the selection, then the box's own event.
inline void zkChooseStep(agdTKDial* dlg, tsx s)
{
    dlg->stepCtl()->SetSelection(s);
    wxCommandEvent ev(wxEVT_RADIOBOX, agdTKDial::ID_STEP);
    ev.SetEventObject(dlg->stepCtl());
    ev.SetInt(s);
    dlg->stepCtl()->GetEventHandler()->ProcessEvent(ev);
}

// Checks the first copy that "Termin kopieren" shows, chooses the step ("neu bei") and the
// number of copies ("Wie oft:") as a user does, and presses "Ok".
class ZkCopyAnswer : public wxExpectModalBase<agdTKDial, ZkCopyAnswer>
{
public:
    ZkCopyAnswer(tsx step, int count) : step(step), count(count) {}
    ZkCopyAnswer expectShown(const wxString& von, const wxString& bis) const
    {
        ZkCopyAnswer copy(*this);
        copy.shownVon = von;
        copy.shownBis = bis;
        return copy;
    }
    ZkCopyAnswer cancel() const
    {
        ZkCopyAnswer copy(*this);
        copy.cancelled = true;
        return copy;
    }

protected:
    int OnInvoked(agdTKDial* dlg) const override
    {
        if (!shownVon.empty()) {
            EXPECT_EQ(dlg->field(0)->GetValue(), shownVon);
            EXPECT_EQ(dlg->field(1)->GetValue(), shownBis);
        }
        if (cancelled)
            return wxID_CANCEL;
        zkChooseStep(dlg, step);
        dlg->countCtl()->SetValue(count);
        return dlg->confirm() ? wxID_OK : wxID_CANCEL;
    }

private:
    tsx step;
    int count;
    wxString shownVon, shownBis;
    bool cancelled = false;
};

// Checks what "Termin löschen" proposes, optionally changes it, and confirms.
class ZkDelAnswer : public wxExpectModalBase<agdDelDia, ZkDelAnswer>
{
public:
    ZkDelAnswer(const wxString& proposed, bool proposedAll) : proposed(proposed), proposedAll(proposedAll) {}
    ZkDelAnswer choose(int day, wxDateTime::Month month, int year, int hour, int minute,
                       bool all) const
    {
        ZkDelAnswer copy(*this);
        copy.at = wxDateTime(day, month, year, hour, minute);
        copy.chosenAll = all;
        return copy;
    }

protected:
    int OnInvoked(agdDelDia* dlg) const override
    {
        wxString shown;
        dlg->delDateTime(shown);
        EXPECT_EQ(shown, proposed);
        EXPECT_EQ(dlg->delAlle(), proposedAll);
        if (seen)
            seen->atOpen = state(dlg);
        if (at.IsValid()) {
            dlg->dateCtl()->SetValue(at.GetDateOnly());
            dlg->timeCtl()->SetTime(at.GetHour(), at.GetMinute(), 0);
            dlg->allCtl()->SetValue(chosenAll);
            dlg->updateCount();   // as the controls' change events do
        }
        if (seen)
            seen->atOk = state(dlg);
        return wxID_OK;
    }

public:
    // What the dialog showed: its count and whether "Ok" was the default button.
    struct Shown
    {
        struct State { std::string count; bool okDefault = false; };
        State atOpen;
        State atOk;
    };
    // Records what the dialog shows when it opens and when "Ok" is pressed.
    ZkDelAnswer record(Shown* into) const
    {
        ZkDelAnswer copy(*this);
        copy.seen = into;
        return copy;
    }

private:
    static Shown::State state(agdDelDia* dlg)
    {
        Shown::State s;
        s.count = std::string(dlg->countCtl()->GetLabel().utf8_str());
        wxWindow* def = dlg->GetDefaultItem();
        s.okDefault = def && def->GetId() == wxID_OK;
        return s;
    }
    Shown* seen = nullptr;

private:
    wxString proposed;
    bool proposedAll;
    wxDateTime at;
    bool chosenAll = false;
};

// Fails the test if any dialog is shown (use with .Optional()), and closes it.
class ZkNoDialog : public wxExpectModalBase<wxDialog, ZkNoDialog>
{
protected:
    int OnInvoked(wxDialog* dlg) const override
    {
        ADD_FAILURE() << "dialog shown: " << dlg->GetTitle().utf8_str();
        return wxID_CANCEL;
    }
};

#endif
