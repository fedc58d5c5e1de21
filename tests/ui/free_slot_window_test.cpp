#include "support/calendar_fixture.h"
#include "support/calendar_dialog_answers.h"
#include "support/modal_answers.h"

#include "appointments/ui/free_slot_window.h"
#include "ui/window_ids.h"

#include <wx/radiobut.h>

namespace {

using Rows = std::vector<std::string>;

const std::string zahn = zkTeLine("15.12.2030 09:30", "15.12.2030 10:00", "Zahnarzt", "Meier");
const std::string nacht = zkTeLine("15.12.2030 22:00", "16.12.2030 09:00", "Nachtdienst");
const std::string lang = zkTeLine("16.12.2030 11:00", "16.12.2030 14:00", "Seminar");
const std::string kurz = zkTeLine("16.12.2030 12:00", "16.12.2030 12:30", "Anruf");

// The free-slot finder of the "Termine" page, working day 07:00 to 20:00.
class CalFree : public CalTest
{
protected:
    void start(const std::string& file)
    {
        settings = "of=07:00\nuntil=20:00\n";
        CalTest::start(file);
    }
    agdFTWin* ft() const { return dynamic_cast<agdFTWin*>(page->book()->window(swinFT)); }

    // "Freien Termin suchen" for a day of the calendar.
    void search(int day, wxDateTime::Month month, int year)
    {
        page->left()->calendar()->SetDate(wxDateTime(day, month, year));
        zkPress(page->left(), agdLeft::ID_FRET);
    }
    // "Übersicht" for the days from `von` up to (the first minute of) `bis`.
    void overview(int von, int bis)
    {
        ft()->vonCtl()->SetValue(wxDateTime(von, wxDateTime::Dec, 2030));
        ft()->bisCtl()->SetValue(wxDateTime(bis, wxDateTime::Dec, 2030));
        zkPress(ft(), agdFTWin::ID_SHOW);
    }
    // Rows of a list as "start-end|third column", times only where the day is the
    // 15th or 16th December 2030.
    static Rows rowsOf(agdTeLi* l)
    {
        Rows out;
        for (long r = 0; r < l->GetItemCount(); ++r)
            out.push_back(std::string((l->GetItemText(r, 0) + "-" + l->GetItemText(r, 1) + "|"
                                       + l->GetItemText(r, 2)).utf8_str()));
        return out;
    }
    Rows freeRows() const { return rowsOf(ft()->freeLi()); }
    Rows apptRows() const { return rowsOf(ft()->apptLi()); }
    void useLeft(bool left)
    {
        (left ? ft()->leftCtl() : ft()->rightCtl())->SetValue(true);
    }
};

TEST_F(CalFree, MonthShowsFreeTimeBesideItsAppointments)
{
    start(zkTeFile({zahn, nacht, lang, kurz}));
    search(15, wxDateTime::Dec, 2030);
    EXPECT_EQ(page->book()->GetSelection(), 1);
    agdFTWin* w = ft();
    EXPECT_EQ(w->GetBackgroundColour(), wxColour(204, 255, 187));
    EXPECT_TRUE(w->vonCtl()->GetValue().IsSameDate(wxDateTime(15, wxDateTime::Dec, 2030)));
    EXPECT_TRUE(w->bisCtl()->GetValue().IsSameDate(wxDateTime(15, wxDateTime::Jan, 2031)));
    EXPECT_EQ(w->freeLi()->GetColumnCount(), 3);
    EXPECT_EQ(w->apptLi()->GetColumnCount(), 5);
    EXPECT_TRUE(w->leftCtl()->GetValue());
    EXPECT_EQ(w->leftCtl()->GetId(), 704);
    const struct { int id; const wchar_t* label; } buttons[] = {{701, L"\u00dcbersicht"},
                                                               {702, L"neuen Termin"}};
    for (const auto& b : buttons) {
        wxButton* button = wxDynamicCast(w->FindWindow(b.id), wxButton);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetLabel(), wxString(b.label));
    }

