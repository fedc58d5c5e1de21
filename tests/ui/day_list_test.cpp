#include "support/calendar_fixture.h"
#include "support/calendar_dialog_answers.h"

#include "appointments/data/appointment_columns.h"
#include "appointments/data/file_cache.h"
#include "appointments/ui/week_grid.h"
#include "appointments/ui/week_window.h"

#include "appointments/ui/typed_date.h"

#include <wx/combo.h>
#include <wx/dir.h>

namespace {

using CalDayList = CalTest;
using Rows = std::vector<std::string>;

const std::string post = zkTeLine("14.12.2030 08:00", "14.12.2030 08:30", "Post");
const std::string zahn = zkTeLine("14.12.2030 10:00", "14.12.2030 11:00", "Zahnarzt", "Meier");
const std::string bank = zkTeLine("14.12.2030 14:00", "14.12.2030 14:30", "Bank");
const std::string next = zkTeLine("15.12.2030 09:00", "15.12.2030 09:30", "Morgen");
const std::string old = zkTeLine("13.12.2030 09:00", "13.12.2030 09:30", "Gestern");

TEST_F(CalDayList, ShowsTheChosenDaysInStartOrder)
{
    const wxDateTime::Tm today = wxDateTime::Today().GetTm();
    const std::string noon = agdStartText(today.year, today.mon + 1, today.mday, 12, 0);
    const std::string now = zkTeLine(noon, agdStartText(today.year, today.mon + 1, today.mday, 13, 0),
                                     "Heute");
    start(zkTeFile({post, zahn, bank, next, old, now}));
    // At start: today's appointments.
    EXPECT_EQ(rows(), Rows({noon + "|Heute"}));

    showDay(14, wxDateTime::Dec, 2030);
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt",
                            "14.12.2030 14:00|Bank"}));
    EXPECT_EQ(list()->getRowData(1), 305641000);
    EXPECT_EQ(list()->GetItemText(1, 3), "Meier");

    // "Tagestermine" loads the calendar's day; a "bis" before "von" lists nothing.
    page->left()->calendar()->SetDate(wxDateTime(15, wxDateTime::Dec, 2030));
    zkPress(page->left(), 235);
    EXPECT_EQ(rows(), Rows({"15.12.2030 09:00|Morgen"}));
    days()->vonCtl()->SetValue(wxDateTime(16, wxDateTime::Dec, 2030));
    zkPress(days(), agdTeWin::ID_SHOW);
    EXPECT_TRUE(rows().empty());
}

TEST_F(CalDayList, EnterANewAppointment)
{
    start(zkTeFile({post, zahn}));
    showDay(14, wxDateTime::Dec, 2030);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT),
                  ZkFillEntry("14.12.2030 09:00", "14.12.2030 09:30", "Friseur"));
    EXPECT_EQ(fileText(),
              zkTeFile({post, zahn, zkTeLine("14.12.2030 09:00", "14.12.2030 09:30", "Friseur")}));
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 09:00|Friseur",
                            "14.12.2030 10:00|Zahnarzt"}));

    // "Abbruch" changes nothing.
    const std::string before = fileText();
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT), ZkFillEntry("", "", "Anders").cancel());
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(CalDayList, ChangeInPlaceAndMoveToAnotherTime)
{
    start(zkTeFile({post, zahn, bank}));
    showDay(14, wxDateTime::Dec, 2030);

    // Without a selection "ändern" opens nothing.
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE), ZkNoDialog().Optional());

    select(1);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                  ZkFillEntry("", "", "Zahnarzt Dr. Weh").expectStart("14.12.2030 10:00"));
    EXPECT_EQ(fileText(),
              zkTeFile({post, bank,
                        zkTeLine("14.12.2030 10:00", "14.12.2030 11:00", "Zahnarzt Dr. Weh", "Meier")}));
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt Dr. Weh",
                            "14.12.2030 14:00|Bank"}));
    EXPECT_EQ(list()->GetFirstSelected(), 1);

    // The start moved from 08:00 to 11:00: the old line goes, the row moves.
    select(0);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                  ZkFillEntry("14.12.2030 11:00", "14.12.2030 11:30", ""));
    EXPECT_EQ(fileText(),
              zkTeFile({bank,
                        zkTeLine("14.12.2030 10:00", "14.12.2030 11:00", "Zahnarzt Dr. Weh", "Meier"),
                        zkTeLine("14.12.2030 11:00", "14.12.2030 11:30", "Post")}));
    EXPECT_EQ(rows(), Rows({"14.12.2030 10:00|Zahnarzt Dr. Weh", "14.12.2030 11:00|Post",
                            "14.12.2030 14:00|Bank"}));
}

