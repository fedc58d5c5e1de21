#ifndef ZK_TESTS_SUPPORT_CALENDAR_DIALOG_ANSWERS_H
#define ZK_TESTS_SUPPORT_CALENDAR_DIALOG_ANSWERS_H

// Answers for the dialogs of the calendar side.
#include "appointments/ui/entry_dialog.h"
#include "appointments/ui/date_time_dialog.h"
#include "appointments/ui/delete_dialog.h"

#include <gtest/gtest.h>
#include <wx/datectrl.h>
#include <wx/msgdlg.h>
#include <wx/checkbox.h>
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

// Fills fields of an entry dialog ("Termin eingeben /ändern", of the day list or of a free
// slot) and confirms it.
class ZkFillEntry : public wxExpectModalBase<agdTDialBase, ZkFillEntry>
{
public:
    ZkFillEntry(const wxString& von, const wxString& bis, const wxString& subject)
        : von(von), bis(bis), subject(subject) {}
    // Fields left empty here keep what the dialog shows.
    // Builders return copies: wxTEST_DIALOG keeps only temporaries alive.
    ZkFillEntry expectStart(const wxString& text) const
    {
        ZkFillEntry copy(*this);
        copy.shownStart = text;
        return copy;
    }
    // Every field as the dialog opens, first column first.
    ZkFillEntry expectShown(const wxArrayString& fields) const
    {
        ZkFillEntry copy(*this);
        copy.shownFields = fields;
        copy.checkFields = true;
        return copy;
    }
    ZkFillEntry expectTitle(const wxString& text) const
    {
        ZkFillEntry copy(*this);
        copy.title = text;
        return copy;
    }
    ZkFillEntry cancel() const
    {
        ZkFillEntry copy(*this);
        copy.cancelled = true;
        return copy;
    }
    // When "Ok" leaves the dialog open (a question answered "Nein"): the fields must still
    // hold what was typed; then these times are tried. Without them the user gives up.
    ZkFillEntry thenTry(const wxString& von2, const wxString& bis2) const
    {
        ZkFillEntry copy(*this);
        copy.retryVon = von2;
        copy.retryBis = bis2;
        return copy;
    }

protected:
    int OnInvoked(agdTDialBase* dlg) const override
    {
        if (!title.empty()) {
            EXPECT_EQ(dlg->GetTitle(), title);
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
    wxString von, bis, subject, shownStart, retryVon, retryBis, title;
    wxArrayString shownFields;
    bool checkFields = false;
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
        if (at.IsValid()) {
            dlg->dateCtl()->SetValue(at.GetDateOnly());
            dlg->timeCtl()->SetTime(at.GetHour(), at.GetMinute(), 0);
            dlg->allCtl()->SetValue(chosenAll);
        }
        return wxID_OK;
    }

private:
    wxString proposed;
    bool proposedAll;
    wxDateTime at;
    bool chosenAll = false;
};

// The same for the free-slot finder's "Termin eingeben" / "Termin ändern".
using ZkFillSlot = ZkFillEntry;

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
