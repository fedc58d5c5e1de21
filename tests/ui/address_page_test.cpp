/*
 * Drives the address page through its test base: each test starts the page on a generated address
 * file, presses buttons and menu entries, and checks form fields, list rows, the file on disk and
 * the dialogs that appear. Modal dialogs are answered by wxTEST_DIALOG expectations, such as
 * AnswerTaken for the question shown when a reference number is already taken, which can steer a
 * save to overwrite, to a new row or to cancel. The file on disk changes on ID_LV_SORT, so tests
 * read it back only after that press. Mail goes through a replaceable launcher, and each test that
 * sets one resets it to nullptr.
 */
#include "address/data/address_exchange.h"
#include "address/ui/mail_launcher.h"
#include "address/ui/address_windows.h"
#include "address/ui/overwrite_dialog.h"
#include "address/ui/type_dialog.h"
#include "base/settings.h"
#include "ui/window_ids.h"
#include "support/address_page_fixture.h"
#include "support/dialog_answers.h"
#include "support/file_dialog_answers.h"
#include "support/xml_parser.h"

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

namespace {

// A field's id is ID_AE_FIELD0 plus its index in the field table, and its list column is that
// index plus 2: field 5 (NAME) is column 7 and field 1 (FIRMA) is column 3.
const int FIRMA = ID_AE_FIELD0 + 1;
const int NAME = ID_AE_FIELD0 + 5;
const int MAIL = ID_AE_FIELD0 + 11;
const int SONST = ID_AE_FIELD0 + 17;

// Answers "Adresse einfügen": `rc` ends it, `fresh` picks "   neu anlegen".
struct AnswerTaken : wxExpectModalBase<agdSCDia, AnswerTaken>
{
    int rc;
    bool fresh;
    AnswerTaken(int r, bool f) : rc(r), fresh(f) {}
    // Ticks one of the two radio buttons, then closes the dialog with rc; with wxID_CANCEL the
    // ticked choice has no effect, as the cancelled case further down shows.
    int OnInvoked(agdSCDia* dlg) const override
    {
        (fresh ? dlg->newButton() : dlg->overButton())->SetValue(true);
        return rc;
    }
};

class AdrPage : public ZkAdrPageTest
{
protected:
    void SetUp() override
    {
        // Three addresses numbered 3, 1 and 7, out of order and with gaps, so the next free number
        // is 8, one above the highest, not one above the count.
        start(zkAdrFile({
            {"ARN0000000003", "M", {{1, "Alpha GmbH"}, {5, "Meier"}}},
            {"ARN0000000001", "", {{5, "Huber"}, {11, "huber@example.org"}}},
            {"ARN0000000007", "K", {{5, "Schulz"}, {17, "Notiz"}}},
        }));
    }
    // ASSERT_TRUE inside this void helper returns only from the helper on failure; the calling
    // test goes on.
    void saveForm() { ASSERT_TRUE(zkPress(entry, ID_SAVETEXT)); }
};

TEST_F(AdrPage, FormAndListAreBuiltFromTheFieldTable)
{
    EXPECT_EQ(value(ID_AE_FIELD0), "Kunde");
    EXPECT_EQ(value(ID_AE_MARK), "M");
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000008");   // highest stored number + 1
    EXPECT_TRUE(text(SONST)->IsMultiLine());
    EXPECT_FALSE(text(NAME)->IsMultiLine());
    EXPECT_EQ(text(MAIL)->GetSize().x, 390);
    EXPECT_EQ(text(ID_AE_FIELD0 + 18), nullptr);

    // 20 columns: reference number, mark, and one column for each of the 18 fields 0 to 17 (field
    // 18 has no control).
    ASSERT_EQ(list->GetColumnCount(), 20);
    wxListItem col;
    col.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
    const struct { int col; const wchar_t* title; int width; } cols[] = {
        {1, L"M.", 25}, {2, L"Typ", 90}, {5, L"Anrede", 80},
        {8, L"Stra\u00dfe", 100}, {10, L"PLZ", 60}, {19, L"sonst", 100},
    };
    for (const auto& c : cols) {
        list->GetColumn(c.col, col);
        EXPECT_EQ(col.GetText(), wxString(c.title));
        EXPECT_EQ(col.GetWidth(), c.width) << c.col;
    }
    list->GetColumn(0, col);
    EXPECT_EQ(col.GetText(), "Ref.Nr.");
    EXPECT_GE(col.GetWidth(), 90);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(cell(0, 0), "ARN0000000003");
    // The row's item data is the numeric part of its reference text, 3 for ARN0000000003.
    EXPECT_EQ(data(0), 3);
    EXPECT_EQ(cell(1, 7), "Huber");
    EXPECT_EQ(agdAW->listPanel, panel);
    EXPECT_EQ(agdAW->entryWin, entry);
}

TEST_F(AdrPage, ShowCopiesTheFirstSelectedRow)
{
    setValue(NAME, "unver\u00e4ndert");
    ASSERT_TRUE(zkPress(panel, ID_SHOW));               // nothing selected
    EXPECT_EQ(value(NAME), L"unver\u00e4ndert");
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000008");

    // Rows 2 and 0 are selected, but row 0 is the first in list order, so its address is shown;
    // fields that row lacks, such as SONST, come out empty.
    select({2, 0});
    ASSERT_TRUE(zkPress(panel, ID_SHOW));
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000003");
    EXPECT_EQ(value(ID_AE_MARK), "M");
    EXPECT_EQ(value(FIRMA), "Alpha GmbH");
    EXPECT_EQ(value(NAME), "Meier");
    EXPECT_EQ(value(SONST), "");
}

TEST_F(AdrPage, SavingANewNumberAddsARowAndShowsTheNext)
{
    setValue(NAME, "Neu");
    saveForm();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(cell(3, 0), "ARN0000000008");
    EXPECT_EQ(data(3), 8);
    EXPECT_EQ(cell(3, 1), "M");
    EXPECT_EQ(cell(3, 2), "Kunde");
    EXPECT_EQ(cell(3, 7), "Neu");
    // Worked numbers: maxrow starts at 8; storing number 8 appends row 3 and raises maxrow to 9,
    // so the form offers ARN0000000009 next.
    EXPECT_EQ(agdAD->file->maxrow, 9);
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000009");
    EXPECT_EQ(value(NAME), "Neu");   // the other fields stay for the next address

    saveForm();                      // the same form again is another address
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(cell(4, 0), "ARN0000000009");
    EXPECT_EQ(agdAD->file->maxrow, 10);
    EXPECT_TRUE(panel->isModified());
}

TEST_F(AdrPage, SavingATakenNumberAsks)
{
    const struct {
        const char* what;
        int rc;
        bool fresh;
        int rows;          // rows afterwards
        const char* name;  // name in row 0 afterwards
        int maxrow;
        const char* ref;   // the form's "Ref.Nr." afterwards
    } cases[] = {
        // The form still shows the address it stored or did not store: its number stays,
        // so that another "speichern" asks again.
        {"overwrite", wxID_OK, false, 3, "Neumann", 8, "ARN0000000003"},
        {"new row", wxID_OK, true, 4, "Meier", 9, "ARN0000000009"},
        {"cancelled", wxID_CANCEL, true, 3, "Meier", 8, "ARN0000000003"},
    };
    // Each case restarts from the three stored addresses, so rows and maxrow left by one case do
    // not carry into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stop();
        SetUp();
        select({0});
        ASSERT_TRUE(zkPress(panel, ID_SHOW));
        setValue(NAME, "Neumann");
        wxTEST_DIALOG(saveForm(), AnswerTaken(c.rc, c.fresh));
        ASSERT_EQ(list->GetItemCount(), c.rows);
        EXPECT_EQ(cell(0, 0), "ARN0000000003");
        EXPECT_EQ(data(0), 3);
        EXPECT_EQ(cell(0, 7), c.name);
        // Only the new-row case appends: row 3 gets 8, the next free number, while row 0 keeps
        // Meier under number 3.
        if (c.rows == 4) {
            EXPECT_EQ(cell(3, 0), "ARN0000000008");
            EXPECT_EQ(data(3), 8);
            EXPECT_EQ(cell(3, 7), "Neumann");
        }
        EXPECT_EQ(agdAD->file->maxrow, c.maxrow);
        EXPECT_EQ(value(ID_AE_REFNR), c.ref);
    }
}