TEST_F(CalDayList, DeleteOneOrEverythingUpToAMinute)
{
    start(zkTeFile({old, post, zahn, bank, next}));
    showDay(14, wxDateTime::Dec, 2030);

    select(1);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_DEL), ZkDelAnswer("14.12.2030 10:00", false));
    EXPECT_EQ(fileText(), zkTeFile({old, post, bank, next}));
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 14:00|Bank"}));

    // Nothing selected: the "von" day at 00:00, everything up to it; here moved to 08:00.
    list()->Select(list()->GetFirstSelected(), false);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_DEL),
                  ZkDelAnswer("14.12.2030 00:00", true).choose(14, wxDateTime::Dec, 2030, 8, 0, true),
                  ZkExpectMessage(L"2 Termine bis 14.12.2030 08:00 l\u00f6schen?",
                                  L"Termin l\u00f6schen", wxID_YES));
    EXPECT_EQ(fileText(), zkTeFile({bank, next}));
    EXPECT_EQ(rows(), Rows({"14.12.2030 14:00|Bank"}));

    // A single delete of a minute other than the selected row's: the list follows the file.
    select(0);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_DEL),
                  ZkDelAnswer("14.12.2030 14:00", false).choose(15, wxDateTime::Dec, 2030, 9, 0, false));
    EXPECT_EQ(fileText(), zkTeFile({bank}));
    EXPECT_EQ(rows(), Rows({"14.12.2030 14:00|Bank"}));
}

// A mass delete is never one key press: the dialog says how many go, Enter does not
// confirm it, and a question names the number and the last minute, "Nein" first.
TEST_F(CalDayList, DeleteEverythingUpToADateSaysHowManyAndAsks)
{
    start(zkTeFile({old, post, zahn, bank, next}));
    showDay(14, wxDateTime::Dec, 2030);
    const std::string before = fileText();

    // Nothing selected: up to 14.12.2030 00:00 is the one of the 13th.
    ZkDelAnswer::Shown seen;
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_DEL),
                  ZkDelAnswer("14.12.2030 00:00", true).choose(14, wxDateTime::Dec, 2030, 12, 0, true).record(&seen),
                  ZkExpectMessage(L"3 Termine bis 14.12.2030 12:00 l\u00f6schen?",
                                  L"Termin l\u00f6schen", wxID_NO));
    EXPECT_EQ(seen.atOpen.count, "1 Termin wird gel\xc3\xb6scht.");
    EXPECT_FALSE(seen.atOpen.okDefault);
    EXPECT_EQ(seen.atOk.count, "3 Termine werden gel\xc3\xb6scht.");
    EXPECT_FALSE(seen.atOk.okDefault);
    // "Nein": nothing goes.
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt",
                            "14.12.2030 14:00|Bank"}));

    // A single delete stays one step, with "Ok" the default.
    select(2);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_DEL),
                  ZkDelAnswer("14.12.2030 14:00", false).record(&seen));
    EXPECT_EQ(seen.atOpen.count, "1 Termin wird gel\xc3\xb6scht.");
    EXPECT_TRUE(seen.atOpen.okDefault);
    EXPECT_EQ(fileText(), zkTeFile({old, post, zahn, next}));
}

