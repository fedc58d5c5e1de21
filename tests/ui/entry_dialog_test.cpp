/*
 * Checks the date, entry and delete dialogs of the appointments: the date dialog's presets,
 * results, clamped range and clock arithmetic on daylight-saving days; the entry dialog shown
 * modally, with its buttons pressed from a queued callback inside its loop; and the delete
 * dialog's proposal and result. `at` builds local dates for comparison with IsSameDate, and
 * GermanTime switches the process time zone for one test's lifetime.
 */
#include "support/calendar_dialog_answers.h"
#include "support/test_env.h"
#include "support/window_helpers.h"

#include "appointments/ui/slot_entry_dialog.h"
#include "appointments/ui/entry_dialog.h"
#include "appointments/ui/delete_dialog.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <ctime>
#include <cstdlib>

namespace {

// Hour and minute default to midnight, so callers that only want a day pass three arguments.
wxDateTime at(int day, wxDateTime::Month month, int year, int hour = 0, int minute = 0)
{
    return wxDateTime(day, month, year, hour, minute);
}

// Runs the program's clock in German time for one test.
class GermanTime
{
public:
    // Remembers whether TZ was set and its text before overwriting it, so the destructor can put
    // back exactly what was there.
    GermanTime()
    {
        const char* tz = std::getenv("TZ");
        had = tz != nullptr;
        if (had)
            old = tz;
        setenv("TZ", "Europe/Berlin", 1);
        // tzset makes the C library reread TZ; without it local-time conversions would keep the
        // previous zone.
        tzset();
    }
    ~GermanTime()
    {
        if (had)
            setenv("TZ", old.c_str(), 1);
        else
            unsetenv("TZ");
        // Rereads the restored zone so later tests do not run on Berlin rules.
        tzset();
    }

private:
    // Tells the destructor whether to restore `old` or remove TZ entirely.
    bool had = false;
    std::string old;
};

TEST(CalDateDialog, ResultsAndPresets)
{
    // The trailing spaces are dropped: the result below reads "14.03.2024 10:30".
    wxString text = "14.03.2024 10:30  ";
    agdTeDiaU dlg(nullptr, text);
    EXPECT_EQ(dlg.GetTitle(), "Datum");
    EXPECT_EQ(dlg.GetBackgroundColour(), wxColour(221, 255, 221));
    EXPECT_EQ(dlg.calendar()->GetId(), 286);
    EXPECT_TRUE(dlg.calendar()->GetDate().IsSameDate(at(14, wxDateTime::Mar, 2024)));
    EXPECT_TRUE(dlg.datePicker()->GetValue().IsSameDate(at(14, wxDateTime::Mar, 2024)));
    EXPECT_EQ(dlg.agdGetDateTime(), "14.03.2024 10:30");
    // The next time is one hour on: 10:30 gives 11:30.
    EXPECT_EQ(dlg.agdGetNextTime(), "14.03.2024 11:30");

    // A day chosen in the calendar moves the date, not the time.
    wxCalendarEvent ev(dlg.calendar(), at(20, wxDateTime::Mar, 2024), wxEVT_CALENDAR_SEL_CHANGED);
    dlg.calendar()->GetEventHandler()->ProcessEvent(ev);
    EXPECT_EQ(dlg.agdGetDateTime(), "20.03.2024 10:30");

    dlg.datePicker()->SetValue(at(31, wxDateTime::Dec, 2024));
    // The 59 seconds do not show, and the hour added to 23:30 crosses into the next year:
    // 01.01.2025 00:30.
    dlg.timePicker()->SetTime(23, 30, 59);
    EXPECT_EQ(dlg.agdGetDateTime(), "31.12.2024 23:30");
    EXPECT_EQ(dlg.agdGetNextTime(), "01.01.2025 00:30");

    // Only days that give a nine-digit key can be picked.
    wxDateTime first, last;
    ASSERT_TRUE(dlg.datePicker()->GetRange(&first, &last));
    EXPECT_TRUE(first.IsSameDate(at(1, wxDateTime::Jan, 2010)));
    EXPECT_TRUE(last.IsSameDate(at(31, wxDateTime::Dec, 2099)));
}

TEST(CalDateDialog, UnreadableOrFarTextsStartInRange)
{
    // Empty or unreadable text starts on today; a date outside 2010–2099 starts on the nearest end
    // of that range, so 2105 gives 31.12.2099 and 2009 gives 01.01.2010.
    const struct { const char* text; wxDateTime day; } cases[] = {
        {"", wxDateTime::Today()},
        {"kein Datum", wxDateTime::Today()},
        {"01.01.2105 10:00", at(31, wxDateTime::Dec, 2099)},
        {"24.12.2009 18:00", at(1, wxDateTime::Jan, 2010)},
    };
    for (const auto& c : cases) {
        wxString text = c.text;
        agdTeDiaU dlg(nullptr, text);
        EXPECT_TRUE(dlg.datePicker()->GetValue().IsSameDate(c.day)) << c.text;
    }
}

TEST(CalDateDialog, WallClockTimeOnDaylightSavingDays)
{
    GermanTime german;
    wxString text;
    agdTeDiaU dlg(nullptr, text);
    // Both days are 2026 clock-change Sundays in that zone; the time stays 10:00 as set, and the
    // next time is 11:00 by the clock.
    const struct { int day; wxDateTime::Month month; const char* now; const char* next; } cases[] = {
        {29, wxDateTime::Mar, "29.03.2026 10:00", "29.03.2026 11:00"},
        {25, wxDateTime::Oct, "25.10.2026 10:00", "25.10.2026 11:00"},
    };
    for (const auto& c : cases) {
        dlg.datePicker()->SetValue(at(c.day, c.month, 2026));
        dlg.timePicker()->SetTime(10, 0, 0);
        EXPECT_EQ(dlg.agdGetDateTime(), c.now);
        EXPECT_EQ(dlg.agdGetNextTime(), c.next);
    }
}

// The entry dialog shown for real: "Ok" is tried at each stage from inside its loop.
TEST(CalEntryDialog, OkOnlyWithAnEndAfterTheStart)
{
    wxArrayString values;
    agdTDial* dlg = new agdTDial(nullptr, &values, false);
    EXPECT_EQ(dlg->GetTitle(), wxString(L"Termin eingeben /\u00e4ndern"));
    EXPECT_EQ(dlg->GetBackgroundColour(), wxColour(255, 187, 187));
    EXPECT_EQ(dlg->field(0)->GetBackgroundColour(), wxColour(187, 255, 255));
    EXPECT_FALSE(dlg->field(0)->IsEditable());
    EXPECT_TRUE(dlg->field(2)->IsEditable());
    const wxString late = L"Terminende muss sp\u00e4ter sein!";
    // CallAfter runs the lambda only once ShowModal's loop is running, so every press happens
    // while the dialog is modal.
    dlg->CallAfter([&] {
        zkPress(dlg, 879);   // no start yet: stays open, says nothing
        EXPECT_TRUE(dlg->IsModal());

        // wxTEST_DIALOG runs the press and answers the date dialog it opens; picking the start
        // also fills the end one hour later, as the next two checks show.
        wxTEST_DIALOG(zkPress(dlg, 600), ZkPickAt(14, wxDateTime::Mar, 2024, 10, 30));
        EXPECT_EQ(dlg->field(0)->GetValue(), "14.03.2024 10:30");
        EXPECT_EQ(dlg->field(1)->GetValue(), "14.03.2024 11:30");

        wxTEST_DIALOG(zkPress(dlg, 601), ZkPickAt(14, wxDateTime::Mar, 2024, 10, 30));
        // The end picked equals the start, so "Ok" shows the "Datum" message and the dialog stays
        // open.
        wxTEST_DIALOG(zkPress(dlg, 879), ZkExpectMessage(late, "Datum"));
        EXPECT_TRUE(dlg->IsModal());

        // An end on a later day whose text sorts lower is still later.
        wxTEST_DIALOG(zkPress(dlg, 600), ZkPickAt(31, wxDateTime::Jan, 2024, 10, 0));
        wxTEST_DIALOG(zkPress(dlg, 601), ZkPickAt(1, wxDateTime::Feb, 2024, 9, 0));
        dlg->field(2)->ChangeValue("Zahnarzt");
        zkPress(dlg, 879);
        if (dlg->IsModal())
            dlg->EndModal(wxID_CANCEL);   // keeps a failing test from hanging
    });
    EXPECT_EQ(dlg->ShowModal(), wxID_OK);
    // Writes the fields back into `values`: eleven entries, the last one left empty here.
    dlg->getFillString();
    ASSERT_EQ(values.GetCount(), 11u);
    EXPECT_EQ(values[0], "31.01.2024 10:00");
    EXPECT_EQ(values[1], "01.02.2024 09:00");
    EXPECT_EQ(values[2], "Zahnarzt");
    EXPECT_EQ(values[10], "");
    dlg->Destroy();
}

TEST(CalEntryDialog, ChangeFillsTheFieldsAndCancelKeepsTheArray)
{
    wxArrayString values;
    // Eleven entries f0 to f10; start and end are then replaced with real dates so the dialog
    // opens as a change.
    for (int i = 0; i < 11; ++i)
        values.Add(wxString::Format("f%d", i));
    values[0] = "14.12.2026 09:30";
    values[1] = "14.12.2026 10:00";
    agdTDial* dlg = new agdTDial(nullptr, &values, true);
    EXPECT_EQ(dlg->field(10)->GetValue(), "f10");
    EXPECT_EQ(dlg->startText(), "14.12.2026 09:30");
    // Cancel leaves the caller's array as it was: entry 2 is still "f2".
    dlg->CallAfter([&] { zkPress(dlg, wxID_CANCEL); });
    EXPECT_EQ(dlg->ShowModal(), wxID_CANCEL);
    EXPECT_EQ(values[2], "f2");
    dlg->Destroy();

    // The free-slot dialog names itself after what it was given.
    wxArrayString slot;
    slot.Add("15.12.2026 07:00");
    slot.Add("15.12.2026 09:30");
    agdFDial fresh(nullptr, &slot);
    EXPECT_EQ(fresh.GetTitle(), "Termin eingeben");
    EXPECT_EQ(fresh.field(1)->GetValue(), "15.12.2026 09:30");
    EXPECT_EQ(fresh.field(2)->GetValue(), "");
    // 09:30 is later than 07:00 on the same day.
    EXPECT_TRUE(fresh.endAfterStart());
    // Given the eleven-entry array, the same dialog class titles itself as a change; getFillString
    // keeps the count at eleven.
    agdFDial change(nullptr, &values);
    EXPECT_EQ(change.GetTitle(), wxString(L"Termin \u00e4ndern"));
    change.getFillString();
    EXPECT_EQ(values.GetCount(), 11u);
}

TEST(CalDeleteDialog, ProposalAndResult)
{
    wxString text = "14.12.2026 09:30";
    agdDelDia dlg(nullptr, text, false);
    EXPECT_EQ(dlg.GetTitle(), wxString(L"Termin l\u00f6schen"));
    EXPECT_EQ(dlg.GetBackgroundColour(), wxColour(221, 255, 221));
    EXPECT_EQ(dlg.allCtl()->GetLabel(), wxString(L" Alle bis Datum l\u00f6schen"));
    EXPECT_FALSE(dlg.delAlle());
    wxString out;
    dlg.delDateTime(out);
    EXPECT_EQ(out, "14.12.2026 09:30");
    // SetTime takes seconds, but the result keeps only hours and minutes.
    dlg.timeCtl()->SetTime(17, 45, 30);   // seconds do not count
    dlg.delDateTime(out);
    EXPECT_EQ(out, "14.12.2026 17:45");

    wxString day = "14.12.2026 00:00";
    agdDelDia all(nullptr, day, true);
    // Passing true ticks "Alle bis Datum löschen" from the start, and the proposed time stays as
    // given.
    EXPECT_TRUE(all.delAlle());
    all.delDateTime(out);
    EXPECT_EQ(out, "14.12.2026 00:00");
    wxDateTime first, last;
    ASSERT_TRUE(all.dateCtl()->GetRange(&first, &last));
    // The same year range as the date dialog's picker.
    EXPECT_EQ(first.GetYear(), 2010);
    EXPECT_EQ(last.GetYear(), 2099);
}

} // namespace