    // The night shift takes the evening and the next morning, the call lies inside the
    // seminar; after the 16th the free days run on, twenty in one stretch.
    const Rows month = freeRows();
    ASSERT_EQ(month.size(), 23u);
    EXPECT_EQ(Rows(month.begin(), month.begin() + 6),
              Rows({"15.12.2030 07:00-15.12.2030 09:30|frei", "15.12.2030 10:00-15.12.2030 20:00|frei",
                    "16.12.2030 09:00-16.12.2030 11:00|frei", "16.12.2030 14:00-16.12.2030 20:00|frei",
                    "17.12.2030 07:00-17.12.2030 20:00|frei", "18.12.2030 07:00-18.12.2030 20:00|frei"}));
    EXPECT_EQ(month.back(), "04.01.2031 07:00-04.01.2031 20:00|frei");
    EXPECT_EQ(apptRows(), Rows({"15.12.2030 09:30-15.12.2030 10:00|Zahnarzt",
                                "15.12.2030 22:00-16.12.2030 09:00|Nachtdienst",
                                "16.12.2030 11:00-16.12.2030 14:00|Seminar",
                                "16.12.2030 12:00-16.12.2030 12:30|Anruf"}));

    // "Übersicht" for one day: up to the first minute of the "bis" day. The night shift
    // that runs into the day takes its morning and is listed, ahead of the day's own.
    overview(16, 17);
    EXPECT_EQ(freeRows(), Rows({"16.12.2030 09:00-16.12.2030 11:00|frei",
                                "16.12.2030 14:00-16.12.2030 20:00|frei"}));
    EXPECT_EQ(apptRows(), Rows({"15.12.2030 22:00-16.12.2030 09:00|Nachtdienst",
                                "16.12.2030 11:00-16.12.2030 14:00|Seminar",
                                "16.12.2030 12:00-16.12.2030 12:30|Anruf"}));
}

TEST_F(CalFree, BookIntoAFreeIntervalAndMoveAnAppointment)
{
    start(zkTeFile({zahn}));
    search(15, wxDateTime::Dec, 2030);
    overview(15, 16);

    // "links": the interval's times in "Termin eingeben"; the interval splits around the
    // new appointment, which is listed and selected on the right.
    ft()->freeLi()->Select(1);
    wxArrayString interval;
    interval.Add("15.12.2030 10:00");
    interval.Add("15.12.2030 20:00");
    interval.Add("");
    wxTEST_DIALOG(zkPress(ft(), agdFTWin::ID_INPUT),
                  ZkFillSlot("15.12.2030 14:00", "15.12.2030 15:00", "Bank")
                      .expectTitle("Termin eingeben").expectShown(interval));
    const std::string bank = zkTeLine("15.12.2030 14:00", "15.12.2030 15:00", "Bank");
    EXPECT_EQ(fileText(), zkTeFile({zahn, bank}));
    EXPECT_EQ(freeRows(), Rows({"15.12.2030 07:00-15.12.2030 09:30|frei",
                                "15.12.2030 10:00-15.12.2030 14:00|frei",
                                "15.12.2030 15:00-15.12.2030 20:00|frei"}));
    EXPECT_EQ(apptRows(), Rows({"15.12.2030 09:30-15.12.2030 10:00|Zahnarzt",
                                "15.12.2030 14:00-15.12.2030 15:00|Bank"}));
    EXPECT_EQ(ft()->apptLi()->GetFirstSelected(), 1);

    // "rechts": every stored field in "Termin ändern"; moved, the old line goes.
    useLeft(false);
    ft()->apptLi()->Select(0);
    wxArrayString stored;
    for (const char* f : {"15.12.2030 09:30", "15.12.2030 10:00", "Zahnarzt", "Meier", "", "", "",
                          "", "", "", ""})
        stored.Add(f);
    wxTEST_DIALOG(zkPress(ft(), agdFTWin::ID_INPUT),
                  ZkFillSlot("15.12.2030 16:00", "15.12.2030 16:30", "")
                      .expectTitle(L"Termin \u00e4ndern").expectShown(stored));
    EXPECT_EQ(fileText(), zkTeFile({bank, zkTeLine("15.12.2030 16:00", "15.12.2030 16:30", "Zahnarzt", "Meier")}));
    EXPECT_EQ(freeRows(), Rows({"15.12.2030 07:00-15.12.2030 14:00|frei",
                                "15.12.2030 15:00-15.12.2030 16:00|frei",
                                "15.12.2030 16:30-15.12.2030 20:00|frei"}));
    EXPECT_EQ(ft()->apptLi()->GetFirstSelected(), 1);
}

