#include "support/calendar_fixture.h"
#include "support/calendar_dialog_answers.h"

#include "appointments/data/appointment_columns.h"
#include "appointments/ui/week_grid.h"
#include "appointments/ui/week_window.h"

#include <wx/dateevt.h>
#include <wx/spinctrl.h>
#include <wx/timectrl.h>

#include <map>

namespace {

using Labels = std::vector<std::string>;
using Cells = std::map<std::pair<int, int>, std::string>;   // (row, column) -> text

// The week window of the "Termine" page.
class CalWeek : public CalTest
{
protected:
    agdWoWin* week() const { return dynamic_cast<agdWoWin*>(page->book()->window(swinWo)); }
    agdWoGrid* grid() const { return week()->grid(); }

    // "Eine Woche" for the calendar's day.
    void showWeek(int day, wxDateTime::Month month, int year)
    {
        page->left()->calendar()->SetDate(wxDateTime(day, month, year));
        zkPress(page->left(), 237);
    }
    // The labels of the rows shown.
    Labels labels() const
    {
        Labels out;
        for (int r = 0; r < grid()->GetNumberRows(); ++r)
            if (grid()->IsRowShown(r))
                out.push_back(std::string(grid()->GetRowLabelValue(r).utf8_str()));
        return out;
    }
    // Every cell that lists something.
    Cells cells() const
    {
        Cells out;
        for (int r = 0; r < grid()->GetNumberRows(); ++r)
            for (int c = 0; c < grid()->GetNumberCols(); ++c)
                if (!grid()->GetCellValue(r, c).empty())
                    out[{r, c}] = std::string(grid()->GetCellValue(r, c).utf8_str());
        return out;
    }
    // A click on a cell.
    void pick(int row, int column) const { grid()->SetGridCursor(row, column); }
    void slotLength(int minutes) const
    {
        week()->minutesCtl()->SetValue(minutes);
        wxSpinEvent ev(wxEVT_SPINCTRL, agdWoWin::ID_MIN);
        ev.SetEventObject(week()->minutesCtl());
        ev.SetPosition(minutes);
        week()->minutesCtl()->GetEventHandler()->ProcessEvent(ev);
    }
};

// Labels "HH:MM" from `from` on, `count` of them, `step` minutes apart.
Labels times(int from, int count, int step)
{
    Labels out;
    for (int t = from, k = 0; k < count; ++k, t += step)
        out.push_back(std::string(wxString::Format("%02d:%02d", t / 60, t % 60).utf8_str()));
    return out;
}

Labels concat(Labels a, const Labels& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string zahn = zkTeLine("06.05.2024 07:30", "06.05.2024 08:00", "Zahnarzt", "Meier");
const std::string post = zkTeLine("06.05.2024 07:45", "06.05.2024 08:00", "Post");
const std::string bank = zkTeLine("07.05.2024 16:30", "07.05.2024 17:00", "Bank");
const std::string kino = zkTeLine("07.05.2024 16:45", "07.05.2024 19:00", "Kino");
const std::string frueh = zkTeLine("08.05.2024 06:00", "08.05.2024 06:30", "Fr\xc3\xbch");
const std::string spaet = zkTeLine("12.05.2024 21:30", "12.05.2024 22:00", "Sp\xc3\xa4t");
const std::string vorher = zkTeLine("05.05.2024 09:00", "05.05.2024 10:00", "Vorher");
const std::string danach = zkTeLine("13.05.2024 07:00", "13.05.2024 08:00", "Danach");

TEST_F(CalWeek, RowsAndCellsOfAWeek)
{
    const std::string file = zkTeFile({zahn, post, bank, kino, frueh, spaet, vorher, danach});
    const Labels early = {"fr\xc3\xbch" "er"};
    const Labels late = {"sp\xc3\xa4ter"};
    const struct {
        const char* settings;
        Labels rows;
        Cells cells;
    } cases[] = {
        {"of=07:00\nuntil=20:00\nwline=60\n", concat(concat(early, times(7 * 60, 14, 60)), late),
         {{{1, 0}, "07:30 Zahnarzt\n07:45 Post"}, {{10, 1}, "16:30 Bank\n16:45 Kino"},
          {{0, 2}, "06:00 Fr\xc3\xbch"}, {{15, 6}, "21:30 Sp\xc3\xa4t"}}},
        // 53 time rows: the grid grows, and the evening is there, "später" too.
        {"of=07:00\nuntil=20:00\nwline=15\n", concat(concat(early, times(7 * 60, 53, 15)), late),
         {{{3, 0}, "07:30 Zahnarzt"}, {{4, 0}, "07:45 Post"}, {{39, 1}, "16:30 Bank"},
          {{40, 1}, "16:45 Kino"}, {{0, 2}, "06:00 Fr\xc3\xbch"}, {{54, 6}, "21:30 Sp\xc3\xa4t"}}},
        // The day ends before it starts: no time rows.
        {"of=20:00\nuntil=07:00\nwline=60\n", concat(early, late),
         {{{0, 0}, "07:30 Zahnarzt\n07:45 Post"}, {{0, 1}, "16:30 Bank\n16:45 Kino"},
          {{0, 2}, "06:00 Fr\xc3\xbch"}, {{1, 6}, "21:30 Sp\xc3\xa4t"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        settings = c.settings;
        start(file);
        showWeek(8, wxDateTime::May, 2024);
        EXPECT_EQ(page->book()->GetSelection(), 2);
        EXPECT_EQ(labels(), c.rows);
        EXPECT_EQ(cells(), c.cells);
        EXPECT_EQ(grid()->GetColLabelValue(0), "Montag\n06.05.2024");
        EXPECT_EQ(grid()->GetColLabelValue(6), "Sonntag\n12.05.2024");
        EXPECT_EQ(week()->weekNumberCtl()->GetValue(), "19");
        EXPECT_TRUE(week()->weekCtl()->GetValue().IsSameDate(wxDateTime(8, wxDateTime::May, 2024)));
        // The day chosen is the selected cell, in its "früher" row: nothing to open.
        EXPECT_EQ(grid()->selectedColumn(), 2);
        EXPECT_EQ(grid()->selectedRow(), 0);
        wxTEST_DIALOG(zkPress(week(), agdWoWin::ID_READ), ZkNoDialog().Optional());
        // Nor from "später".
        pick((int)c.rows.size() - 1, 3);
        if (c.rows.back() == late[0]) {
            wxTEST_DIALOG(zkPress(week(), agdWoWin::ID_READ), ZkNoDialog().Optional());
        }
        stop();
    }
}

// Whatever the slot length and the day's limits, every appointment of the week is in
// exactly one shown row of its day's column, and that row's slot holds its start.
TEST_F(CalWeek, EveryAppointmentOfTheWeekHasItsCell)
{
    const int minutes[] = {0, 419, 420, 754, 1005, 1200, 1260, 1320, 1439};
    std::vector<std::string> lines;
    for (int day = 6; day <= 12; ++day)
        for (int m : minutes) {
            const std::string d = wxString::Format("%02d.05.2024 %02d:%02d", day, m / 60, m % 60).ToStdString();
            lines.push_back(zkTeLine(d, d, "T" + d));
        }
    start(zkTeFile(lines));
    showWeek(8, wxDateTime::May, 2024);
    const struct { int from, to; } limits[] = {
        {7 * 60, 20 * 60}, {0, 1439}, {8 * 60 + 15, 8 * 60 + 15}, {20 * 60, 7 * 60}, {22 * 60, 1439}};
    for (int slot : {5, 10, 15, 20, 30, 45, 60, 90, 120, 240})
        for (const auto& l : limits) {
            SCOPED_TRACE(::testing::Message() << slot << " min, " << l.from << "-" << l.to);
            const wxDateTime anf(1, wxDateTime::Jan, 2012, l.from / 60, l.from % 60);
            const wxDateTime end(1, wxDateTime::Jan, 2012, l.to / 60, l.to % 60);
            const int last = grid()->setTRows(anf, end, slot);
            grid()->showData(wxDateTime(8, wxDateTime::May, 2024));
            int found = 0;
            for (int day = 6; day <= 12; ++day)
                for (int m : minutes) {
                    const wxString text = wxString::Format("%02d:%02d T%02d.05.2024 %02d:%02d",
                                                           m / 60, m % 60, day, m / 60, m % 60);
                    std::vector<int> at;
                    for (int r = 0; r < grid()->GetNumberRows(); ++r)
                        if (grid()->fullText(r, day - 6).Find(text) != wxNOT_FOUND)
                            at.push_back(r);
                    ASSERT_EQ(at.size(), 1u) << text;
                    const int r = at[0];
                    EXPECT_TRUE(grid()->IsRowShown(r)) << text;
                    // The cell shows it, or says how many more its tooltip lists.
                    EXPECT_FALSE(grid()->GetCellValue(r, day - 6).empty()) << text;
                    // Row 0 before the day start, a time row from its time for one slot,
                    // "später" (last + 1) after the last slot.
                    if (r == 0)
                        EXPECT_LT(m, l.from) << text;
                    else if (r <= last)
                        EXPECT_TRUE(m >= l.from + (r - 1) * slot && m < l.from + r * slot) << text;
                    else
                        EXPECT_EQ(r, last + 1) << text;
                    ++found;
                }
            EXPECT_EQ(found, 63);
            EXPECT_EQ(labels().back(), "sp\xc3\xa4ter");
        }
}

// A long subject or a full slot keeps its row a few lines high: the cell shows the
// beginning, its tooltip and "Termin" the whole.
TEST_F(CalWeek, LongTextsKeepTheirRowsLow)
{
    const std::string longSubject(10000, 'x');
    std::vector<std::string> lines = {zkTeLine("06.05.2024 07:30", "06.05.2024 08:00", longSubject)};
    for (int k = 0; k < 10; ++k) {
        const std::string d = wxString::Format("07.05.2024 09:%02d", k).ToStdString();
        lines.push_back(zkTeLine(d, d, "Termin " + std::to_string(k)));
    }
    settings = "of=07:00\nuntil=20:00\nwline=60\n";
    start(zkTeFile(lines));
    showWeek(6, wxDateTime::May, 2024);
    const int most = grid()->GetDefaultRowSize() * agdWoGrid::MAX_ROW_LINES;
    EXPECT_LE(grid()->GetRowSize(1), most);
    EXPECT_LE(grid()->GetRowSize(3), most);
    EXPECT_GT(grid()->GetRowSize(3), grid()->GetDefaultRowSize());
    EXPECT_EQ(grid()->GetCellValue(1, 0).length(), (size_t)agdWoGrid::LINE_CHARS);
    EXPECT_EQ(grid()->fullText(1, 0), "07:30 " + longSubject);
    const wxArrayString shown = wxSplit(grid()->GetCellValue(3, 1), '\n', '\0');
    ASSERT_EQ(shown.GetCount(), (size_t)agdWoGrid::CELL_ITEMS);
    EXPECT_EQ(shown[0], "09:00 Termin 0");
    EXPECT_EQ(shown.Last(), "+ 7 weitere");
    EXPECT_EQ(wxSplit(grid()->fullText(3, 1), '\n', '\0').GetCount(), 10u);

    // "Termin" opens the appointment with its whole subject.
    wxArrayString stored;
    for (const std::string& f : {std::string("06.05.2024 07:30"), std::string("06.05.2024 08:00"), longSubject})
        stored.Add(wxString::FromUTF8(f.c_str()));
    for (int i = 3; i < agdTFieldCount; ++i)
        stored.Add(wxString());
    pick(1, 0);
    wxTEST_DIALOG(zkPress(week(), agdWoWin::ID_READ), ZkFillSlot("", "", "").expectShown(stored).cancel());
}

// A day that ends before it starts is refused with a word, at "neu lesen" and at the
// navigation's "Speichern"; the grid and the stored settings stay.
TEST_F(CalWeek, DayEndBeforeDayStartIsRefused)
{
    settings = "of=07:00\nuntil=20:00\nwline=60\n";
    start(zkTeFile({zahn}));
    showWeek(6, wxDateTime::May, 2024);
    const Labels before = labels();
    const std::string store = env.readStore("ZKP");
    const wxString told = L"Tag Ende darf nicht vor Tag Anfang liegen!";

    wxTimePickerCtrl* end = week()->endCtl();
    end->SetTime(6, 0, 0);
    wxDateEvent changed(end, end->GetValue(), wxEVT_TIME_CHANGED);
    end->GetEventHandler()->ProcessEvent(changed);
    slotLength(30);
    wxTEST_DIALOG(zkPress(week(), agdWoWin::ID_SHOW), ZkExpectMessage(told, "Zeit"));
    EXPECT_EQ(labels(), before);
    EXPECT_EQ(env.readStore("ZKP"), store);

    page->left()->endCtl()->SetTime(6, 0, 0);
    wxTEST_DIALOG(zkPress(page->left(), agdLeft::ID_SAVE), ZkExpectMessage(told, "Zeit"));
    EXPECT_EQ(env.readStore("ZKP"), store);

    // Equal limits are a day of one row, and stored.
    page->left()->endCtl()->SetTime(7, 0, 0);
    zkPress(page->left(), agdLeft::ID_SAVE);
    EXPECT_NE(env.readStore("ZKP").find("until=07:00"), std::string::npos);
}

// "Zeile Minuten" with a text that is no number goes back to the length it showed before.
TEST_F(CalWeek, SlotLengthThatIsNoNumberKeepsTheOneBefore)
{
    settings = "of=07:00\nuntil=20:00\nwline=60\n";
    start(zkTeFile({zahn}));
    showWeek(6, wxDateTime::May, 2024);
    slotLength(30);
    week()->minutesCtl()->SetValue("abc");
    zkPress(week(), agdWoWin::ID_SHOW);
    EXPECT_EQ(week()->minutesCtl()->GetValue(), 30);
    EXPECT_EQ(labels(), concat(concat({"fr\xc3\xbch" "er"}, times(7 * 60, 27, 30)), {"sp\xc3\xa4ter"}));
    EXPECT_NE(env.readStore("ZKP").find("wline=30"), std::string::npos);
}

TEST_F(CalWeek, TerminOpensTheSlotOrItsFirstAppointment)
{
    const std::string bank9 = zkTeLine("06.05.2024 09:00", "06.05.2024 09:30", "Bank");
    settings = "of=07:00\nuntil=20:00\nwline=60\n";
    start(zkTeFile({zahn, post, bank9}));
    showWeek(6, wxDateTime::May, 2024);

    // The selected cell is highlighted; the one before returns to the grid's colour.
    pick(3, 2);
    pick(1, 0);
    EXPECT_EQ(grid()->GetCellBackgroundColour(1, 0), wxColour(255, 255, 238));
    EXPECT_EQ(grid()->GetCellBackgroundColour(3, 2), wxColour(221, 255, 255));

    // An empty slot: a new appointment with the slot's times.
    pick(3, 2);
    wxArrayString slot;
    slot.Add("08.05.2024 09:00");
    slot.Add("08.05.2024 10:00");
    for (int i = 2; i < agdTFieldCount; ++i)
        slot.Add(wxString());
    wxTEST_DIALOG(zkPress(week(), agdWoWin::ID_READ),
                  ZkFillSlot("", "", "Friseur").expectTitle("Termin eingeben").expectShown(slot));
    const std::string friseur = zkTeLine("08.05.2024 09:00", "08.05.2024 10:00", "Friseur");
    EXPECT_EQ(fileText(), zkTeFile({zahn, post, bank9, friseur}));
    EXPECT_EQ(grid()->GetCellValue(3, 2), "09:00 Friseur");

    // A filled slot: its first appointment, all fields; moved to 09:00, where the question
    // comes first and "Ja" replaces the appointment there.
    pick(1, 0);
    wxArrayString stored;
    for (const char* f : {"06.05.2024 07:30", "06.05.2024 08:00", "Zahnarzt", "Meier"})
        stored.Add(f);
    for (int i = 4; i < agdTFieldCount; ++i)
        stored.Add(wxString());
    wxString question;
    wxTEST_DIALOG(zkPress(week(), agdWoWin::ID_READ),
                  ZkFillSlot("06.05.2024 09:00", "06.05.2024 09:30", "")
                      .expectTitle(L"Termin \u00e4ndern")
                      .expectShown(stored),
                  ZkAnswerMessage("Termin", wxID_YES, &question));
    EXPECT_NE(question.Find("Bank"), wxNOT_FOUND) << question.utf8_str();
    EXPECT_EQ(fileText(),
              zkTeFile({post, friseur, zkTeLine("06.05.2024 09:00", "06.05.2024 09:30", "Zahnarzt", "Meier")}));
    EXPECT_EQ(grid()->GetCellValue(1, 0), "07:45 Post");
    EXPECT_EQ(grid()->GetCellValue(3, 0), "09:00 Zahnarzt");

    // "Abbruch" changes nothing.
    const std::string before = fileText();
    pick(3, 0);
    wxTEST_DIALOG(zkPress(week(), agdWoWin::ID_READ), ZkFillSlot("", "", "Anders").cancel());
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(grid()->GetCellValue(3, 0), "09:00 Zahnarzt");
}

TEST_F(CalWeek, NeuLesenRebuildsAndKeepsTheSlotLength)
{
    start(zkTeFile({zahn, post, danach}));
    showWeek(6, wxDateTime::May, 2024);
    ASSERT_EQ(week()->minutesCtl()->GetValue(), 60);
    ASSERT_EQ(labels().size(), 16u);

    // Nothing changed: only the cells are read again.
    zkWriteBytes(termine, zkTeFile({post, danach}));
    zkPress(week(), agdWoWin::ID_SHOW);
    EXPECT_EQ(cells(), Cells({{{1, 0}, "07:45 Post"}}));
    EXPECT_EQ(env.readStore("ZKP").find("wline"), std::string::npos);

    // A new slot length: rows rebuilt and the length kept, the day limits not.
    slotLength(30);
    wxTimePickerCtrl* anf = week()->startCtl();
    anf->SetTime(7, 30, 0);
    wxDateEvent changed(anf, anf->GetValue(), wxEVT_TIME_CHANGED);
    anf->GetEventHandler()->ProcessEvent(changed);
    zkPress(week(), agdWoWin::ID_SHOW);
    EXPECT_EQ(labels(), concat(concat({"fr\xc3\xbch" "er"}, times(7 * 60 + 30, 26, 30)), {"sp\xc3\xa4ter"}));
    EXPECT_EQ(cells(), Cells({{{1, 0}, "07:45 Post"}}));
    const std::string store = env.readStore("ZKP");
    EXPECT_NE(store.find("wline=30"), std::string::npos) << store;
    EXPECT_EQ(store.find("of="), std::string::npos) << store;

    // Another week: headings, cells and the week number follow the picker.
    week()->weekCtl()->SetValue(wxDateTime(15, wxDateTime::May, 2024));
    zkPress(week(), agdWoWin::ID_SHOW);
    EXPECT_EQ(grid()->GetColLabelValue(0), "Montag\n13.05.2024");
    EXPECT_EQ(week()->weekNumberCtl()->GetValue(), "20");
    EXPECT_EQ(cells(), Cells({{{0, 0}, "07:00 Danach"}}));
    week()->weekCtl()->SetValue(wxDateTime(22, wxDateTime::May, 2024));
    zkPress(week(), agdWoWin::ID_SHOW);
    EXPECT_TRUE(cells().empty());
}

TEST_F(CalWeek, FailedWriteIsReportedAndNotShown)
{
    settings = "of=07:00\nuntil=20:00\nwline=60\n";
    start(zkTeFile({zahn}));
    showWeek(6, wxDateTime::May, 2024);
    const std::string before = fileText();
    ASSERT_TRUE(wxFileName::Mkdir(termine + ".neu"));

    pick(3, 2);
    wxTEST_DIALOG(zkPress(week(), agdWoWin::ID_READ), ZkFillSlot("", "", "Friseur"),
                  ZkAnswerMessage("Fehler", wxID_OK));
    pick(1, 0);
    wxTEST_DIALOG(zkPress(week(), agdWoWin::ID_READ),
                  ZkFillSlot("06.05.2024 09:00", "06.05.2024 09:30", ""),
                  ZkAnswerMessage("Fehler", wxID_OK));
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(cells(), Cells({{{1, 0}, "07:30 Zahnarzt"}}));
}

} // namespace
