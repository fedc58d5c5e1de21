#include "address/data/address_book.h"
#include "address/data/address_context.h"
#include "address/data/line_reader.h"
#include "address/ui/column_choice.h"
#include "address/ui/fill_column_dialog.h"
#include "base/rows_in_memory.h"
#include "base/settings.h"
#include "ui/window_ids.h"
#include "support/address_page_fixture.h"
#include "support/modal_answers.h"

#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <algorithm>

namespace {

// Rows: 0 mark "M" name "Müller"; 1 no mark "Hans Müller"; 2 mark "m" name "müller";
// 3 mark "MM", no name.
class AdrList : public ZkAdrPageTest
{
protected:
    void SetUp() override
    {
        start(zkAdrFile({
            {"ARN0000000004", "M", {{5, "M\xc3\xbcller"}}},
            {"ARN0000000002", "", {{5, "Hans M\xc3\xbcller"}}},
            {"ARN0000000009", "m", {{5, "m\xc3\xbcller"}}},
            {"ARN0000000001", "MM", {}},
        }));
    }
    std::vector<long> checked() const
    {
        std::vector<long> out;
        for (long r = 0; r < list->GetItemCount(); ++r)
            if (list->IsItemChecked(r))
                out.push_back(r);
        return out;
    }
};

using Rows = std::vector<long>;

TEST_F(AdrList, FindSelectsAndChecksWholeCellMatches)
{
    const struct {
        const wchar_t* pattern;
        short column;
        Rows hits;
    } cases[] = {
        {L"*", 1, {0, 2, 3}},             // any mark, an empty one never matches
        {L"M", 1, {0}},                   // case and whole cell
        {L"M*", 1, {0, 3}},
        {L"?", 1, {0, 2}},
        {L"m\u00fcller", 7, {2}},
        {L"*M\u00fcller*", 7, {0, 1}},
        {L"* ", 0, {0, 1, 2, 3}},         // the trailing blank goes, "*" stays
        {L"nichts", 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.pattern).utf8_str().data());
        list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        const long first = list->findSome(c.pattern, c.column);
        EXPECT_EQ(selected(), c.hits);
        EXPECT_EQ(checked(), c.hits);
        EXPECT_EQ(first, c.hits.empty() ? 0 : c.hits[0]);
    }
    EXPECT_TRUE(list->HasCheckBoxes());
    ASSERT_TRUE(zkPress(panel, ID_LV_MARK));
    EXPECT_FALSE(list->HasCheckBoxes());
}

TEST_F(AdrList, StarOnReferenceNumberDoesNothingAndHandSelectionStays)
{
    select({3});
    EXPECT_EQ(list->findSome("*", 0), 0);
    EXPECT_FALSE(list->HasCheckBoxes());
    EXPECT_EQ(selected(), Rows({3}));

    // The button takes pattern and column from the filter row: "*" on "Markierung".
    list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    select({1});
    ASSERT_TRUE(zkPress(panel, ID_LV_FIND));
    EXPECT_EQ(selected(), Rows({0, 1, 2, 3}));
    EXPECT_EQ(checked(), Rows({0, 2, 3}));
    EXPECT_TRUE(list->GetItemState(0, wxLIST_STATE_FOCUSED));
}

// The question of "löschen" for several rows: its text is kept, `answer` ends it.
struct ZkAskedDelete : wxExpectModalBase<wxMessageDialog, ZkAskedDelete>
{
    wxString* text;
    int answer;
    ZkAskedDelete(wxString* t, int a) : text(t), answer(a) {}
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        *text = dlg->GetMessage();
        EXPECT_TRUE(dlg->GetMessageDialogStyle() & wxNO_DEFAULT);
        return answer;
    }
};

// The fill dialog confirmed as it opens: column "Markierung", text "M".
struct AcceptDial : wxExpectModalBase<agdDial, AcceptDial>
{
    bool withReplace;
    explicit AcceptDial(bool r) : withReplace(r) {}
    int OnInvoked(agdDial* dlg) const override
    {
        EXPECT_EQ(dlg->replaceField() != nullptr, withReplace);
        return wxID_OK;
    }
};

