/*
 * Checks the appointments page as start builds it: the left navigation panel with its calendar,
 * buttons and day-limit pickers, the four-page book of list windows, the shared date range agdDD
 * and helper tF, and the month and weekday names agdDateData gives. Settings assigned before start
 * are the ones the page reads. Buttons are pressed by id through zkPress, and each navigation
 * button sets the range in agdDD and selects a book page. The last test shows that the globals
 * belong to the most recently built page.
 */
#include "support/calendar_fixture.h"
#include "support/calendar_dialog_answers.h"

#include "base/settings.h"
#include "base/app_context.h"
#include "appointments/ui/calendar_page.h"
#include "appointments/ui/date_range.h"
#include "appointments/ui/navigation_panel.h"
#include "appointments/data/appointment_context.h"

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/timectrl.h>

namespace {

using CalPage = CalTest;

TEST_F(CalPage, LayoutIdsAndWindowsAtStart)
{
    start();
    ASSERT_NE(tF, nullptr);
    ASSERT_NE(agdDD, nullptr);
    wxDateTime von, bis;
    agdDD->getDate(von, bis);
    // Before any navigation the shared range holds invalid dates on both ends.
    EXPECT_FALSE(von.IsValid());
    EXPECT_FALSE(bis.IsValid());

    agdLeft* left = page->left();
    EXPECT_EQ(left->GetBackgroundColour(), wxColour(204, 255, 187));
    EXPECT_GE(left->GetSize().x, 200);
    EXPECT_NE(wxDynamicCast(left->FindWindow(234), wxCalendarCtrl), nullptr);
    EXPECT_TRUE(left->calendar()->GetDate().IsSameDate(wxDateTime::Today()));
    const struct { int id; const wchar_t* label; } buttons[] = {
        {235, L"Tagestermine"}, {236, L"Freien Termin suchen"}, {237, L"Eine Woche"},
        {238, L"Alle Termine"}, {239, L"Speichern"},
    };
    for (const auto& b : buttons) {
        wxButton* button = wxDynamicCast(left->FindWindow(b.id), wxButton);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->GetLabel(), wxString(b.label));
        EXPECT_EQ(button->GetSize().x, 160);
    }

    agdBook* book = page->book();
    ASSERT_EQ(book->GetPageCount(), 4u);
    const struct { int id; const char* text; } pages[] = {
        {swinTe, "T1"}, {swinFT, "F1"}, {swinWo, "W1"}, {swinAl, "A1"},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(book->GetPage(i)->GetId(), pages[i].id);
        EXPECT_EQ(book->GetPageText(i), pages[i].text);
    }
    EXPECT_EQ(book->GetSelection(), 0);
    // An id outside the swin values yields nullptr from selwin.
    EXPECT_EQ(book->selwin(static_cast<swin>(4711)), nullptr);

    agdTeWin* win = days();
    EXPECT_EQ(win->GetBackgroundColour(), wxColour(204, 255, 187));
    EXPECT_EQ(list()->GetBackgroundColour(), wxColour(204, 255, 255));
    EXPECT_EQ(list()->GetName(), "listCtrl");
    EXPECT_EQ(list()->GetColumnCount(), 11);
    EXPECT_TRUE(win->vonCtl()->GetValue().IsSameDate(wxDateTime::Today()));
    // Days outside the years that the file's keys cover cannot be chosen.
    wxDateTime first, last;
    ASSERT_TRUE(win->bisCtl()->GetRange(&first, &last));
    EXPECT_TRUE(first.IsSameDate(wxDateTime(1, wxDateTime::Jan, 2010)));
    EXPECT_TRUE(last.IsSameDate(wxDateTime(31, wxDateTime::Dec, 2099)));
    const struct { int id; const wchar_t* label; } winButtons[] = {
        {503, L"zeige"}, {504, L"eingeben"}, {505, L"\u00e4ndern"}, {506, L"l\u00f6schen"},
        {507, L"kopieren"},
    };
    for (const auto& b : winButtons) {
        wxButton* button = wxDynamicCast(win->FindWindow(b.id), wxButton);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->GetLabel(), wxString(b.label));
    }
}

TEST_F(CalPage, NavigationSetsTheRangeAndSwitchesTheWindow)
{
    start();
    // Free-appointment search (236) spans one month and is clamped to the month's last day, so 31
    // Jan ends on 29 Feb in 2024 and on 28 Feb in 2025. Week (237), all (238) and day (235) start
    // and end on the chosen day.
    const struct {
        int button; int day; wxDateTime::Month month; int year;
        int endDay; wxDateTime::Month endMonth; int endYear; int page;
    } cases[] = {
        {236, 31, wxDateTime::Jan, 2024, 29, wxDateTime::Feb, 2024, 1},   // leap year
        {236, 31, wxDateTime::Jan, 2025, 28, wxDateTime::Feb, 2025, 1},
        {236, 15, wxDateTime::Mar, 2026, 15, wxDateTime::Apr, 2026, 1},
        {237, 6, wxDateTime::May, 2026, 6, wxDateTime::May, 2026, 2},
        {238, 7, wxDateTime::May, 2026, 7, wxDateTime::May, 2026, 3},
        {235, 14, wxDateTime::Dec, 2026, 14, wxDateTime::Dec, 2026, 0},
    };
    for (const auto& c : cases) {
        page->left()->calendar()->SetDate(wxDateTime(c.day, c.month, c.year));
        zkPress(page->left(), c.button);
        wxDateTime von, bis;
        agdDD->getDate(von, bis);
        EXPECT_TRUE(von.IsSameDate(wxDateTime(c.day, c.month, c.year))) << c.button;
        EXPECT_TRUE(bis.IsSameDate(wxDateTime(c.endDay, c.endMonth, c.endYear)))
            << c.button << " " << bis.FormatISODate();
        EXPECT_EQ(page->book()->GetSelection(), c.page) << c.button;
    }
    // "Tagestermine" hands the day to the day list's pickers.
    EXPECT_TRUE(days()->vonCtl()->GetValue().IsSameDate(wxDateTime(14, wxDateTime::Dec, 2026)));
    EXPECT_TRUE(days()->bisCtl()->GetValue().IsSameDate(wxDateTime(14, wxDateTime::Dec, 2026)));
}

