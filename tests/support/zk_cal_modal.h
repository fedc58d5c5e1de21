#ifndef ZK_CAL_MODAL_H
#define ZK_CAL_MODAL_H

// Answers for the dialogs of the calendar side.
#include "appointments/calendar/agd_tediau.h"

#include <gtest/gtest.h>
#include <wx/datectrl.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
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

#endif
