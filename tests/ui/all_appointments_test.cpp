#include "support/calendar_fixture.h"
#include "support/calendar_dialog_answers.h"
#include "support/modal_answers.h"

#include "appointments/ui/all_appointments.h"
#include "appointments/ui/lazy_row_list.h"
#include "ui/window_ids.h"

#include <wx/filefn.h>

#include <functional>

namespace {

using Rows = std::vector<std::string>;

const std::string old = zkTeLine("13.12.2030 09:00", "13.12.2030 09:30", "Gestern");
const std::string post = zkTeLine("14.12.2030 08:00", "14.12.2030 08:30", "Post");
const std::string zahn = zkTeLine("14.12.2030 10:00", "14.12.2030 11:00", "Zahnarzt", "Meier");
const std::string bank = zkTeLine("14.12.2030 14:00", "14.12.2030 14:30", "Bank");
const std::string next = zkTeLine("15.12.2030 09:00", "15.12.2030 09:30", "Morgen");

// "Alle Termine" of the "Termine" page.
class CalAll : public CalTest
{
protected:
    agdAlWin* al() const { return dynamic_cast<agdAlWin*>(page->book()->window(swinAl)); }
    agdAlLi* alList() const { return al()->alList(); }

    // "Alle Termine" with a day chosen in the calendar.
    void showAll(int day = 14)
    {
        page->left()->calendar()->SetDate(wxDateTime(day, wxDateTime::Dec, 2030));
        zkPress(page->left(), agdLeft::ID_ALLT);
    }
    // The rows as the list draws them: "start|subject".
    Rows shown() const
    {
        Rows out;
        for (long r = 0; r < alList()->GetItemCount(); ++r)
            out.push_back(std::string((alList()->GetItemText(r, 0) + "|" + alList()->GetItemText(r, 2)).utf8_str()));
        return out;
    }
};

TEST_F(CalAll, ShowsEveryAppointmentOfTheFileInFileOrder)
{
    start(zkTeFile({old, post, next,
                    "305641200;14.12.2030 12:00;14.12.2030 13:00;\"Meier; Sohn\";;;;;;;;Notiz;\r\n"}));
    EXPECT_EQ(alList()->GetItemCount(), 0); // filled when it is first chosen
    showAll();
    EXPECT_EQ(page->book()->GetSelection(), 3);
    EXPECT_EQ(al()->GetBackgroundColour(), wxColour(204, 255, 187));
    EXPECT_EQ(alList()->GetBackgroundColour(), wxColour(204, 255, 255));
    EXPECT_EQ(alList()->GetName(), "listCtrl");
    EXPECT_EQ(alList()->GetColumnCount(), 11);
    EXPECT_EQ(alList()->GetId(), 988);
    wxButton* del = wxDynamicCast(al()->FindWindow(506), wxButton);
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->GetLabel(), wxString(L"l\u00f6schen"));
    EXPECT_TRUE(al()->vonCtl()->GetValue().IsSameDate(wxDateTime(14, wxDateTime::Dec, 2030)));

    EXPECT_EQ(shown(), Rows({"13.12.2030 09:00|Gestern", "14.12.2030 08:00|Post",
                             "14.12.2030 12:00|Meier; Sohn", "15.12.2030 09:00|Morgen"}));
    EXPECT_EQ(alList()->GetItemText(2, 10), "Notiz");
    EXPECT_EQ(alList()->GetItemText(2, 1), "14.12.2030 13:00");

    // A file with only its header: nothing.
    zkWriteBytes(termine, zkTeFile({}));
    showAll();
    EXPECT_TRUE(shown().empty());
}

TEST_F(CalAll, DeleteOneOrEverythingUpToADate)
{
    start(zkTeFile({old, post, zahn, bank, next}));
    showAll();

    // The selected row's minute, box off: that appointment goes.
    alList()->Select(2);
    wxTEST_DIALOG(zkPress(al(), agdAlWin::ID_DEL), ZkDelAnswer("14.12.2030 10:00", false));
    EXPECT_EQ(fileText(), zkTeFile({old, post, bank, next}));
    EXPECT_EQ(shown(), Rows({"13.12.2030 09:00|Gestern", "14.12.2030 08:00|Post",
                             "14.12.2030 14:00|Bank", "15.12.2030 09:00|Morgen"}));
    EXPECT_EQ(alList()->GetSelectedItemCount(), 0);

    // Nothing selected: the picker's day at 00:00 with the box on; moved to 08:00, so
    // everything up to and including 08:00 goes.
    wxTEST_DIALOG(zkPress(al(), agdAlWin::ID_DEL),
                  ZkDelAnswer("14.12.2030 00:00", true).choose(14, wxDateTime::Dec, 2030, 8, 0, true),
                  ZkExpectMessage(L"2 Termine bis 14.12.2030 08:00 l\u00f6schen?",
                                  L"Termin l\u00f6schen", wxID_YES));
    EXPECT_EQ(fileText(), zkTeFile({bank, next}));
    EXPECT_EQ(shown(), Rows({"14.12.2030 14:00|Bank", "15.12.2030 09:00|Morgen"}));

    // A selected row with the box switched on: everything up to it, itself included.
    alList()->Select(0);
    wxTEST_DIALOG(zkPress(al(), agdAlWin::ID_DEL),
                  ZkDelAnswer("14.12.2030 14:00", false).choose(14, wxDateTime::Dec, 2030, 14, 0, true),
                  ZkExpectMessage(L"1 Termin bis 14.12.2030 14:00 l\u00f6schen?",
                                  L"Termin l\u00f6schen", wxID_YES));
    EXPECT_EQ(fileText(), zkTeFile({next}));
    EXPECT_EQ(shown(), Rows({"15.12.2030 09:00|Morgen"}));
}