TEST_F(CalDayList, AsksBeforeReplacingAnotherAppointment)
{
    start(zkTeFile({post, zahn}));
    showDay(14, wxDateTime::Dec, 2030);
    const std::string before = fileText();
    const wxString named = "14.12.2030 10:00 Zahnarzt (Meier)";

    // "Nein": nothing is written, the list stays, and the dialog is back with what was
    // typed; here the user gives up.
    wxString shown;
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT),
                  ZkFillEntry("14.12.2030 10:00", "14.12.2030 10:30", "Friseur"),
                  ZkAnswerMessage("Termin", wxID_NO, &shown));
    EXPECT_NE(shown.Find(named), wxNOT_FOUND) << shown.utf8_str();
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt"}));

    // "Nein", then another time in the same dialog: the typed appointment is stored there.
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT),
                  ZkFillEntry("14.12.2030 10:00", "14.12.2030 10:30", "Friseur")
                      .thenTry("14.12.2030 11:00", "14.12.2030 11:30"),
                  ZkAnswerMessage("Termin", wxID_NO));
    EXPECT_EQ(fileText(), zkTeFile({post, zahn, zkTeLine("14.12.2030 11:00", "14.12.2030 11:30", "Friseur")}));
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt", "14.12.2030 11:00|Friseur"}));
    select(2);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_DEL), ZkDelAnswer("14.12.2030 11:00", false));
    ASSERT_EQ(fileText(), before);

    // Moving another appointment onto that minute asks too.
    select(0);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                  ZkFillEntry("14.12.2030 10:00", "14.12.2030 10:30", ""),
                  ZkAnswerMessage("Termin", wxID_NO));
    EXPECT_EQ(fileText(), before);

    // "Ja": the other appointment is replaced in the file and in the list.
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT),
                  ZkFillEntry("14.12.2030 10:00", "14.12.2030 10:30", "Friseur"),
                  ZkAnswerMessage("Termin", wxID_YES));
    EXPECT_EQ(fileText(), zkTeFile({post, zkTeLine("14.12.2030 10:00", "14.12.2030 10:30", "Friseur")}));
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Friseur"}));

    // Changing an appointment within its own minute asks nothing.
    select(1);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE), ZkFillEntry("", "", "Friseur Kurz"));
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Friseur Kurz"}));
}

TEST_F(CalDayList, AppointmentsSharingAMinuteAreNotDroppedUnasked)
{
    const std::string copy = zkTeLine("14.12.2030 10:00", "14.12.2030 10:30", "Kopie");
    start(zkTeFile({zahn, copy}));
    showDay(14, wxDateTime::Dec, 2030);
    ASSERT_EQ(rows(), Rows({"14.12.2030 10:00|Kopie", "14.12.2030 10:00|Zahnarzt"}));
    const std::string before = fileText();

    // Moving one of them away, or changing it in place, rewrites the whole minute.
    const struct { const char* start; const char* end; } moves[] = {
        {"14.12.2030 12:00", "14.12.2030 12:30"}, {"", ""}};
    for (const auto& [start, end] : moves) {
        select(1);
        wxString shown;
        wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE), ZkFillEntry(start, end, "Neu"),
                      ZkAnswerMessage("Termin", wxID_NO, &shown));
        EXPECT_NE(shown.Find("14.12.2030 10:00 Kopie"), wxNOT_FOUND) << start;
        EXPECT_EQ(shown.Find("Zahnarzt"), wxNOT_FOUND) << start;
        EXPECT_EQ(fileText(), before) << start;
    }
    select(1);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE), ZkFillEntry("", "", "Neu"),
                  ZkAnswerMessage("Termin", wxID_YES));
    EXPECT_EQ(fileText(),
              zkTeFile({zkTeLine("14.12.2030 10:00", "14.12.2030 11:00", "Neu", "Meier")}));
    EXPECT_EQ(rows(), Rows({"14.12.2030 10:00|Neu"}));
}

