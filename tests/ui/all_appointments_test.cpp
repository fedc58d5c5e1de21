#include "support/calendar_fixture.h"
#include "support/calendar_dialog_answers.h"
#include "support/modal_answers.h"

#include "appointments/ui/all_appointments.h"
#include "ui/window_ids.h"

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
    std::vector<std::string> lines;
    char von[32], bis[32];
    for (int m = 1; lines.size() < 3000; ++m)
        for (int d = 1; d <= 28 && lines.size() < 3000; ++d)
            for (int h = 8; h < 18 && lines.size() < 3000; ++h) {
                snprintf(von, sizeof von, "%02d.%02d.2031 %02d:00", d, m, h);
                snprintf(bis, sizeof bis, "%02d.%02d.2031 %02d:30", d, m, h);
                lines.push_back(zkTeLine(von, bis, "Termin " + std::to_string(lines.size())));
            }
    start(zkTeFile(lines));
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
    // The window of the rows (the tallest part of the list; the other is the header).
    wxWindow* rows = nullptr;
    for (wxWindow* w : alList()->GetChildren())
        if (!rows || w->GetSize().y > rows->GetSize().y)
            rows = w;
    ASSERT_NE(rows, nullptr);
    // A key press as the toolkit delivers it: the key, then its character.
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR}) {
        wxKeyEvent end(type);
        end.m_keyCode = WXK_END;
        end.SetEventObject(rows);
        rows->GetEventHandler()->ProcessEvent(end);
    }
    EXPECT_FALSE(alList()->indexing());
    EXPECT_EQ(alList()->GetItemCount(), 3000);
    EXPECT_EQ(alList()->GetFocusedItem(), 2999);
    EXPECT_EQ(alList()->GetFirstSelected(), 2999);
    EXPECT_GT(alList()->GetTopItem(), 2999 - alList()->GetCountPerPage() - 1);
    EXPECT_EQ(alList()->GetItemText(2999, 0), "20.11.2031 17:00");
    EXPECT_EQ(alList()->GetItemText(2999, 2), "Termin 2999");

    EXPECT_EQ(fileText(), before);
}

} // namespace