// The list remembers the selection it set; the user's keys and clicks change the
// control's selection behind it, and "ersetze" and "löschen" must act on what is selected now.
TEST_F(AdrList, KeysThatMoveTheSelectionAreFollowed)
{
    wxWindow* rowsWindow = nullptr;   // the control's window of rows, below its header
    for (wxWindow* child : list->GetChildren())
        if (!rowsWindow || child->GetSize().y > rowsWindow->GetSize().y)
            rowsWindow = child;
    ASSERT_NE(rowsWindow, nullptr);
    auto key = [&](int code, bool shift) {
        wxKeyEvent ev(wxEVT_CHAR);   // the control moves on characters
        ev.m_keyCode = code;
        ev.m_shiftDown = shift;
        ev.SetEventObject(rowsWindow);
        rowsWindow->GetEventHandler()->ProcessEvent(ev);
    };
    EXPECT_EQ(list->findSome("M", 1), 0);
    ASSERT_EQ(selected(), Rows({0}));
    key(WXK_DOWN, false);   // the selection moves on: still one row
    ASSERT_EQ(selected(), Rows({1}));
    list->repSel("A", 1);
    EXPECT_EQ(cell(0, 1), "M");
    EXPECT_EQ(cell(1, 1), "A");
    key(WXK_DOWN, true);    // and widens to the next row
    ASSERT_EQ(selected(), Rows({1, 2}));
    list->repSel("B", 1);
    EXPECT_EQ(cell(0, 1), "M");
    EXPECT_EQ(cell(1, 1), "B");
    EXPECT_EQ(cell(2, 1), "B");
    EXPECT_EQ(cell(3, 1), "MM");
}

TEST_F(AdrList, FillPutsTheMarkIntoEmptyCellsOnly)
{
    wxTEST_DIALOG(zkPress(panel, ID_LV_FILL), AcceptDial(false));
    EXPECT_EQ(cell(0, 1), "M");
    EXPECT_EQ(cell(1, 1), "M");
    EXPECT_EQ(cell(2, 1), "m");
    EXPECT_EQ(cell(3, 1), "MM");
    EXPECT_TRUE(panel->isModified());
    // The count of cells it touched, where the user looks after a command.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              L"\u201eM\u201c in 1 leere Zelle der Spalte \u201eMarkierung\u201c geschrieben.");
    wxTEST_DIALOG(zkPress(panel, ID_LV_FILL), AcceptDial(false));   // nothing left to fill
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              L"\u201eM\u201c in 0 leere Zellen der Spalte \u201eMarkierung\u201c geschrieben.");

    list->fillList("Neu  ", 7);
    EXPECT_EQ(cell(3, 7), "Neu");
    EXPECT_EQ(cell(0, 7), L"M\u00fcller");
}

// The fill dialog for "ändern" with `search` and the replacement `rep`.
struct ReplaceDial : wxExpectModalBase<agdDial, ReplaceDial>
{
    wxString search, rep;
    ReplaceDial(const wxString& s, const wxString& r) : search(s), rep(r) {}
    int OnInvoked(agdDial* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), L" Text in Spalte \u00e4ndern");
        dlg->textField()->ChangeValue(search);
        dlg->replaceField()->ChangeValue(rep);
        return wxID_OK;
    }
};

// The question or notice "ändern" shows: its text is kept, `answer` ends it.
struct ReplaceQuestion : wxExpectModalBase<wxMessageDialog, ReplaceQuestion>
{
    wxString* text;
    int answer;
    ReplaceQuestion(wxString* t, int a) : text(t), answer(a) {}
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        *text = dlg->GetMessage();
        EXPECT_EQ(dlg->GetTitle(), L"\u00e4ndern");
        // A question that changes rows has "Nein" as its default answer.
        if (dlg->GetMessageDialogStyle() & wxYES_NO) {
            EXPECT_TRUE(dlg->GetMessageDialogStyle() & wxNO_DEFAULT);
        }
        return answer;
    }
};