TEST_F(CalDayList, SelectionStaysOnTheAppointmentTheUserWasOn)
{
    start(zkTeFile({post, zahn, bank}));
    showDay(14, wxDateTime::Dec, 2030);
    // The selected row, its start and subject, and the row the keyboard goes on from.
    auto selectedRow = [&]() -> std::string {
        const long r = list()->GetFirstSelected();
        if (r < 0)
            return "";
        EXPECT_EQ(list()->GetFocusedItem(), r);
        return rows()[r];
    };

    // A new appointment sorts above the selected one.
    select(2);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT),
                  ZkFillEntry("14.12.2030 09:00", "14.12.2030 09:30", "Friseur"));
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 09:00|Friseur",
                            "14.12.2030 10:00|Zahnarzt", "14.12.2030 14:00|Bank"}));
    EXPECT_EQ(selectedRow(), "14.12.2030 14:00|Bank");
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                  ZkFillEntry("", "", "").expectStart("14.12.2030 14:00").cancel());

    // A changed appointment that moves keeps the selection at its new place.
    select(0);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                  ZkFillEntry("14.12.2030 11:00", "14.12.2030 11:30", ""));
    EXPECT_EQ(rows(), Rows({"14.12.2030 09:00|Friseur", "14.12.2030 10:00|Zahnarzt",
                            "14.12.2030 11:00|Post", "14.12.2030 14:00|Bank"}));
    EXPECT_EQ(selectedRow(), "14.12.2030 11:00|Post");

    // A new appointment that replaces another one: the list is read again, and the
    // selection stays with the appointment it was on.
    select(3);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT),
                  ZkFillEntry("14.12.2030 10:00", "14.12.2030 10:30", "Schuster"),
                  ZkAnswerMessage("Termin", wxID_YES));
    EXPECT_EQ(rows(), Rows({"14.12.2030 09:00|Friseur", "14.12.2030 10:00|Schuster",
                            "14.12.2030 11:00|Post", "14.12.2030 14:00|Bank"}));
    EXPECT_EQ(selectedRow(), "14.12.2030 14:00|Bank");

    // Deleting another minute than the selected row's keeps that row selected; deleting
    // the selected appointment leaves nothing selected.
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_DEL),
                  ZkDelAnswer("14.12.2030 14:00", false).choose(14, wxDateTime::Dec, 2030, 9, 0, false));
    EXPECT_EQ(selectedRow(), "14.12.2030 14:00|Bank");
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_DEL), ZkDelAnswer("14.12.2030 14:00", false));
    EXPECT_EQ(rows(), Rows({"14.12.2030 10:00|Schuster", "14.12.2030 11:00|Post"}));
    EXPECT_EQ(list()->GetFirstSelected(), -1);
}

TEST_F(CalDayList, EntryFormStartsEmptyAfterAChange)
{
    start(zkTeFile({post, zahn}));
    showDay(14, wxDateTime::Dec, 2030);
    wxArrayString empty;
    empty.Add(wxString(), agdTFieldCount);
    for (bool cancelChange : {false, true}) {
        select(1);
        ZkFillEntry change("", "", "Zahnarzt Dr. Weh");
        wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                      cancelChange ? change.cancel() : change);
        wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT),
                      ZkFillEntry("", "", "").expectShown(empty).cancel());
    }
}

TEST_F(CalDayList, ReplaceQuestionNamesTheAppointmentThatGoes)
{
    // Two appointments of the same start and end; a new one at that minute replaces
    // the first of them in the file, whichever name sorts first.
    const std::string kopie = zkTeLine("14.12.2030 10:00", "14.12.2030 11:00", "Kopie", "Meier");
    // Alike but for the remark.
    const std::string raum1 = "305641000;14.12.2030 10:00;14.12.2030 11:00;Zahnarzt;Meier;;;;;;;Raum 1;\r\n";
    const std::string raum2 = "305641000;14.12.2030 10:00;14.12.2030 11:00;Zahnarzt;Meier;;;;;;;Raum 2;\r\n";
    const std::string header = zkTeFile({});
    const std::string neu = zkTeLine("14.12.2030 10:00", "14.12.2030 10:30", "Friseur");
    const struct { std::string first, second; const char* named; const char* kept; } cases[] = {
        {zahn, kopie, "Zahnarzt", "Kopie"},
        {kopie, zahn, "Kopie", "Zahnarzt"},
        {raum2, raum1, "Raum 2", "Raum 1"},
    };
    start(zkTeFile({post}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        zkWriteBytes(termine, header + c.first + c.second);
        showDay(14, wxDateTime::Dec, 2030);
        wxString shown;
        wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT),
                      ZkFillEntry("14.12.2030 10:00", "14.12.2030 10:30", "Friseur"),
                      ZkAnswerMessage("Termin", wxID_YES, &shown));
        EXPECT_NE(shown.Find(c.named), wxNOT_FOUND) << shown.utf8_str();
        EXPECT_EQ(shown.Find(c.kept), wxNOT_FOUND) << shown.utf8_str();
        EXPECT_EQ(fileText(), header + neu + c.second);
        ASSERT_EQ(list()->GetItemCount(), 2);
        EXPECT_EQ(list()->GetItemText(0, 2), "Friseur");
        EXPECT_NE((list()->GetItemText(1, 2) + list()->GetItemText(1, 10)).Find(c.kept), wxNOT_FOUND);
    }
}