TEST_F(CalAll, DeleteEverythingUpToADateSaysHowManyAndAsks)
{
    start(zkTeFile({old, post, zahn, bank, next}));
    showAll(15);
    const std::string before = fileText();
    ZkDelAnswer::Shown seen;
    wxTEST_DIALOG(zkPress(al(), agdAlWin::ID_DEL),
                  ZkDelAnswer("15.12.2030 00:00", true).record(&seen),
                  ZkExpectMessage(L"4 Termine bis 15.12.2030 00:00 l\u00f6schen?",
                                  L"Termin l\u00f6schen", wxID_NO));
    EXPECT_EQ(seen.atOpen.count, "4 Termine werden gel\xc3\xb6scht.");
    EXPECT_FALSE(seen.atOpen.okDefault);
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(shown().size(), 5u);

    // "Ja": exactly those four go, and the list shows what is left.
    wxTEST_DIALOG(zkPress(al(), agdAlWin::ID_DEL), ZkDelAnswer("15.12.2030 00:00", true),
                  ZkExpectMessage(L"4 Termine bis 15.12.2030 00:00 l\u00f6schen?",
                                  L"Termin l\u00f6schen", wxID_YES));
    EXPECT_EQ(fileText(), zkTeFile({next}));
    EXPECT_EQ(shown(), Rows({"15.12.2030 09:00|Morgen"}));

    // A range without appointments deletes nothing and needs no question.
    wxTEST_DIALOG(zkPress(al(), agdAlWin::ID_DEL), ZkDelAnswer("15.12.2030 00:00", true).record(&seen));
    EXPECT_EQ(seen.atOpen.count, "Kein Termin wird gel\xc3\xb6scht.");
    EXPECT_EQ(shown(), Rows({"15.12.2030 09:00|Morgen"}));
}

TEST_F(CalAll, FailedDeleteIsReportedAndTheRowsStay)
{
    start(zkTeFile({post, zahn}));
    showAll();
    const std::string before = fileText();
    ASSERT_TRUE(wxFileName::Mkdir(termine + ".neu"));
    alList()->Select(0);
    wxTEST_DIALOG(zkPress(al(), agdAlWin::ID_DEL), ZkDelAnswer("14.12.2030 08:00", false),
                  ZkAnswerMessage("Fehler", wxID_OK));
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(shown(), Rows({"14.12.2030 08:00|Post", "14.12.2030 10:00|Zahnarzt"}));
}