TEST_F(AdrList, ReplaceSaysHowManyRowsChangeAndChangesNothingUnlessTold)
{
    // Row 3 ("MM") was clicked before, to look at it; it does not match "M".
    const struct {
        const char* what;
        const wchar_t* search;
        Rows clicked;
        int answer;
        const wchar_t* question;
        std::vector<wxString> marks;   // afterwards
    } cases[] = {
        {"matches and a clicked row, no", L"M", {3}, wxID_NO,
         L"2 Zeilen in der Spalte \u201eMarkierung\u201c auf \u201eX\u201c \u00e4ndern?\n"
         L"1 davon passt zu \u201eM\u201c, 1 war nur vorher ausgew\u00e4hlt.",
         {"M", "", "m", "MM"}},
        {"matches and a clicked row, yes", L"M", {3}, wxID_YES, nullptr, {"X", "", "m", "X"}},
        {"matches only", L"?", {}, wxID_YES,
         L"2 Zeilen in der Spalte \u201eMarkierung\u201c auf \u201eX\u201c \u00e4ndern?",
         {"X", "", "X", "MM"}},
        {"no match, a clicked row, no", L"nichts", {3}, wxID_NO,
         L"Keine Zeile passt zu \u201enichts\u201c in der Spalte \u201eMarkierung\u201c.\n"
         L"Trotzdem 1 Zeile auf \u201eX\u201c \u00e4ndern, die vorher ausgew\u00e4hlt war?",
         {"M", "", "m", "MM"}},
        {"no match, a clicked row, yes", L"nichts", {3}, wxID_YES, nullptr, {"M", "", "m", "X"}},
        {"no match, nothing selected", L"nichts", {}, wxID_OK,
         L"Keine Zeile passt zu \u201enichts\u201c in der Spalte \u201eMarkierung\u201c.\n"
         L"Es wurde nichts ge\u00e4ndert.",
         {"M", "", "m", "MM"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stop();
        SetUp();
        const std::string before = zkReadBytes(csvPath());
        for (long r : c.clicked)
            list->Select(r, true);
        wxString shown;
        wxTEST_DIALOG(zkPress(panel, ID_LV_REPLACE), ReplaceDial(c.search, "X"),
                      ReplaceQuestion(&shown, c.answer));
        if (c.question) {
            EXPECT_EQ(shown, c.question);
        }
        for (long r = 0; r < 4; ++r)
            EXPECT_EQ(cell(r, 1), c.marks[r]) << r;
        const bool changed = c.answer == wxID_YES;
        EXPECT_EQ(panel->isModified(), changed);
        EXPECT_EQ(panel->showsUnsaved(), changed);
        // What the user acts on next: the hits and the rows clicked before stay selected.
        if (changed || !c.clicked.empty()) {
            EXPECT_FALSE(selected().empty());
        }
        ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
        const std::string after = zkReadBytes(csvPath());
        if (!changed)
            EXPECT_EQ(after.find(";X;"), std::string::npos);
        else
            EXPECT_NE(after.find(";X;"), std::string::npos);
        EXPECT_FALSE(panel->showsUnsaved());
    }

    // The reference column changes its text, never the number behind it.
    select({0});
    list->repSel("X", 0);
    EXPECT_EQ(cell(0, 0), "X");
    EXPECT_EQ(data(0), 1);
}

TEST_F(AdrList, DeleteWithNothingSelectedChangesNothing)
{
    ASSERT_TRUE(zkPress(panel, ID_LV_DEL));
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_FALSE(panel->isModified());
}

// Six addresses in number order, every cell telling its row apart.
ZkAdr deletable(int k)
{
    const std::string n = std::to_string(k);
    return {"ARN000000000" + n, k % 2 ? "M" : "",
            {{0, "Kunde"}, {1, "Firma " + n}, {5, "Name " + n}, {6, "Stra\xc3\x9f" "e " + n},
             {17, "Notiz " + n}}};
}

class AdrDelete : public ZkAdrPageTest
{
protected:
    void SetUp() override
    {
        start(zkAdrFile({deletable(1), deletable(2), deletable(3), deletable(4), deletable(5),
                         deletable(6)}));
    }
};

TEST_F(AdrDelete, DeletingKeepsEveryOtherRowExactly)
{
    const struct {
        const char* what;
        std::vector<long> doomed;   // rows selected; the first one has the focus
        long focus;                 // focused row afterwards
    } cases[] = {
        {"first", {0}, 0},
        {"middle", {2}, 2},
        {"last", {5}, 4},
        {"scattered", {1, 3, 4}, 1},
        {"all", {0, 1, 2, 3, 4, 5}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stop();
        SetUp();
        const std::string before = zkReadBytes(csvPath());
        for (long r : c.doomed)
            list->Select(r, true);
        list->Focus(c.doomed[0]);
        if (c.doomed.size() > 1) {
            // Several rows: the number is named, and "Nein" (the default) keeps them.
            wxString shown;
            wxTEST_DIALOG(ASSERT_TRUE(zkPress(panel, ID_LV_DEL)), ZkAskedDelete(&shown, wxID_NO));
            EXPECT_EQ(shown, wxString::Format(L"%d ausgew\u00e4hlte Adressen l\u00f6schen?", (int)c.doomed.size()));
            ASSERT_EQ(list->GetItemCount(), 6);
            EXPECT_FALSE(panel->isModified());
            wxTEST_DIALOG(ASSERT_TRUE(zkPress(panel, ID_LV_DEL)), ZkAskedDelete(&shown, wxID_YES));
        } else {
            ASSERT_TRUE(zkPress(panel, ID_LV_DEL));   // one row: at once
        }

        std::vector<int> kept;
        for (int k = 1; k <= 6; ++k)
            if (std::find(c.doomed.begin(), c.doomed.end(), k - 1) == c.doomed.end())
                kept.push_back(k);
        ASSERT_EQ(list->GetItemCount(), (int)kept.size());
        std::string expected = zkAdrHeader();
        for (size_t r = 0; r < kept.size(); ++r) {
            const ZkAdr a = deletable(kept[r]);
            expected += zkAdrLine(a);
            EXPECT_EQ(data(r), kept[r]);
            EXPECT_EQ(cell(r, 0), a.ref);
            EXPECT_EQ(cell(r, 1), a.mark);
            for (int col = 2; col < 20; ++col) {
                const auto it = a.fields.find(col - 2);
                EXPECT_EQ(cell(r, col), wxString::FromUTF8(it == a.fields.end() ? "" : it->second))
                    << r << "/" << col;
            }
        }
        EXPECT_TRUE(selected().empty());
        EXPECT_EQ(list->GetFocusedItem(), c.focus);
        EXPECT_TRUE(panel->isModified());

        // What the user acts on next: "zeige" brings the first row that is left.
        if (!kept.empty()) {
            select({0});
            ASSERT_TRUE(zkPress(panel, ID_SHOW));
            EXPECT_EQ(value(ID_AE_REFNR), deletable(kept[0]).ref);
            EXPECT_EQ(value(ID_AE_FIELD0 + 5), "Name " + std::to_string(kept[0]));
        }
        ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
        EXPECT_EQ(zkReadBytes(csvPath()), expected);
        EXPECT_EQ(zkReadBytes(csvPath() + ".bak"), before);
    }
}

TEST_F(AdrDelete, DeletionIsSavedLikeAnyChange)
{
    const std::string without2 = zkAdrFile({deletable(1), deletable(3), deletable(4),
                                            deletable(5), deletable(6)});
    // Leaving the program.
    select({1});
    ASSERT_TRUE(zkPress(panel, ID_LV_DEL));
    stop();
    EXPECT_EQ(zkReadBytes(csvPath()), without2);

    // Forgetting the directory.
    SetUp();
    select({0});
    ASSERT_TRUE(zkPress(panel, ID_LV_DEL));
    menu(ID_DELBASE);
    EXPECT_EQ(zkReadBytes(csvPath()), zkAdrFile({deletable(2), deletable(3), deletable(4),
                                                 deletable(5), deletable(6)}));
    EXPECT_FALSE(panel->isModified());

    // Every address deleted: what is left is an empty address book.
    stop();
    SetUp();
    select({0, 1, 2, 3, 4, 5});
    wxTEST_DIALOG(ASSERT_TRUE(zkPress(panel, ID_LV_DEL)), wxExpectModal<wxMessageDialog>(wxID_YES));
    stop();
    EXPECT_EQ(zkReadBytes(csvPath()), zkAdrHeader());
    startPlain();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000001");
}

// The list takes the file's cells as UTF-8 bytes, a plain table as one string per cell:
// both must hold the same cells, numbers and next number, whatever the file holds.
TEST_F(AdrList, ListLoadsExactlyTheCellsOfAPlainTable)
{
    std::string text = "ARN0000000005;M;Kunde;\"Meier; Co\";;;Anna  ;\"Zitat\";\"\";\"\"\"\";\"a\"b;\r\n"
                       "\xc3\x84RN0000000042;\\~a\\sb\\qc\\nd;\\~x\\n ;\"\\~a\\sb\";  vorn;x \t;\r\n"
                       "ARN0000000003;B\xe4" "ckerei \x80;\xf0\x9f\x98\x80;\"offen;rest\r"
                       "M\xc3\xbcller12;\nM\xc3\xbcller123;\n;;Kunde;Firma;\n"
                       "ARN0000000009;;;;;;;;;;;;;;;;;;;;zu;viel;\n";
    unsigned seed = 4711;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const char pick[] = {';', ';', '"', '\\', '~', ' ', '\n', 'A', '0', '7', '\xc3', '\xa4', '\x80', '\t'};
        text += (seed >> 16) % 3 ? pick[(seed >> 8) % sizeof pick] : (char)(seed >> 16);
    }
    for (const std::string& first : {zkAdrHeader(), std::string("ARN0000000001;;x;\r\n")}) {
        agdRowsInMemory table(agdAddressColumns);
        agdLineReader forTable(first + text);
        const int lines = agdAD->file->loadRows(forTable, table);
        const int maxrow = agdAD->file->maxrow;
        agdLineReader forList(first + text);
        EXPECT_EQ(agdAD->file->loadRows(forList, *list), lines);
        EXPECT_EQ(agdAD->file->maxrow, maxrow);
        ASSERT_EQ(list->GetItemCount(), table.rowCount());
        ASSERT_GT(table.rowCount(), 100);
        for (long r = 0; r < table.rowCount(); ++r) {
            ASSERT_EQ(data(r), table.getRowData(r)) << r;
            for (int c = 0; c < agdAddressColumns; ++c)
                ASSERT_EQ(cell(r, c), table.getCell(r, c)) << r << "/" << c;
        }
    }
}

// "speichern" sorts: selection and focus go with their rows, whether few rows or most of
// them are selected (the list hands the control whichever of the two is fewer).
TEST_F(AdrDelete, SortingKeepsSelectionAndFocusWithTheirRows)
{
    const std::string shuffled = zkAdrFile({deletable(4), deletable(2), deletable(6), deletable(1),
                                            deletable(5), deletable(3)});
    const struct {
        const char* what;
        Rows chosen;   // rows as read; the first one has the focus (row 1 when none is chosen)
        Rows after;    // the same addresses after sorting
        long focus;    // the focused address's row after sorting
    } cases[] = {
        {"none", {}, {}, 1},
        {"one", {2}, {5}, 5},
        {"few", {0, 3}, {0, 3}, 3},
        {"most", {0, 1, 2, 4, 5}, {1, 2, 3, 4, 5}, 3},
        {"all", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zkWriteBytes(csvPath(), shuffled);   // the last case saved it sorted
        list->load();
        ASSERT_EQ(data(0), 4);
        list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        for (long r : c.chosen)
            list->Select(r, true);
        list->Focus(c.chosen.empty() ? 1 : c.chosen[0]);
        ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
        for (long r = 0; r < 6; ++r)
            ASSERT_EQ(data(r), r + 1);
        EXPECT_EQ(selected(), c.after);
        EXPECT_EQ(list->GetSelectedItemCount(), (int)c.after.size());
        EXPECT_EQ(list->GetFocusedItem(), c.focus);
    }
}

// "speichern" after "finde" on rows in number order (the file was saved sorted): the file
// holds the change, and the user goes on with the same rows, selection (the hits and what
// was selected by hand), check marks and focus. Nothing is handed to the control again: no
// row is deselected and selected anew, which at 300,000 rows costs more than the save.
TEST_F(AdrDelete, SavingRowsInOrderLeavesSelectionAndFocusAlone)
{
    list->Select(3, true);
    static_cast<wxTextCtrl*>(panel->FindWindow(ID_LV_FILTER))->ChangeValue("M");
    static_cast<agdColCmb*>(panel->FindWindow(ID_LV_COLUMN))->SetSelection(1);
    ASSERT_TRUE(zkPress(panel, ID_LV_FIND));
    ASSERT_EQ(selected(), Rows({0, 2, 3, 4}));
    list->Focus(5);
    list->setCell(2, 7, "Neu");
    list->book().markChanged();

    long handed = 0;
    auto count = [&](wxListEvent& e) {
        ++handed;
        e.Skip();
    };
    list->Bind(wxEVT_LIST_ITEM_SELECTED, count);
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, count);
    ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
    list->Unbind(wxEVT_LIST_ITEM_SELECTED, count);
    list->Unbind(wxEVT_LIST_ITEM_DESELECTED, count);

    ZkAdr changed = deletable(3);
    changed.fields[5] = "Neu";
    EXPECT_EQ(zkReadBytes(csvPath()),
              zkAdrFile({deletable(1), deletable(2), changed, deletable(4), deletable(5), deletable(6)}));
    EXPECT_FALSE(panel->isModified());
    for (long r = 0; r < 6; ++r)
        EXPECT_EQ(data(r), r + 1);
    EXPECT_EQ(cell(2, 7), "Neu");
    EXPECT_EQ(selected(), Rows({0, 2, 3, 4}));
    EXPECT_EQ(list->GetSelectedItemCount(), 4);
    for (long r = 0; r < 6; ++r)
        EXPECT_EQ(list->IsItemChecked(r), r % 2 == 0) << r;
    EXPECT_EQ(list->GetFocusedItem(), 5);
    EXPECT_EQ(handed, 0);
}

TEST_F(AdrList, SaveSortsByNumberAndWritesTheFile)
{
    list->lstUpdate("kurz\tX\t", -1, false);   // no number: gets the next one
    list->lstUpdate("ARN0000000000\t\t", -1, false);
    EXPECT_EQ(data(4), 10);
    EXPECT_EQ(data(5), 10);
    EXPECT_EQ(cell(5, 0), "ARN0000000010");
    EXPECT_EQ(list->lstUpdate("ARN0000000003\tK\tFirma\t", -1, true), 20);
    EXPECT_EQ(data(6), 10);

    // Rows read from the file whose reference is not 13 characters long carry 0.
    list->setCell(4, 0, "kurz");
    list->setRowData(4, 0);
    ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
    const long order[] = {0, 1, 2, 4, 9, 10, 10};
    for (long r = 0; r < 7; ++r)
        EXPECT_EQ(data(r), order[r]) << r;
    const std::string file = zkReadBytes(csvPath());
    EXPECT_NE(file.find("\r\nkurz;X;"), std::string::npos);
    EXPECT_LT(file.find("ARN0000000001;MM;"), file.find("ARN0000000002;;"));
}

TEST_F(AdrList, ChangedListIsSavedAtExit)
{
    const std::string before = zkReadBytes(csvPath());
    ASSERT_TRUE(zkPress(panel, ID_LV_DEL));   // nothing selected: nothing to save
    stop();
    EXPECT_EQ(zkReadBytes(csvPath()), before);

    SetUp();
    ASSERT_EQ(list->GetItemCount(), 4);
    wxTEST_DIALOG(zkPress(panel, ID_LV_FILL), AcceptDial(false));
    stop();
    const std::string after = zkReadBytes(csvPath());
    EXPECT_NE(after.find("ARN0000000002;M;"), std::string::npos);
    EXPECT_LT(after.find("ARN0000000001;"), after.find("ARN0000000002;"));

    // "ändern" is a change as well.
    SetUp();
    wxTEST_DIALOG(zkPress(panel, ID_LV_REPLACE), AcceptDial(true), wxExpectModal<wxMessageDialog>(wxID_YES));
    stop();
    const std::string replaced = zkReadBytes(csvPath());
    EXPECT_NE(replaced.find("ARN0000000002;;"), std::string::npos);
    EXPECT_NE(replaced.find("ARN0000000004;;"), std::string::npos);
    EXPECT_NE(replaced.find("ARN0000000009;m;"), std::string::npos);
}

// What an import or a restore does without the list's buttons: the list shows the new and
// overwritten rows at once, the window says they are unsaved, and "speichern" writes them.
TEST_F(AdrList, BookChangedWithoutThePanelIsShownAndSaved)
{
    agdAddressBook* book = agdAD->book;
    ASSERT_EQ(book, &list->book());
    list->Select(3, true);
    agdAddressRecord added;
    added.cells[7] = "Neu";
    ASSERT_TRUE(book->add(added).done());
    agdAddressRecord changed = book->recordAt(book->findRow(2));
    changed.cells[1] = "Z";
    ASSERT_TRUE(book->overwrite(2, changed).done());
    book->markChanged();

    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(cell(4, 0), "ARN0000000010");
    EXPECT_EQ(cell(4, 7), "Neu");
    EXPECT_EQ(cell(1, 1), "Z");
    EXPECT_EQ(selected(), (std::vector<long>{3}));   // the user's selection stays
    EXPECT_TRUE(panel->isModified());
    EXPECT_TRUE(panel->showsUnsaved());

    ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
    EXPECT_EQ(zkReadBytes(csvPath()), zkAdrFile({
                                          {"ARN0000000001", "MM", {}},
                                          {"ARN0000000002", "Z", {{5, "Hans M\xc3\xbcller"}}},
                                          {"ARN0000000004", "M", {{5, "M\xc3\xbcller"}}},
                                          {"ARN0000000009", "m", {{5, "m\xc3\xbcller"}}},
                                          {"ARN0000000010", "", {{5, "Neu"}}},
                                      }));
    EXPECT_FALSE(panel->isModified());
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(panel->showsUnsaved());
}

TEST_F(AdrList, LeavingTheDataDirectorySavesPendingChanges)
{
    wxTEST_DIALOG(zkPress(panel, ID_LV_FILL), AcceptDial(false));
    EXPECT_TRUE(panel->showsUnsaved());
    menu(ID_DELBASE);
    EXPECT_NE(zkReadBytes(csvPath()).find("ARN0000000002;M;"), std::string::npos);
    EXPECT_FALSE(panel->isModified());   // nothing left to warn about at the end
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(panel->showsUnsaved());
}

TEST_F(AdrList, NewDirectoryCarriesTheAddressBookOver)
{
    const std::string book = zkReadBytes(csvPath());
    menu(ID_DELBASE);

    // A new directory without an address book gets a copy of the previous one.
    const wxString fresh = env.at("neu");
    wxTEST_DIALOG(menu(ID_NEWBASE), ZkExpectDir(fresh));
    const wxString freshCsv = fresh + "/Adressen/Adressen.csv";
    EXPECT_EQ(zkReadBytes(freshCsv), book);
    EXPECT_EQ(zkReadBytes(csvPath()), book);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(agdAD->file->maxrow, 10);
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000010");
    wxString stored;
    agdF->conf->agdReadPath(stored);
    EXPECT_EQ(stored, freshCsv);

    // A directory with its own address book keeps it, and so does the previous one.
    menu(ID_DELBASE);
    const wxString other = env.at("andere");
    wxFileName::Mkdir(other + "/Adressen", 0777, wxPATH_MKDIR_FULL);
    const std::string own = zkAdrFile({{"ARN0000000020", "", {{5, "Eigen"}}}});
    zkWriteBytes(other + "/Adressen/Adressen.csv", own);
    wxTEST_DIALOG(menu(ID_NEWBASE), ZkExpectDir(other));
    EXPECT_EQ(zkReadBytes(other + "/Adressen/Adressen.csv"), own);
    EXPECT_EQ(zkReadBytes(freshCsv), book);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(cell(0, 7), "Eigen");
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000021");
    agdF->conf->agdReadPath(stored);
    EXPECT_EQ(stored, other + "/Adressen/Adressen.csv");
}

TEST_F(AdrList, CellsGiveBackWhatWasPutIn)
{
    std::wstring odd = L"x";
    odd += (wchar_t)0xD800;   // a lone surrogate half from a damaged file
    odd += (wchar_t)0;
    odd += L"\u00df\u20ac";
    if (sizeof(wchar_t) == 4) {
        odd += (wchar_t)0x1F600;
        odd += (wchar_t)0x7FFFFFFF;
    }
    const wxString texts[] = {"", "a", wxString(odd), wxString(std::wstring(100000, L'\u00e4'))};
    const int row = list->appendRow();
    for (int col : {19, 0, 7, 1}) {
        for (const wxString& t : texts) {
            list->setCell(row, col, t);
            EXPECT_EQ(list->getCell(row, col), t) << col;
        }
        list->setCell(row, col, texts[2]);
    }
    EXPECT_EQ(list->getCell(row, 19), texts[2]);
    EXPECT_EQ(list->getCell(row, 2), "");
    EXPECT_EQ(list->getCell(row, 7), texts[2]);
}

TEST_F(AdrList, CarryOverThatCannotBeWrittenIsReported)
{
    menu(ID_DELBASE);
    const wxString blocked = env.at("blockiert");
    wxFileName::Mkdir(blocked, 0777, wxPATH_MKDIR_FULL);
    zkWriteBytes(blocked + "/Adressen", "kein Verzeichnis");   // "Adressen" cannot be made
    wxString shown;
    wxTEST_DIALOG(menu(ID_NEWBASE), ZkExpectDir(blocked), ZkCatchMessage(&shown));
    EXPECT_TRUE(shown.StartsWith(L"Die Adressen aus \"" + csvPath() + "\"")) << shown;
    EXPECT_EQ(list->GetItemCount(), 4);   // the list keeps the addresses
    EXPECT_EQ(zkReadBytes(blocked + "/Adressen"), "kein Verzeichnis");
}

} // namespace

// Changing a column in every row, again and again, leaves the old cells behind as waste
// many times over; the list gathers what its rows still use (the edits here are large
// enough to make it do so several times) and no cell changes on the way.
TEST_F(AdrList, RowsKeepTheirCellsWhileChangedTextsAreGathered)
{
    list->deleteAllRows();
    const long n = 3000;
    for (long i = 0; i < n; ++i) {
        const long row = list->appendRow();
        list->setRowData(row, i + 1);
        list->setCell(row, 0, wxString::Format("ARN%010ld", i + 1));
        list->setCell(row, 5, wxString::Format(L"M\u00fcller %ld", i));
    }
    for (int round = 0; round < 6; ++round) {
        const wxString note(wxUniChar(L'a' + round), 2000);
        for (long i = 0; i < n; ++i)
            list->setCell(i, 17, note);
        for (long i = 0; i < n; i += 97) {
            ASSERT_EQ(list->getCell(i, 17), note) << round;
            ASSERT_EQ(list->getCell(i, 5), wxString::Format(L"M\u00fcller %ld", i));
            ASSERT_EQ(list->getCell(i, 0), wxString::Format("ARN%010ld", i + 1));
        }
    }
}