TEST_F(AdrPage, AfterAbbruchSavingAgainAsksAgainAndStoresNoCopy)
{
    select({0});
    ASSERT_TRUE(zkPress(panel, ID_SHOW));
    setValue(NAME, "Neumann");
    // Two cancels in a row: each leaves the list, maxrow and the shown number as they were.
    for (int round = 0; round < 2; ++round) {
        wxTEST_DIALOG(saveForm(), AnswerTaken(wxID_CANCEL, false));
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000003");
    }
    EXPECT_EQ(agdAD->file->maxrow, 8);
    EXPECT_FALSE(panel->showsUnsaved());   // nothing changed
    // Ok as it comes (Enter): the question's default keeps the shown address.
    wxTEST_DIALOG(saveForm(), ZkAnswer<agdSCDia>());
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(cell(0, 7), "Meier");
    EXPECT_EQ(cell(3, 0), "ARN0000000008");
    EXPECT_EQ(cell(3, 7), "Neumann");
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000009");
    // After the sort the file holds both rows with the same firm and mark but different names, so
    // the copy at 8 took every other field from the shown address 3.
    ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
    const std::string file = zkReadBytes(csvPath());
    // Each stored row starts after a CRLF, and its fields follow in column order, separated by
    // semicolons.
    EXPECT_NE(file.find("\r\nARN0000000003;M;;Alpha GmbH;;;;Meier;"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\nARN0000000008;M;;Alpha GmbH;;;;Neumann;"), std::string::npos) << file;
}

TEST_F(AdrPage, StatusBarTellsWhileTheListDiffersFromTheFile)
{
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    const wxString before = bar->GetStatusText(0);
    // The unsaved mark lives in the status bar's second field; a bar with one field counts as
    // showing no mark.
    auto mark = [&] { return bar->GetFieldsCount() > 1 ? bar->GetStatusText(1) : wxString(); };
    const wxString unsaved = L"Adressen ge\u00e4ndert \u2014 noch nicht gespeichert";
    EXPECT_EQ(mark(), "");

    setValue(NAME, "Neu");
    saveForm();
    EXPECT_EQ(mark(), unsaved);
    EXPECT_EQ(bar->GetStatusText(0), before);   // the frame's own messages keep their place
    ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
    EXPECT_EQ(mark(), "");
    EXPECT_NE(zkReadBytes(csvPath()).find(";Neu;"), std::string::npos);

    // Deleting is a change; loading the file again shows it as it is.
    select({0});
    ASSERT_TRUE(zkPress(panel, ID_LV_DEL));
    EXPECT_EQ(mark(), unsaved);
    // Load rereads the file, so the deleted row comes back: four rows, the three stored plus Neu
    // written by the sort.
    panel->Load();
    EXPECT_EQ(mark(), "");
    EXPECT_EQ(list->GetItemCount(), 4);
}

TEST_F(AdrPage, WithoutDataDirectoryEntryNothingIsStored)
{
    // ID_DELBASE drops the data directory entry: maxrow is 0, a save adds no row, and the form
    // offers number 1.
    menu(ID_DELBASE);
    ASSERT_EQ(agdAD->file->maxrow, 0);
    saveForm();
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(agdAD->file->maxrow, 0);
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000001");
}

TEST_F(AdrPage, PrefixFollowsTyping)
{
    agdAD->file->maxrow = 12;
    wxTextCtrl* vors = static_cast<wxTextCtrl*>(entry->FindWindow(ID_AE_VORS));
    EXPECT_EQ(vors->GetValue(), "ARN");
    // Clearing the field leaves the stored prefix at its last non-empty value.
    vors->SetValue("");
    EXPECT_EQ(agdAD->file->prefix, "ARN");
    vors->SetValue("K");
    // With maxrow 12 the reference is filled to 13 characters: K, ten zeros, 12; with KD, one zero
    // fewer.
    EXPECT_EQ(value(ID_AE_REFNR), "K000000000012");
    vors->SetValue("KD");
    EXPECT_EQ(value(ID_AE_REFNR), "KD00000000012");
    vors->SetValue("K");
    vors->SetValue("");
    EXPECT_EQ(agdAD->file->prefix, "K");
    EXPECT_EQ(agdAD->file->prefixLen, 1);

    // The prefix leaves room for the two digits of 12: eleven characters at most.
    vors->SetValue("ABCDEFGHIJK");
    EXPECT_EQ(value(ID_AE_REFNR), "ABCDEFGHIJK12");
    // A twelfth character is taken back once pending events run, with the caret at the end; the
    // stored prefix never holds the longer text.
    vors->AppendText("L");
    EXPECT_EQ(agdAD->file->prefix, "ABCDEFGHIJK");
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(vors->GetValue(), "ABCDEFGHIJK");
    EXPECT_EQ(vors->GetInsertionPoint(), 11);
    EXPECT_EQ(agdAD->file->prefixLen, 11);
    EXPECT_EQ(value(ID_AE_REFNR), "ABCDEFGHIJK12");
    vors->SetValue("ABCDEFGHIJKL");
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(vors->GetValue(), "ABCDEFGHIJK");
    EXPECT_EQ(agdAD->file->prefix, "ABCDEFGHIJK");

    // A prefix that no longer leaves room may still become shorter, a character at a time.
    agdAD->file->maxrow = 100;
    vors->SetValue("ABCDEFGHIJ");
    EXPECT_EQ(agdAD->file->prefix, "ABCDEFGHIJ");
    // Ten characters plus 100 again make 13, so this shorter prefix is taken.
    EXPECT_EQ(value(ID_AE_REFNR), "ABCDEFGHIJ100");
}

// The numbers 1 to `count` after "ARN", each with its name.
std::string numberedAddresses(int count)
{
    // Header, then one line per number with only field 5 set, so row k-1 holds "Name k".
    std::string text = zkAdrHeader();
    for (int k = 1; k <= count; ++k)
        text += zkAdrLine({agdRefText(k, "ARN").ToStdString(), "",
                           {{5, "Name " + std::to_string(k)}}});
    return text;
}

using AdrRefNumber = ZkAdrPageTest;

TEST_F(AdrRefNumber, NumberThatNoLongerFitsIsNotHandedOut)
{
    start(numberedAddresses(11));
    wxTextCtrl* vors = static_cast<wxTextCtrl*>(entry->FindWindow(ID_AE_VORS));
    // maxrow 99 and an eleven-character prefix give exactly 13 characters; the save raises maxrow
    // to 100, which needs 14.
    agdAD->file->maxrow = 99;
    vors->SetValue("KDABCDEFGHI");   // eleven characters leave room for 99
    setValue(ID_AE_FIELD0 + 5, "Neu");
    ASSERT_TRUE(zkPress(entry, ID_SAVETEXT));
    ASSERT_EQ(list->GetItemCount(), 12);
    EXPECT_EQ(cell(11, 0), "KDABCDEFGHI99");
    EXPECT_EQ(data(11), 99);
    EXPECT_EQ(value(ID_AE_REFNR), "KDABCDEFGHI100");   // shown, but it does not fit

    // Read back, that text would be number 10: nothing is stored, nothing replaced,
    // and the user is told why. (Should "Adresse einfügen" ask instead, its answer
    // "überschreiben" shows in the rows.)
    const std::string before = zkReadBytes(csvPath());
    wxString shown;
    // Optional lets the check pass whether or not the taken-number question comes before the
    // message.
    wxTEST_DIALOG(ASSERT_TRUE(zkPress(entry, ID_SAVETEXT)),
                  AnswerTaken(wxID_OK, false).Optional(), ZkCatchMessage(&shown));
    EXPECT_EQ(shown, L"Die Referenznummer 100 passt mit der Vorsilbe \"KDABCDEFGHI\" nicht in 13 "
                     L"Zeichen und wird nicht vergeben.\nBitte eine Vorsilbe von h\u00f6chstens 10 "
                     L"Zeichen eingeben.\nDie Adresse wurde nicht gespeichert.");
    EXPECT_EQ(list->GetItemCount(), 12);
    EXPECT_EQ(cell(9, 7), "Name 10");
    EXPECT_EQ(agdAD->file->maxrow, 100);
    EXPECT_EQ(value(ID_AE_REFNR), "KDABCDEFGHI100");
    EXPECT_EQ(value(ID_AE_FIELD0 + 5), "Neu");   // the form keeps what was typed

    // "neu anlegen" for a number that is taken hands out the same number: refused too.
    select({2});
    ASSERT_TRUE(zkPress(panel, ID_SHOW));
    shown.clear();
    wxTEST_DIALOG(ASSERT_TRUE(zkPress(entry, ID_SAVETEXT)), AnswerTaken(wxID_OK, true),
                  ZkCatchMessage(&shown));
    EXPECT_TRUE(shown.StartsWith(L"Die Referenznummer 100 passt")) << shown;
    EXPECT_EQ(list->GetItemCount(), 12);
    EXPECT_EQ(agdAD->file->maxrow, 100);

    // One character less, and the number is handed out.
    vors->Remove(10, 11);
    EXPECT_EQ(value(ID_AE_REFNR), "KDABCDEFGH100");
    ASSERT_TRUE(zkPress(entry, ID_SAVETEXT));
    ASSERT_EQ(list->GetItemCount(), 13);
    EXPECT_EQ(cell(12, 0), "KDABCDEFGH100");
    EXPECT_EQ(data(12), 100);
    // The form still held row 2's fields, so the new row at 100 carries "Name 3", and row 9 stays
    // "Name 10".
    EXPECT_EQ(cell(12, 7), "Name 3");
    EXPECT_EQ(cell(9, 7), "Name 10");
    EXPECT_EQ(value(ID_AE_REFNR), "KDABCDEFGH101");
    ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
    const std::string file = zkReadBytes(csvPath());
    EXPECT_NE(file.find("\r\nARN0000000010;;;;;;;Name 10;"), std::string::npos);
    EXPECT_NE(file.find("\r\nKDABCDEFGH100;;;;;;;Name 3;"), std::string::npos);
    // The sort keeps the previous file in .bak, which still equals the text read before the
    // refused saves, since those stored nothing.
    EXPECT_EQ(zkReadBytes(csvPath() + ".bak"), before);
}

TEST_F(AdrRefNumber, LongReferenceTextIsNotReadAsAnotherNumber)
{
    // A stored prefix of twelve characters leaves no room for 10, the next number.
    start(numberedAddresses(9), "prefix=KDABCDEFGHIJ\n");
    // Nine addresses give maxrow 10; with a twelve-character prefix, 10 would need 14 characters.
    ASSERT_EQ(agdAD->file->maxrow, 10);
    const struct {
        const char* what;
        const wchar_t* ref;     // the form's "Ref.Nr.", empty: as the form shows it
        const wchar_t* told;
    } cases[] = {
        {"next number shown", L"", L"Die Referenznummer 10 passt mit der Vorsilbe \"KDABCDEFGHIJ\" "
                                   L"nicht in 13 Zeichen und wird nicht vergeben.\nBitte eine "
                                   L"Vorsilbe von h\u00f6chstens 11 Zeichen eingeben."},
        {"typed", L"ARN00000000003", L"Die Referenznummer \"ARN00000000003\" hat mehr als 13 "
                                     L"Zeichen und w\u00fcrde als eine andere Nummer gelesen.\n"
                                     L"Bitte die Referenznummer berichtigen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty ref keeps the number the form offers; otherwise a 14-character reference is
        // typed in.
        if (*c.ref)
            setValue(ID_AE_REFNR, c.ref);
        else
            EXPECT_EQ(value(ID_AE_REFNR), "KDABCDEFGHIJ10");
        setValue(ID_AE_FIELD0 + 5, "Ersatz");
        wxString shown;
        wxTEST_DIALOG(ASSERT_TRUE(zkPress(entry, ID_SAVETEXT)),
                      AnswerTaken(wxID_OK, false).Optional(), ZkCatchMessage(&shown));
        EXPECT_EQ(shown, wxString(c.told) + L"\nDie Adresse wurde nicht gespeichert.");
        // Both refusals leave all nine rows and maxrow 10 as loaded.
        EXPECT_EQ(list->GetItemCount(), 9);
        EXPECT_EQ(cell(0, 7), "Name 1");
        EXPECT_EQ(cell(2, 7), "Name 3");
        EXPECT_EQ(agdAD->file->maxrow, 10);
    }
}

TEST_F(AdrPage, TypeButtonSetsTheType)
{
    struct Pick : wxExpectModalBase<agdTypDia, Pick>
    {
        int rc;
        explicit Pick(int r) : rc(r) {}
        int OnInvoked(agdTypDia* dlg) const override
        {
            // Picks the second entry; only wxID_OK applies it, turning "Kunde" into "Lieferant".
            dlg->typeChoice()->SetSelection(1);
            return rc;
        }
    };
    wxTEST_DIALOG(zkPress(form, ID_AE_TYP), Pick(wxID_CANCEL));
    EXPECT_EQ(value(ID_AE_FIELD0), "Kunde");
    wxTEST_DIALOG(zkPress(form, ID_AE_TYP), Pick(wxID_OK));
    EXPECT_EQ(value(ID_AE_FIELD0), "Lieferant");
}

wxString clipboardText()
{
    wxTextDataObject data;
    // Returns "(zu)" when the clipboard cannot be opened, so a failed open shows as a mismatch
    // instead of empty text.
    if (!wxTheClipboard->Open())
        return "(zu)";
    wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    return data.GetText();
}

TEST_F(AdrPage, CopyPutsTheFormOnTheClipboard)
{
    select({1});
    ASSERT_TRUE(zkPress(panel, ID_SHOW));
    setValue(ID_AE_FIELD0 + 3, "Herr");
    setValue(ID_AE_FIELD0 + 4, "Hans");
    setValue(ID_AE_FIELD0 + 8, "12345");   // "PLZ", "Ort" stays empty
    menu(ID_COPYANS);
    // The address block uses CRLF line ends and a tab between parts on one line; empty parts keep
    // their separators, as with "12345\t".
    EXPECT_EQ(clipboardText(), "Herr\r\nHans\tHuber\r\n\t\r\n12345\t\r\n\r\nhuber@example.org\r\n");

    menu(ID_COPYADR);
    const wxString full = clipboardText();
    EXPECT_TRUE(full.StartsWith("Ref.Nr.\tARN0000000001\r\nMarkierung\t\r\nTyp\t\r\n")) << full;
    // 20 lines, each a label and its value joined by one tab: reference, mark and the 18 fields.
    EXPECT_EQ(full.Freq('\n'), 20u);
    EXPECT_EQ(full.Freq('\t'), 20u);
    EXPECT_TRUE(full.EndsWith("sonst\t\r\n"));
}

TEST_F(AdrPage, XmlExportWritesTheFormAsItStands)
{
    select({0});
    ASSERT_TRUE(zkPress(panel, ID_SHOW));
    setValue(FIRMA, L"M\u00fcller & S\u00f6hne");     // typed, never stored
    setValue(ID_AE_FIELD0 + 4, L"Ren\u00e9e \u0001O'Neil");
    setValue(SONST, L"Zeile 1\nZeile 2 <b>");
    const wxString path = env.at(L"Adresse \u00e4.xml");
    zkWriteBytes(path, "alter Inhalt");
    wxString offered, title;
    // The file is there already: replacing it takes a "Ja".
    wxTEST_DIALOG(menu(ID_XMLFILE), ZkExpectFile(path, &offered, &title),
                  wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_EQ(offered, "xyz.xml");
    EXPECT_EQ(title, "Adresse nach XML");
    const std::string bytes = zkReadBytes(path);
    EXPECT_EQ(bytes.compare(0, 5, "<?xml"), 0);   // no byte-order mark
    EXPECT_NE(bytes.find("<Firma>M&#252;ller &amp; S&#246;hne</Firma>\n"), std::string::npos);
    EXPECT_NE(bytes.find("<Vorname>Ren\xc3\xa9" "e O&apos;Neil</Vorname>\n"), std::string::npos);
    // Line breaks inside values are written as plain LF, never CR.
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    ASSERT_EQ(zkXmlProblems(path), "");
    EXPECT_EQ(zkXmlText(path, "Ref.Nr."), "ARN0000000003");
    EXPECT_EQ(zkXmlText(path, "Firma"), "M\xc3\xbcller & S\xc3\xb6hne");
    EXPECT_EQ(zkXmlText(path, "Name"), "Meier");
    EXPECT_EQ(zkXmlText(path, "sonst"), "Zeile 1\nZeile 2 <b>");
    // Unlike the address file, an XML export leaves no .bak beside it.
    EXPECT_FALSE(wxFileName::FileExists(path + ".bak"));
    EXPECT_EQ(cell(0, 3), "Alpha GmbH");   // the list is not touched

    // Cancelled: nothing is written. Without a data directory it works all the same.
    const std::string before = zkReadBytes(path);
    setValue(FIRMA, "Anders");
    wxTEST_DIALOG(menu(ID_XMLFILE), ZkExpectFile(wxString()));
    EXPECT_EQ(zkReadBytes(path), before);
    menu(ID_DELBASE);
    wxTEST_DIALOG(menu(ID_XMLFILE), ZkExpectFile(path), wxExpectModal<wxMessageDialog>(wxID_YES));
    ASSERT_EQ(zkXmlProblems(path), "");
    EXPECT_EQ(zkXmlText(path, "Firma"), "Anders");
}

TEST_F(AdrPage, XmlFileThatCannotBeWrittenIsReportedAndLeftAlone)
{
    const wxString path = env.at("adresse.xml");
    zkWriteBytes(path, "vorher");
    // Where the new content would go first stands a directory: the write cannot start.
    wxFileName::Mkdir(path + ".neu", 0700);
    wxString shown;
    // After "Ja" to replacing it, the failure is shown as a message and the old file content
    // stays.
    wxTEST_DIALOG(menu(ID_XMLFILE), ZkExpectFile(path), wxExpectModal<wxMessageDialog>(wxID_YES),
                  ZkCatchMessage(&shown));
    EXPECT_TRUE(shown.StartsWith(L"Die Adresse wurde nicht als XML gespeichert.\n")) << shown;
    EXPECT_EQ(zkReadBytes(path), "vorher");
}

TEST_F(AdrPage, MailHandsOverOnlyARecipient)
{
    std::vector<wxString> handed;
    // Records each URL instead of starting a program and reports a successful start.
    agdMailTo::setLauncher([&](const wxString& url) {
        handed.push_back(url);
        return true;
    });
    menu(ID_ECALL);   // empty field: nothing starts
    EXPECT_TRUE(handed.empty());
    setValue(MAIL, "huber@example.org");
    menu(ID_ECALL);
    // ?, =, / and & are percent-encoded, so the whole text stays in the recipient part and no
    // query part reaches the mail program.
    setValue(MAIL, "a@b.de?attach=/home/x/.ssh/id_rsa&body=x");
    menu(ID_ECALL);
    agdMailTo::setLauncher(nullptr);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0], "mailto:huber@example.org");
    EXPECT_EQ(handed[1], "mailto:a@b.de%3Fattach%3D%2Fhome%2Fx%2F.ssh%2Fid_rsa%26body%3Dx");
}

TEST(AdrMailTo, EncodesEverythingThatIsNotPartOfAnAddress)
{
    // Letters, digits, dot, plus, @ and comma pass unchanged; spaces, #, %, colons, CR and LF are
    // percent-encoded, and non-ASCII characters as their UTF-8 bytes.
    const struct { const wchar_t* in; const char* out; } cases[] = {
        {L"first.last+tag@example.org", "mailto:first.last+tag@example.org"},
        {L"a@b.de, c@d.de", "mailto:a@b.de,%20c@d.de"},
        {L" x@y.de ", "mailto:%20x@y.de%20"},
        {L"a@b.de#frag%41", "mailto:a@b.de%23frag%2541"},
        {L"m\u00fcller@b\u00fcro.de", "mailto:m%C3%BCller@b%C3%BCro.de"},
        {L"a@b.de\r\nBcc: c@d.de", "mailto:a@b.de%0D%0ABcc%3A%20c@d.de"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(agdMailTo::url(c.in), c.out);
}

TEST_F(AdrPage, FailedSavesAreShown)
{
    const std::string before = zkReadBytes(csvPath());
    saveForm();   // a change that the end of the program saves
    // A path inside a missing directory makes every write fail; both the sort and stop report it,
    // and the real file keeps its bytes.
    agdAD->file->path = env.at("fehlt/Adressen.csv");
    wxString shown;
    wxTEST_DIALOG(zkPress(panel, ID_LV_SORT), ZkCatchMessage(&shown));
    EXPECT_TRUE(shown.StartsWith(L"Die Adressen wurden nicht gespeichert.")) << shown;

    shown.clear();
    wxTEST_DIALOG(stop(), ZkCatchMessage(&shown));
    EXPECT_TRUE(shown.StartsWith(L"Die Adressen wurden nicht gespeichert.")) << shown;
    EXPECT_EQ(zkReadBytes(csvPath()), before);
}

// "Telefon" (and "Fax", "Mobil") show a long number whole: the table's 120 pixels are the
// least, not the width.
TEST_F(AdrPage, TelephoneFieldsShowALongNumberWhole)
{
    // Fields 12 to 14 must be at least as wide as the table says and wide enough for the long test
    // number.
    for (int field : {12, 13, 14}) {
        SCOPED_TRACE(stLiob[field].label);
        wxTextCtrl* t = text(ID_AE_FIELD0 + field);
        EXPECT_GE(t->GetSize().x, stLiob[field].width);
        EXPECT_GE(t->GetClientSize().x, t->GetTextExtent(agdLongPhoneNumber).x);
        // The whole field lies inside the form: the form scrolls only up and down.
        EXPECT_LE(t->GetPosition().x + t->GetSize().x, form->GetVirtualSize().x);
    }
    setValue(ID_AE_FIELD0 + 12, agdLongPhoneNumber);
    saveForm();
    // Field 12 is list column 14, and the stored row keeps the whole number.
    EXPECT_EQ(cell(3, 2 + 12), agdLongPhoneNumber);
}

TEST_F(AdrPage, MailProgramThatDoesNotStartIsReported)
{
    agdMailTo::setLauncher([](const wxString&) { return false; });
    setValue(MAIL, "huber@example.org");
    wxString shown;
    wxTEST_DIALOG(menu(ID_ECALL), ZkCatchMessage(&shown));
    agdMailTo::setLauncher(nullptr);
    EXPECT_EQ(shown, L"Das E-Mail-Programm konnte nicht gestartet werden.");
}

} // namespace

namespace {

using AdrPageNoDir = ZkAdrPageTest;

TEST_F(AdrPageNoDir, AddressesWithoutDataDirectoryAreNotPassedOffAsSaved)
{
    // Starts without a data directory, so the file path stays empty.
    startPlain();
    ASSERT_TRUE(agdAD->file->path.empty());
    ASSERT_TRUE(zkPress(entry, ID_SAVETEXT));
    // The save still adds a list row, so there is a change that the sort and stop must both report
    // as not stored, with the same text.
    ASSERT_EQ(list->GetItemCount(), 1);
    const wxString told = L"Die Adressen wurden nicht gespeichert: es ist kein Datenverzeichnis gew\u00e4hlt.";
    wxString shown;
    wxTEST_DIALOG(zkPress(panel, ID_LV_SORT), ZkCatchMessage(&shown));
    EXPECT_EQ(shown, told);
    shown.clear();
    wxTEST_DIALOG(stop(), ZkCatchMessage(&shown));
    EXPECT_EQ(shown, told);
}

} // namespace