// Without a data directory nothing typed could be stored: the user learns it before the
// entry dialog opens, not after typing the appointment (the dialog never opens).
TEST_F(CalDayList, WithoutDataDirectoryTheUserIsToldBeforeTyping)
{
    start(std::string(), false);
    const wxString told = L"Der Termin kann nicht gespeichert werden.\n"
                          L"Es ist kein Datenverzeichnis gew\u00e4hlt.";
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT), ZkExpectMessage(told, "Fehler"));
    EXPECT_TRUE(rows().empty());

    // The same from a slot of the week grid.
    page->left()->calendar()->SetDate(wxDateTime(14, wxDateTime::Dec, 2030));
    zkPress(page->left(), 237);
    auto* week = dynamic_cast<agdWoWin*>(page->book()->window(swinWo));
    week->grid()->SetGridCursor(3, 2);
    wxTEST_DIALOG(zkPress(week, agdWoWin::ID_READ), ZkExpectMessage(told, "Fehler"));
}

TEST_F(CalDayList, FailedWritesAreReportedAndTheListStays)
{
    start(zkTeFile({post, zahn}));
    showDay(14, wxDateTime::Dec, 2030);
    const std::string before = fileText();
    // The new content cannot be written next to the file.
    ASSERT_TRUE(wxFileName::Mkdir(termine + ".neu"));

    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT),
                  ZkFillEntry("14.12.2030 09:00", "14.12.2030 09:30", "Friseur"),
                  ZkAnswerMessage("Fehler", wxID_OK));
    select(1);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                  ZkFillEntry("14.12.2030 12:00", "14.12.2030 12:30", ""),
                  ZkAnswerMessage("Fehler", wxID_OK));
    select(0);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_DEL), ZkDelAnswer("14.12.2030 08:00", false),
                  ZkAnswerMessage("Fehler", wxID_OK));
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt"}));
}

TEST_F(CalDayList, CopyRepeatsTheSelectedAppointmentInOneRewrite)
{
    start(zkTeFile({post, zahn, bank}));
    showDay(14, wxDateTime::Dec, 2030);
    const std::string before = fileText();

    // Without a selection "kopieren" opens nothing.
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_COPY), ZkNoDialog().Optional());

    select(1);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_COPY),
                  ZkCopyAnswer(tsxWeek, 10).expectShown("15.12.2030 10:00", "15.12.2030 11:00"));
    std::vector<std::string> lines = {post, zahn, bank};
    wxDateTime day(21, wxDateTime::Dec, 2030);
    for (int k = 0; k < 10; ++k, day.Add(wxDateSpan::Week())) {
        const std::string d(day.Format("%d.%m.%Y").utf8_str());
        lines.push_back(zkTeLine(d + " 10:00", d + " 11:00", "Zahnarzt", "Meier"));
    }
    EXPECT_EQ(fileText(), zkTeFile(lines));
    // Ten copies, one rewrite: the backup is the file as it was before them.
    EXPECT_EQ(zkReadBytes(termine + ".bak"), before);
    // The copies lie outside the day shown: the list keeps exactly its day, the copied
    // appointment stays selected.
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt",
                            "14.12.2030 14:00|Bank"}));
    EXPECT_EQ(list()->GetFirstSelected(), 1);

    // "Abbruch" changes nothing.
    const std::string copied = fileText();
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_COPY), ZkCopyAnswer(tsxDay, 3).cancel());
    EXPECT_EQ(fileText(), copied);
    EXPECT_EQ(rows().size(), 3u);
}