TEST_F(CalAll, FollowsTheChosenDataDirectory)
{
    start(zkTeFile({post, zahn}));
    showAll();
    const wxString other = env.at("andere");
    wxFileName::Mkdir(other + "/Termine/Meine", 0777, wxPATH_MKDIR_FULL);
    zkWriteBytes(other + "/Termine/Meine/Termine.csv", zkTeFile({bank}));
    auto command = [this](int id) {
        wxCommandEvent ev(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(ev);
    };
    command(ID_DELBASE);
    EXPECT_TRUE(shown().empty());
    wxTEST_DIALOG(command(ID_NEWBASE), ZkExpectDir(other));
    EXPECT_EQ(shown(), Rows({"14.12.2030 14:00|Bank"}));
}

// A file longer than the first screen: the first rows show at once, the others follow
// while the program is idle, the End key reaches the file's last row, and the selection
// and the place in the list stay while the list grows. Nothing is written.
TEST_F(CalAll, ALongFileShowsItsFirstRowsAtOnceAndTheLastOnTheEndKey)
{
    start(zkTeFile(zkTeLines(3000, 2031, "Termin")));
    const std::string before = fileText();

    showAll();
    ASSERT_TRUE(alList()->indexing());
    const long first = alList()->GetItemCount();
    EXPECT_GE(first, alList()->GetCountPerPage());
    EXPECT_LT(first, 3000);
    EXPECT_EQ(alList()->GetItemText(0, 0), "01.01.2031 08:00");
    EXPECT_EQ(alList()->GetItemText(0, 2), "Termin 0");
    EXPECT_EQ(alList()->GetItemText(first - 1, 2), "Termin " + std::to_string(first - 1));

    // Idle time takes the rest; the selected row and the first row shown stay.
    alList()->Select(first - 2);
    alList()->Focus(first - 2);
    const long top = alList()->GetTopItem();
    EXPECT_GT(top, 0);
    while (alList()->indexing())
        wxTheApp->ProcessIdle();
    EXPECT_EQ(alList()->GetItemCount(), 3000);
    EXPECT_EQ(alList()->GetFirstSelected(), first - 2);
    EXPECT_EQ(alList()->GetNextSelected(first - 2), -1);
    EXPECT_EQ(alList()->GetTopItem(), top);
    EXPECT_EQ(alList()->GetItemText(2999, 2), "Termin 2999");

    // Shown again, then End: the last row of the file, not of the rows indexed so far.
    showAll();
    ASSERT_TRUE(alList()->indexing());
    alList()->Focus(0);
    zkPressEnd(alList());
    EXPECT_FALSE(alList()->indexing());
    EXPECT_EQ(alList()->GetItemCount(), 3000);
    EXPECT_EQ(alList()->GetFocusedItem(), 2999);
    EXPECT_EQ(alList()->GetFirstSelected(), 2999);
    EXPECT_GT(alList()->GetTopItem(), 2999 - alList()->GetCountPerPage() - 1);
    EXPECT_EQ(alList()->GetItemText(2999, 0), "20.11.2031 17:00");
    EXPECT_EQ(alList()->GetItemText(2999, 2), "Termin 2999");

    EXPECT_EQ(fileText(), before);
}

// Changed by another program while a list still indexes it: cut short or written over in
// place, the lines not yet indexed are no longer those of the file the first screen came
// from (and read as zero bytes where it was cut), so the list is read again before its next
// step or End and shows the file as it is now, no row empty. Put in its place by a rename,
// as every save of this program puts it, the mapped file stays as it was: the list goes on.
TEST_F(CalAll, AFileChangedInPlaceWhileAListIndexesItIsReadAgain)
{
    const std::vector<std::string> old = zkTeLines(3000, 2031, "Termin", std::string(120, 'x'));
    const std::vector<std::string> cut(old.begin(), old.begin() + 1000);
    const std::vector<std::string> other = zkTeLines(2500, 2031, "Neu", std::string(100, 'y'));
    start(zkTeFile(old));
    struct List
    {
        const char* name;
        std::function<agdTLazyList*()> show;
    };
    const List lists[] = {
        {"Tagestermine", [this]() -> agdTLazyList* {
             days()->vonCtl()->SetValue(wxDateTime(1, wxDateTime::Jan, 2031));
             days()->bisCtl()->SetValue(wxDateTime(31, wxDateTime::Dec, 2031));
             zkPress(days(), agdTeWin::ID_SHOW);
             return list();
         }},
        {"Alle Termine", [this]() -> agdTLazyList* {
             showAll();
             return alList();
         }},
    };
    const struct
    {
        const char* change;
        const std::vector<std::string>* now;
        bool inPlace;
        const std::vector<std::string>* shown;
    } changes[] = {
        {"cut short in place", &cut, true, &cut},
        {"written over in place", &other, true, &other},
        {"renamed over", &other, false, &old},
    };
    for (const List& l : lists)
        for (const auto& c : changes)
            for (const bool byEnd : {false, true}) {
                SCOPED_TRACE(std::string(l.name) + ", " + c.change + (byEnd ? ", End" : ", idle"));
                zkWriteBytes(termine, zkTeFile(old));
                agdTLazyList* shownList = l.show();
                ASSERT_TRUE(shownList->indexing());
                EXPECT_EQ(shownList->GetItemText(0, 2), "Termin 0");

                if (c.inPlace) {
                    zkWriteBytes(termine, zkTeFile(*c.now));
                } else {
                    zkWriteBytes(termine + ".x", zkTeFile(*c.now));
                    ASSERT_TRUE(wxRenameFile(termine + ".x", termine));
                }
                if (byEnd) {
                    shownList->Focus(0);
                    zkPressEnd(shownList);
                    EXPECT_EQ(shownList->GetFocusedItem(), (long)c.shown->size() - 1);
                } else {
                    for (int i = 0; shownList->indexing() && i < 1000; ++i)
                        wxTheApp->ProcessIdle();
                }
                EXPECT_FALSE(shownList->indexing());
                Rows rows;
                for (long r = 0; r < shownList->GetItemCount(); ++r)
                    rows.push_back(std::string(
                        (shownList->GetItemText(r, 0) + "|" + shownList->GetItemText(r, 2)).utf8_str()));
                EXPECT_EQ(rows, zkTeShown(*c.shown));
            }
}

} // namespace