// Of two appointments in one minute, "rechts" opens the one selected, not the first.
TEST_F(CalFree, ChangeOpensTheSelectedOfTwoAppointmentsInAMinute)
{
    start(zkTeFile({zahn, zkTeLine("15.12.2030 09:30", "15.12.2030 09:45", "Friseur")}));
    search(15, wxDateTime::Dec, 2030);
    ASSERT_EQ(apptRows(), Rows({"15.12.2030 09:30-15.12.2030 09:45|Friseur",
                                "15.12.2030 09:30-15.12.2030 10:00|Zahnarzt"}));
    const std::string before = fileText();
    useLeft(false);
    ft()->apptLi()->Select(1);
    wxArrayString stored;
    for (const char* f : {"15.12.2030 09:30", "15.12.2030 10:00", "Zahnarzt", "Meier"})
        stored.Add(f);
    wxTEST_DIALOG(zkPress(ft(), agdFTWin::ID_INPUT), ZkFillSlot("", "", "").expectShown(stored).cancel());
    EXPECT_EQ(fileText(), before);
}

// "neuen Termin" takes its selection from the chosen list only; an appointment that is
// no longer in the file opens nothing, and the lists show what the file holds.
TEST_F(CalFree, NothingToBookWithoutASelectionInTheChosenList)
{
    start(zkTeFile({zahn}));
    search(15, wxDateTime::Dec, 2030);
    overview(15, 16);
    const std::string before = fileText();

    ft()->apptLi()->Select(0);
    wxTEST_DIALOG(zkPress(ft(), agdFTWin::ID_INPUT), ZkNoDialog().Optional());
    useLeft(false);
    ft()->apptLi()->Select(0, false);
    ft()->freeLi()->Select(0);
    wxTEST_DIALOG(zkPress(ft(), agdFTWin::ID_INPUT), ZkNoDialog().Optional());
    EXPECT_EQ(fileText(), before);

    zkWriteBytes(termine, zkTeFile({}));
    ft()->apptLi()->Select(0);
    wxTEST_DIALOG(zkPress(ft(), agdFTWin::ID_INPUT), ZkNoDialog().Optional());
    EXPECT_TRUE(apptRows().empty());
    EXPECT_EQ(freeRows(), Rows({"15.12.2030 07:00-15.12.2030 20:00|frei"}));
}

// Booking onto the start minute of another appointment asks first, as the day list does;
// a write that fails is shown and the lists keep showing the file.
TEST_F(CalFree, AsksBeforeReplacingAndReportsFailedWrites)
{
    start(zkTeFile({zahn}));
    search(15, wxDateTime::Dec, 2030);
    overview(15, 16);
    const std::string before = fileText();
    const Rows freeBefore = freeRows();

    ft()->freeLi()->Select(0);
    wxString shown;
    wxTEST_DIALOG(zkPress(ft(), agdFTWin::ID_INPUT),
                  ZkFillSlot("15.12.2030 09:30", "15.12.2030 09:45", "Friseur"),
                  ZkAnswerMessage("Termin", wxID_NO, &shown));
    EXPECT_NE(shown.Find("Zahnarzt"), wxNOT_FOUND) << shown.utf8_str();
    EXPECT_EQ(fileText(), before);

    ft()->freeLi()->Select(0);
    wxTEST_DIALOG(zkPress(ft(), agdFTWin::ID_INPUT),
                  ZkFillSlot("15.12.2030 09:30", "15.12.2030 09:45", "Friseur"),
                  ZkAnswerMessage("Termin", wxID_YES));
    const std::string friseur = zkTeLine("15.12.2030 09:30", "15.12.2030 09:45", "Friseur");
    EXPECT_EQ(fileText(), zkTeFile({friseur}));
    EXPECT_EQ(apptRows(), Rows({"15.12.2030 09:30-15.12.2030 09:45|Friseur"}));

    ASSERT_TRUE(wxFileName::Mkdir(termine + ".neu"));
    ft()->freeLi()->Select(1);
    wxTEST_DIALOG(zkPress(ft(), agdFTWin::ID_INPUT),
                  ZkFillSlot("15.12.2030 12:00", "15.12.2030 13:00", "Bank"),
                  ZkAnswerMessage("Fehler", wxID_OK));
    EXPECT_EQ(fileText(), zkTeFile({friseur}));
    EXPECT_EQ(apptRows(), Rows({"15.12.2030 09:30-15.12.2030 09:45|Friseur"}));
    EXPECT_EQ(freeRows()[1], "15.12.2030 09:45-15.12.2030 20:00|frei");
}