// After a copy, a new or a moved appointment the list shows exactly the days of its range:
// every appointment in it, none outside.
TEST_F(CalDayList, AfterAChangeTheListShowsExactlyItsRange)
{
    start(zkTeFile({post, zahn, bank}));
    days()->vonCtl()->SetValue(wxDateTime(14, wxDateTime::Dec, 2030));
    days()->bisCtl()->SetValue(wxDateTime(16, wxDateTime::Dec, 2030));
    zkPress(days(), agdTeWin::ID_SHOW);

    // Three daily copies: the 15th and the 16th show, the 17th does not; the first copy
    // is selected.
    select(0);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_COPY), ZkCopyAnswer(tsxDay, 3));
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt",
                            "14.12.2030 14:00|Bank", "15.12.2030 08:00|Post",
                            "16.12.2030 08:00|Post"}));
    EXPECT_EQ(list()->GetFirstSelected(), 3);
    EXPECT_NE(fileText().find("17.12.2030 08:00"), std::string::npos);

    // An appointment moved out of the range leaves the list.
    select(2);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                  ZkFillEntry("20.12.2030 14:00", "20.12.2030 14:30", ""));
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt",
                            "15.12.2030 08:00|Post", "16.12.2030 08:00|Post"}));
    EXPECT_NE(fileText().find("20.12.2030 14:00"), std::string::npos);
}

// A date typed into "von" that the picker cannot take (a day the month lacks, a year
// outside 2010 to 2099) is marked and said at "zeige", and the list is not loaded for a
// date the user did not see; the next "zeige" goes on with the date now shown.
TEST_F(CalDayList, RefusedDatesAreSaidNotReplacedSilently)
{
    start(zkTeFile({post, zahn, bank}));
    showDay(14, wxDateTime::Dec, 2030);
    wxTextCtrl* typed = nullptr;
    for (wxWindow* child : days()->vonCtl()->GetChildren())
        if (wxComboCtrl* combo = dynamic_cast<wxComboCtrl*>(child))
            typed = combo->GetTextCtrl();
    ASSERT_NE(typed, nullptr);
    const wxColour normal = typed->GetBackgroundColour();
    for (const char* bad : {"31.02.2026", "15.06.2105", "01.01.2005"}) {
        SCOPED_TRACE(bad);
        days()->vonCtl()->SetValue(wxDateTime(13, wxDateTime::Dec, 2030));
        typed->SetValue(bad);
        EXPECT_EQ(agdRefusedDateText(days()->vonCtl()), bad);
        EXPECT_NE(typed->GetBackgroundColour(), normal);
        wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_SHOW),
                      ZkExpectMessage(wxString(L"\u201e") + bad + L"\u201c ist kein Datum von 01.01.2010 bis "
                                      L"31.12.2099.\nEs gilt weiter der 13.12.2030.", "Datum"));
        EXPECT_EQ(rows().size(), 3u);   // still the 14th
        EXPECT_EQ(typed->GetBackgroundColour(), normal);
        zkPress(days(), agdTeWin::ID_SHOW);
        EXPECT_TRUE(days()->vonCtl()->GetValue().IsSameDate(wxDateTime(13, wxDateTime::Dec, 2030)));
    }
    // A date it takes is no refusal.
    typed->SetValue("14.12.2030");
    EXPECT_EQ(agdRefusedDateText(days()->vonCtl()), "");
}

TEST_F(CalDayList, CopiesThatCannotBeStoredAreReportedAndNotShown)
{
    const std::string late = zkTeLine("14.12.2090 10:00", "14.12.2090 11:00", "Sp\xc3\xa4t");
    start(zkTeFile({zahn, late}));
    const std::string before = fileText();

    // Monthly copies past 2099: said while the dialog is open, nothing written.
    showDay(14, wxDateTime::Dec, 2090);
    select(0);
    wxString shown;
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_COPY), ZkCopyAnswer(tsxMonth, 500),
                  ZkAnswerMessage("Fehler", wxID_OK, &shown));
    EXPECT_NE(shown.Find("2099"), wxNOT_FOUND) << shown.utf8_str();
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(rows().size(), 1u);

    // A write that fails: reported, the list shows no copy.
    ASSERT_TRUE(wxFileName::Mkdir(termine + ".neu"));
    showDay(14, wxDateTime::Dec, 2030);
    select(0);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_COPY), ZkCopyAnswer(tsxDay, 2),
                  ZkAnswerMessage("Fehler", wxID_OK));
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(rows(), Rows({"14.12.2030 10:00|Zahnarzt"}));
}

} // namespace

