// Appointments whose fields hold quotes together with the separator, changed through the
// day list: the dialog shows the values, the file keeps every field in its place.
#include "support/calendar_fixture.h"
#include "support/calendar_dialog_answers.h"

#include <map>

namespace {

using CalEscape = CalTest;

// Checks every field that "Termin ändern" shows, changes some and confirms.
class ZkCheckAndEdit : public wxExpectModalBase<agdTDial, ZkCheckAndEdit>
{
public:
    ZkCheckAndEdit(std::vector<wxString> shown, std::map<int, wxString> edits)
        : shown(std::move(shown)), edits(std::move(edits)) {}

protected:
    int OnInvoked(agdTDial* dlg) const override
    {
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(dlg->field((int)i)->GetValue(), shown[i]) << "field " << i;
        for (const auto& e : edits)
            dlg->field(e.first)->ChangeValue(e.second);
        return dlg->confirm() ? wxID_OK : wxID_CANCEL;
    }

private:
    std::vector<wxString> shown;
    std::map<int, wxString> edits;
};

TEST_F(CalEscape, ChangeAnAppointmentWithQuotesAndSeparators)
{
    const std::string post = zkTeLine("14.12.2030 08:00", "14.12.2030 08:30", "Post");
    // "Termin", "betrifft" and "Bemerkung" in the escape form, as the program writes them.
    const std::string awkward = "305641000;14.12.2030 10:00;14.12.2030 11:00;"
                                "\\~Besprechung \\qNord\\q\\s Raum 2;\\~\\qa\\sb;;;;;;;"
                                "\\~Er sagte \\qja\\q\\s gut;\r\n";
    start(zkTeFile({post, awkward}));
    showDay(14, wxDateTime::Dec, 2030);
    ASSERT_EQ(rows(), (std::vector<std::string>{"14.12.2030 08:00|Post",
                                                "14.12.2030 10:00|Besprechung \"Nord\"; Raum 2"}));
    EXPECT_EQ(list()->GetItemText(1, 3), "\"a;b");
    EXPECT_EQ(list()->GetItemText(1, 10), L"Er sagte \"ja\"; gut");

    select(1);
    std::vector<wxString> shown = {"14.12.2030 10:00", "14.12.2030 11:00",
                                   L"Besprechung \"Nord\"; Raum 2", "\"a;b", "", "", "", "", "", "",
                                   L"Er sagte \"ja\"; gut"};
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                  ZkCheckAndEdit(shown, {{2, "\"a\";\"b\""}, {4, "\""}, {6, "\"x"}}));

    // Only the changed fields are new; "Bemerkung" and "betrifft" stay where they were.
    EXPECT_EQ(fileText(), zkTeFile({post, "305641000;14.12.2030 10:00;14.12.2030 11:00;"
                                          "\\~\\qa\\q\\s\\qb\\q;\\~\\qa\\sb;\\~\\q;;\\~\\qx;;;;"
                                          "\\~Er sagte \\qja\\q\\s gut;\r\n"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"14.12.2030 08:00|Post", "14.12.2030 10:00|\"a\";\"b\""}));
    EXPECT_EQ(list()->GetFirstSelected(), 1);
    EXPECT_EQ(list()->GetItemText(1, 3), "\"a;b");
    EXPECT_EQ(list()->GetItemText(1, 4), "\"");
    EXPECT_EQ(list()->GetItemText(1, 6), "\"x");
    EXPECT_EQ(list()->GetItemText(1, 10), L"Er sagte \"ja\"; gut");

    // What the file now holds reads back the same, and the next change shows it so.
    zkPress(days(), agdTeWin::ID_SHOW);
    EXPECT_EQ(rows(), (std::vector<std::string>{"14.12.2030 08:00|Post", "14.12.2030 10:00|\"a\";\"b\""}));
    select(1);
    shown[2] = "\"a\";\"b\"";
    shown[4] = "\"";
    shown[6] = "\"x";
    const std::string before = fileText();
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE), ZkCheckAndEdit(shown, {}));
    EXPECT_EQ(fileText(), before);
}

// A start the sort key cannot tell from one a century earlier is refused with a message
// before anything is asked or written.
TEST_F(CalEscape, StartInAnotherCenturyIsRefused)
{
    const std::string heute = zkTeLine("15.06.2030 10:00", "15.06.2030 11:00", "Heute");
    start(zkTeFile({heute}));
    showDay(15, wxDateTime::Jun, 2030);
    const std::string before = fileText();
    wxString shown;
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_INPUT),
                  ZkFillEntry("15.06.2130 10:00", "15.06.2130 11:00", "Zukunft"),
                  ZkAnswerMessage("Fehler", wxID_OK, &shown));
    EXPECT_NE(shown.Find(L"2010 bis 2099"), wxNOT_FOUND) << shown.utf8_str();
    EXPECT_NE(shown.Find("15.06.2130 10:00"), wxNOT_FOUND) << shown.utf8_str();
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(rows(), std::vector<std::string>{"15.06.2030 10:00|Heute"});

    // Changing the appointment itself to that start loses nothing either.
    select(0);
    wxTEST_DIALOG(zkPress(days(), agdTeWin::ID_CHANGE),
                  ZkFillEntry("15.06.2130 10:00", "15.06.2130 11:00", ""),
                  ZkAnswerMessage("Fehler", wxID_OK));
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(rows(), std::vector<std::string>{"15.06.2030 10:00|Heute"});
}

} // namespace