TEST_F(CalFree, FollowsTheChosenDataDirectory)
{
    start(zkTeFile({zahn}));
    search(15, wxDateTime::Dec, 2030);
    overview(15, 16);
    const wxString other = env.at("andere");
    wxFileName::Mkdir(other + "/Termine/Meine", 0777, wxPATH_MKDIR_FULL);
    zkWriteBytes(other + "/Termine/Meine/Termine.csv",
                 zkTeFile({zkTeLine("15.12.2030 12:00", "15.12.2030 13:00", "Bank")}));

    auto command = [this](int id) {
        wxCommandEvent ev(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(ev);
    };
    command(ID_DELBASE);
    EXPECT_TRUE(freeRows().empty());
    EXPECT_TRUE(apptRows().empty());
    wxTEST_DIALOG(command(ID_NEWBASE), ZkExpectDir(other));
    EXPECT_EQ(apptRows(), Rows({"15.12.2030 12:00-15.12.2030 13:00|Bank"}));
    EXPECT_EQ(freeRows(), Rows({"15.12.2030 07:00-15.12.2030 12:00|frei",
                                "15.12.2030 13:00-15.12.2030 20:00|frei"}));
}

// A new data directory has no "Termine.csv" yet: the whole month is free, and booking
// into it creates the file.
TEST_F(CalFree, EmptyCalendarIsFreeAndTakesTheFirstAppointment)
{
    start(std::string());
    ASSERT_FALSE(wxFileName::Exists(termine));
    search(15, wxDateTime::Dec, 2030);
    const Rows month = freeRows();
    ASSERT_EQ(month.size(), 20u);
    EXPECT_EQ(month.front(), "15.12.2030 07:00-15.12.2030 20:00|frei");
    EXPECT_TRUE(apptRows().empty());
    ft()->freeLi()->Select(0);
    wxTEST_DIALOG(zkPress(ft(), agdFTWin::ID_INPUT),
                  ZkFillSlot("15.12.2030 09:00", "15.12.2030 10:00", "Erster"));
    EXPECT_EQ(fileText(), zkTeFile({zkTeLine("15.12.2030 09:00", "15.12.2030 10:00", "Erster")}));
    EXPECT_EQ(freeRows()[0], "15.12.2030 07:00-15.12.2030 09:00|frei");
    EXPECT_EQ(apptRows(), Rows({"15.12.2030 09:00-15.12.2030 10:00|Erster"}));
}

// The appointment that runs into the range from the day before is listed on the right;
// "rechts" opens it with all its fields and moves it.
TEST_F(CalFree, ChangeTheAppointmentThatRunsIntoTheRange)
{
    start(zkTeFile({nacht, lang}));
    search(16, wxDateTime::Dec, 2030);
    ASSERT_EQ(apptRows(), Rows({"15.12.2030 22:00-16.12.2030 09:00|Nachtdienst",
                                "16.12.2030 11:00-16.12.2030 14:00|Seminar"}));
    useLeft(false);
    ft()->apptLi()->Select(0);
    wxArrayString stored;
    for (const char* f : {"15.12.2030 22:00", "16.12.2030 09:00", "Nachtdienst"})
        stored.Add(f);
    wxTEST_DIALOG(zkPress(ft(), agdFTWin::ID_INPUT),
                  ZkFillSlot("16.12.2030 15:00", "16.12.2030 16:00", "").expectShown(stored));
    EXPECT_EQ(fileText(), zkTeFile({lang, zkTeLine("16.12.2030 15:00", "16.12.2030 16:00", "Nachtdienst")}));
    EXPECT_EQ(apptRows(), Rows({"16.12.2030 11:00-16.12.2030 14:00|Seminar",
                                "16.12.2030 15:00-16.12.2030 16:00|Nachtdienst"}));
    EXPECT_EQ(freeRows()[0], "16.12.2030 07:00-16.12.2030 11:00|frei");
}

} // namespace