namespace {

// The widest range shows the whole file from the copy the whole-file queries share; a
// change by another program is shown at the next "anzeigen", and a change made in the list
// is written into the file as it is now, not as the copy had it.
TEST_F(CalDayList, WidestRangeFollowsTheFileAndWritesWhatItHoldsNow)
{
    const std::string bravo = zkTeLine("14.12.2030 10:00", "14.12.2030 11:00", "Zahnarzt", "Bravo");
    const std::string alpha = zkTeLine("14.12.2030 10:00", "14.12.2030 11:00", "Zahnarzt", "Alpha");
    start(zkTeFile({post, alpha, bank}));
    days()->vonCtl()->SetValue(wxDateTime(1, wxDateTime::Jan, 2010));
    days()->bisCtl()->SetValue(wxDateTime(31, wxDateTime::Dec, 2099));
    wxMilliSleep(30);   // a change after this gives the file another stamp
    ASSERT_TRUE(agdTFileCache::whole(termine));   // as "Alle Termine" would have left it
    zkPress(days(), agdTeWin::ID_SHOW);
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt",
                            "14.12.2030 14:00|Bank"}));
    EXPECT_EQ(list()->GetItemText(1, 3), "Alpha");

    zkWriteBytes(termine, zkTeFile({post, bravo, bank}));   // another program, same size
    zkPress(days(), agdTeWin::ID_SHOW);
    EXPECT_EQ(list()->GetItemText(1, 3), "Bravo");

    zkWriteBytes(termine, zkTeFile({post, alpha, bank}));
    select(2);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE), ZkFillEntry("", "", "Bank am Markt"));
    EXPECT_EQ(fileText(),
              zkTeFile({post, alpha, zkTeLine("14.12.2030 14:00", "14.12.2030 14:30", "Bank am Markt")}));
    EXPECT_EQ(rows(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt",
                            "14.12.2030 14:00|Bank am Markt"}));
}

// A wide range of more rows than the first screen (and more bytes than are taken at once):
// "zeige" shows the first rows at once,
// the others follow while the program is idle (the selection staying), the End key
// reaches the range's last row, and the appointments outside the range stay out. Nothing
// is written.
TEST_F(CalDayList, AWideRangeShowsItsFirstRowsAtOnceAndTheLastOnTheEndKey)
{
    std::vector<std::string> lines = zkTeLines(3000, 2031, "Termin", std::string(120, 'x'));
    lines.insert(lines.end(), {post, bank, zkTeLine("02.01.2032 09:00", "02.01.2032 09:30", "danach")});
    start(zkTeFile(lines));
    const std::string before = fileText();
    days()->vonCtl()->SetValue(wxDateTime(1, wxDateTime::Jan, 2031));
    days()->bisCtl()->SetValue(wxDateTime(31, wxDateTime::Dec, 2031));

    zkPress(days(), agdTeWin::ID_SHOW);
    ASSERT_TRUE(list()->indexing());
    const long first = list()->GetItemCount();
    EXPECT_GE(first, list()->GetCountPerPage());
    EXPECT_LT(first, 3000);
    EXPECT_EQ(list()->GetItemText(0, 0), "01.01.2031 08:00");
    EXPECT_EQ(list()->GetItemText(0, 2), "Termin 0");
    EXPECT_EQ(list()->GetItemText(first - 1, 2), "Termin " + std::to_string(first - 1));

    select(first - 2);
    while (list()->indexing())
        wxTheApp->ProcessIdle();
    EXPECT_EQ(list()->GetItemCount(), 3000);
    EXPECT_EQ(list()->GetFirstSelected(), first - 2);
    EXPECT_EQ(list()->GetItemText(2999, 2), "Termin 2999");

    // Shown again, then End: the range's last row, not the last row indexed so far.
    zkPress(days(), agdTeWin::ID_SHOW);
    ASSERT_TRUE(list()->indexing());
    list()->Focus(0);
    zkPressEnd(list());
    EXPECT_FALSE(list()->indexing());
    EXPECT_EQ(list()->GetItemCount(), 3000);
    EXPECT_EQ(list()->GetFocusedItem(), 2999);
    EXPECT_EQ(list()->GetItemText(2999, 0), "20.11.2031 17:00");
    EXPECT_EQ(list()->GetItemText(2999, 2), "Termin 2999");
    EXPECT_EQ(list()->rowCount(), 3000);

    EXPECT_EQ(fileText(), before);
}

} // namespace