TEST_F(CalPage, DayLimitsFallBackAndAreStoredAsShown)
{
    // The unreadable start value falls back to 08:15 in the picker, while the readable end of
    // 21:30 is used as given.
    settings = "of=abc\nuntil=21:30\n";
    start();
    auto* anf = wxDynamicCast(page->left()->FindWindow(240), wxTimePickerCtrl);
    auto* end = wxDynamicCast(page->left()->FindWindow(241), wxTimePickerCtrl);
    ASSERT_TRUE(anf && end);
    EXPECT_EQ(anf->GetValue().Format("%H:%M"), "08:15");
    EXPECT_EQ(end->GetValue().Format("%H:%M"), "21:30");
    // An end before the start is refused with a word, and nothing is stored.
    anf->SetTime(22, 0, 0);
    wxTEST_DIALOG(zkPress(page->left(), 239),
                  ZkExpectMessage(L"Tag Ende darf nicht vor Tag Anfang liegen!", "Zeit"));
    wxString of, until;
    agdF->conf->agdReadTLimits(of, until);
    // The stored start is still abc because the refusal stored nothing.
    EXPECT_EQ(of, "abc");
    EXPECT_EQ(until, "21:30");
    // As it is shown once the end lies after the start.
    anf->SetTime(20, 0, 0);
    // Storing writes both pickers as HH:MM, replacing abc.
    zkPress(page->left(), 239);
    agdF->conf->agdReadTLimits(of, until);
    EXPECT_EQ(of, "20:00");
    EXPECT_EQ(until, "21:30");
}

TEST(CalDateData, MondayAndNames)
{
    agdDateData dd(nullptr);
    // getMonday returns the day's position in a Monday-first week and sets monday to that Monday
    // at midnight, so the 15:45 of the input is dropped.
    const struct { int day; int pos; int monday; wxDateTime::Month month; } cases[] = {
        {14, 0, 14, wxDateTime::Dec},   // Monday 14.12.2026
        {20, 6, 14, wxDateTime::Dec},   // Sunday
        {16, 2, 14, wxDateTime::Dec},
        {3, 3, 30, wxDateTime::Nov},    // Thursday: Monday lies in the month before
    };
    for (const auto& c : cases) {
        wxDateTime day(c.day, wxDateTime::Dec, 2026, 15, 45);
        wxDateTime monday;
        EXPECT_EQ(dd.getMonday(day, monday), c.pos) << c.day;
        EXPECT_EQ(monday, wxDateTime(c.monday, c.month, 2026)) << c.day;
    }
    // Month and weekday names are indexed from 0 for January and Monday, and an index past the
    // last name yields an empty string. dtYear counts years from the current one.
    EXPECT_EQ(dd.agdGetDStr(0, dtMonth), "Januar");
    EXPECT_EQ(dd.agdGetDStr(2, dtMonth), wxString(L"M\u00e4rz"));
    EXPECT_EQ(dd.agdGetDStr(12, dtMonth), "");
    EXPECT_EQ(dd.agdGetDStr(0, dtWeekDay), "Montag");
    EXPECT_EQ(dd.agdGetDStr(6, dtWeekDay), "Sonntag");
    EXPECT_EQ(dd.agdGetDStr(7, dtWeekDay), "");
    EXPECT_EQ(dd.agdGetDStr(0, dtYear), wxString::Format("%d", wxDateTime::GetCurrentYear()));
    EXPECT_EQ(dd.agdGetDStr(1, dtYear), wxString::Format("%d", wxDateTime::GetCurrentYear() + 1));
    // 3 lies in the range of the type (the cast is defined) but names no kind.
    EXPECT_EQ(dd.agdGetDStr(0, static_cast<dtTyp>(3)), "");
}

} // namespace

namespace {

// A page built while an earlier one still waits to be destroyed (a new frame, as in a
// switch of the window, or a test after a test) takes over the helper and the date
// range; the earlier page's end must not take them from it.
TEST_F(CalPage, ALaterPageKeepsTheGlobalsWhenTheEarlierOneGoes)
{
    start();
    wxFrame* other = new wxFrame(nullptr, wxID_ANY, "zweite");
    agdTePan* second = new agdTePan(other);
    agdTFu* helper = tF;
    agdDateData* range = agdDD;
    ASSERT_NE(helper, nullptr);
    // Destroy only queues the first frame, and idle processing then deletes it and its page. That
    // page's cleanup must leave tF and agdDD as the second page set them.
    frame->Destroy();
    frame = nullptr;
    page = nullptr;
    wxTheApp->ProcessIdle();
    EXPECT_EQ(tF, helper);
    EXPECT_EQ(agdDD, range);
    // The helper's file also stays the same.
    EXPECT_EQ(tF->file, helper->file);
    (void)second;
    // Once the last page goes, both globals are cleared.
    other->Destroy();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(tF, nullptr);
    EXPECT_EQ(agdDD, nullptr);
}

} // namespace
