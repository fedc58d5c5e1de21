/*
 * Drives the address page through its form, list panel, menus and dialogs. The tests check how the
 * field table builds the form and the list, how saving hands out reference numbers, how the prefix
 * shapes them, and how copying, mailing and failed writes behave. Each AdrPage test starts from a
 * three-row address file whose highest number is 7. Modal dialogs are answered by small
 * wxExpectModalBase answerers passed to wxTEST_DIALOG, and each answerer must match the dialog the
 * pressed command opens. Tests that replace the mail launcher reset it to nullptr before their
 * assertions.
 */
#include "address/data/agd_exdata.h"
#include "address/ui/agd_mailto.h"
#include "address/ui/agd_scdia.h"
#include "address/ui/agd_typdia.h"
#include "app/agd_conf.h"
#include "app/agd_ids.h"
#include "support/zk_adr_page.h"

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/testing.h>

namespace {

// Field control ids are offsets from ID_AE_FIELD0 and match the field numbers in SetUp's rows: 1
// is the company, 5 the name, 11 the mail address and 17 the free note, the last field.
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
    // With fresh set, the new-number button is switched on before the dialog ends with rc. So OK
    // with fresh adds a row under the next free number, OK without it overwrites the taken row,
    // and cancel changes neither.
    int OnInvoked(agdSCDia* dlg) const override
    {
        if (fresh)
            dlg->newButton()->SetValue(true);
        return rc;
    }
};

class AdrPage : public ZkAdrPageTest
{
protected:
    void SetUp() override
    {
        // The rows are out of number order (3, 1, 7) and one has an empty mark. The list keeps
        // this file order, while the next free number comes from the highest number, 7, and not
        // from the last row.
        start(zkAdrFile({
            {"ARN0000000003", "M", {{1, "Alpha GmbH"}, {5, "Meier"}}},
            {"ARN0000000001", "", {{5, "Huber"}, {11, "huber@example.org"}}},
            {"ARN0000000007", "K", {{5, "Schulz"}, {17, "Notiz"}}},
        }));
    }
    // Asserts only that the save command was handled; a question dialog it opens must be answered
    // by the caller's wxTEST_DIALOG.
    void saveForm() { ASSERT_TRUE(zkPress(entry, ID_SAVETEXT)); }
};

TEST_F(AdrPage, FormAndListAreBuiltFromTheFieldTable)
{
    // Prefix and digits together fill 13 characters, so ARN is followed by ten zero-padded digits.
    EXPECT_EQ(value(ID_AE_FIELD0), "Kunde");
    EXPECT_EQ(value(ID_AE_MARK), "M");
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000008");   // highest stored number + 1
    EXPECT_TRUE(text(SONST)->IsMultiLine());
    EXPECT_FALSE(text(NAME)->IsMultiLine());
    EXPECT_EQ(text(MAIL)->GetSize().x, 390);
    // Field 17 is the last field, so no control exists at offset 18.
    EXPECT_EQ(text(ID_AE_FIELD0 + 18), nullptr);

    // Column 0 is the reference number, column 1 the mark, and fields 0 to 17 follow, so field n
    // sits in column n + 2; the name, field 5, is column 7.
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
    // Each row's item data is the numeric part of its reference, so ARN0000000003 gives 3.
    EXPECT_EQ(data(0), 3);
    EXPECT_EQ(cell(1, 7), "Huber");
    EXPECT_EQ(agdF->listPanel, panel);
    EXPECT_EQ(agdF->entryWin, entry);
}

TEST_F(AdrPage, ShowCopiesTheFirstSelectedRow)
{
    setValue(NAME, "unver\u00e4ndert");
    // With no row selected, ID_SHOW leaves the typed form and the shown free number as they are.
    ASSERT_TRUE(zkPress(panel, ID_SHOW));               // nothing selected
    EXPECT_EQ(value(NAME), L"unver\u00e4ndert");
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000008");

    // Rows 2 and 0 are selected, and row 0 is the one copied. Fields that row lacks, such as the
    // note, are cleared rather than kept from the form.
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
    // Saving under the free number 8 appends a row at the end of the list, raises maxrow to 9, and
    // 9 becomes the shown number.
    saveForm();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(cell(3, 0), "ARN0000000008");
    EXPECT_EQ(data(3), 8);
    EXPECT_EQ(cell(3, 1), "M");
    EXPECT_EQ(cell(3, 2), "Kunde");
    EXPECT_EQ(cell(3, 7), "Neu");
    EXPECT_EQ(agdF->file->maxrow, 9);
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000009");
    EXPECT_EQ(value(NAME), "Neu");   // the other fields stay for the next address

    saveForm();                      // the same form again is another address
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(cell(4, 0), "ARN0000000009");
    EXPECT_EQ(agdF->file->maxrow, 10);
    // The saves only mark the panel modified. Writing happens later, on ID_LV_SORT or stop, as
    // FailedSavesAreShown shows.
    EXPECT_TRUE(panel->isModified());
}

TEST_F(AdrPage, SavingATakenNumberAsks)
{
    // Only the new-row answer raises maxrow from 8 to 9. Overwriting replaces the name in row 0,
    // and cancelling keeps Meier.
    const struct {
        const char* what;
        int rc;
        bool fresh;
        int rows;          // rows afterwards
        const char* name;  // name in row 0 afterwards
        int maxrow;
    } cases[] = {
        {"overwrite", wxID_OK, false, 3, "Neumann", 8},
        {"new row", wxID_OK, true, 4, "Meier", 9},
        {"cancelled", wxID_CANCEL, true, 3, "Meier", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restarts from the fixture file because the previous case changed the rows and
        // maxrow; stop must come before SetUp.
        stop();
        SetUp();
        // Row 0 holds number 3, which is already stored, so saving it again opens the question
        // dialog.
        select({0});
        ASSERT_TRUE(zkPress(panel, ID_SHOW));
        setValue(NAME, "Neumann");
        wxTEST_DIALOG(saveForm(), AnswerTaken(c.rc, c.fresh));
        ASSERT_EQ(list->GetItemCount(), c.rows);
        EXPECT_EQ(cell(0, 0), "ARN0000000003");
        EXPECT_EQ(data(0), 3);
        EXPECT_EQ(cell(0, 7), c.name);
        if (c.rows == 4) {
            EXPECT_EQ(cell(3, 0), "ARN0000000008");
            EXPECT_EQ(data(3), 8);
            EXPECT_EQ(cell(3, 7), "Neumann");
        }
        EXPECT_EQ(agdF->file->maxrow, c.maxrow);
        EXPECT_EQ(value(ID_AE_REFNR), agdRefText(c.maxrow, "ARN"));
    }
}

TEST_F(AdrPage, WithoutDataDirectoryEntryNothingIsStored)
{
    // Dropping the data directory resets maxrow to 0. A save then adds no row, and the shown
    // number becomes 1.
    menu(ID_DELBASE);
    ASSERT_EQ(agdF->file->maxrow, 0);
    saveForm();
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(agdF->file->maxrow, 0);
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000001");
}

TEST_F(AdrPage, PrefixFollowsTyping)
{
    // maxrow is set directly so that the shown number follows each prefix change without a save.
    agdF->file->maxrow = 12;
    wxTextCtrl* vors = static_cast<wxTextCtrl*>(entry->FindWindow(ID_AE_VORS));
    EXPECT_EQ(vors->GetValue(), "ARN");
    // An emptied prefix box leaves the last non-empty prefix in the file state.
    vors->SetValue("");
    EXPECT_EQ(agdF->file->prefix, "ARN");
    vors->SetValue("K");
    // K plus 12 digits and KD plus 11 digits both keep the number at 13 characters.
    EXPECT_EQ(value(ID_AE_REFNR), "K000000000012");
    vors->SetValue("KD");
    EXPECT_EQ(value(ID_AE_REFNR), "KD00000000012");
    vors->SetValue("K");
    vors->SetValue("");
    EXPECT_EQ(agdF->file->prefix, "K");
    EXPECT_EQ(agdF->file->prefixLen, 1);

    // A prefix of 13 characters would leave no digit for the number.
    vors->SetValue("ABCDEFGHIJKL");
    vors->AppendText("M");
    // The box takes at most 12 characters, so the appended M is dropped and two digits, 12,
    // remain.
    EXPECT_EQ(vors->GetValue(), "ABCDEFGHIJKL");
    EXPECT_EQ(agdF->file->prefix, "ABCDEFGHIJKL");
    EXPECT_EQ(value(ID_AE_REFNR), "ABCDEFGHIJKL12");
}

TEST_F(AdrPage, TypeButtonSetsTheType)
{
    struct Pick : wxExpectModalBase<agdTypDia, Pick>
    {
        int rc;
        explicit Pick(int r) : rc(r) {}
        int OnInvoked(agdTypDia* dlg) const override
        {
            // Picks the second entry of the type choice; only an OK answer carries it into field
            // 0, where it reads Lieferant.
            dlg->typeChoice()->SetSelection(1);
            return rc;
        }
    };
    wxTEST_DIALOG(zkPress(form, ID_AE_TYP), Pick(wxID_CANCEL));
    EXPECT_EQ(value(ID_AE_FIELD0), "Kunde");
    wxTEST_DIALOG(zkPress(form, ID_AE_TYP), Pick(wxID_OK));
    EXPECT_EQ(value(ID_AE_FIELD0), "Lieferant");
}

// Returns "(zu)" when the clipboard cannot be opened, so a failed open shows up as a mismatch
// rather than as old text.
wxString clipboardText()
{
    wxTextDataObject data;
    if (!wxTheClipboard->Open())
        return "(zu)";
    wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    return data.GetText();
}

TEST_F(AdrPage, CopyPutsTheFormOnTheClipboard)
{
    // Row 1 is Huber, whose mail address ends the copied salutation text.
    select({1});
    ASSERT_TRUE(zkPress(panel, ID_SHOW));
    setValue(ID_AE_FIELD0 + 3, "Herr");
    setValue(ID_AE_FIELD0 + 4, "Hans");
    setValue(ID_AE_FIELD0 + 8, "12345");   // "PLZ", "Ort" stays empty
    menu(ID_COPYANS);
    // ID_COPYANS puts each line on its own CRLF and joins fields on one line with a tab; empty
    // fields still leave their tab or line break.
    EXPECT_EQ(clipboardText(), "Herr\r\nHans\tHuber\r\n\t\r\n12345\t\r\n\r\nhuber@example.org\r\n");

    menu(ID_COPYADR);
    const wxString full = clipboardText();
    EXPECT_TRUE(full.StartsWith("Ref.Nr.\tARN0000000001\r\nMarkierung\t\r\nTyp\t\r\n")) << full;
    // ID_COPYADR writes one "title TAB value CRLF" line for each of the 20 list columns, which
    // gives 20 line feeds and 20 tabs.
    EXPECT_EQ(full.Freq('\n'), 20u);
    EXPECT_EQ(full.Freq('\t'), 20u);
    EXPECT_TRUE(full.EndsWith("sonst\t\r\n"));
}

TEST_F(AdrPage, MailHandsOverOnlyARecipient)
{
    std::vector<wxString> handed;
    // The launcher records each URL and reports success, so no mail program starts.
    agdMailTo::setLauncher([&](const wxString& url) {
        handed.push_back(url);
        return true;
    });
    menu(ID_ECALL);   // empty field: nothing starts
    EXPECT_TRUE(handed.empty());
    setValue(MAIL, "huber@example.org");
    menu(ID_ECALL);
    // Query characters are percent-encoded, so the whole text stays inside the recipient and adds
    // no further mailto fields.
    setValue(MAIL, "a@b.de?attach=/home/x/.ssh/id_rsa&body=x");
    menu(ID_ECALL);
    // Reset before the assertions, so that a failing ASSERT cannot leave the recording launcher in
    // place for later tests.
    agdMailTo::setLauncher(nullptr);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0], "mailto:huber@example.org");
    EXPECT_EQ(handed[1], "mailto:a@b.de%3Fattach%3D%2Fhome%2Fx%2F.ssh%2Fid_rsa%26body%3Dx");
}

TEST(AdrMailTo, EncodesEverythingThatIsNotPartOfAnAddress)
{
    // Letters, digits, dot, plus, @ and comma pass through. Spaces, #, %, ?, =, /, &, colon and
    // line breaks are percent-encoded, and non-ASCII letters are encoded as their UTF-8 bytes (ü
    // becomes %C3%BC).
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

// Catches the text of a message box and answers it.
struct CatchMessage : wxExpectModalBase<wxMessageDialog, CatchMessage>
{
    wxString* shown;
    explicit CatchMessage(wxString* s) : shown(s) {}
    // The pointer must stay valid for the whole wxTEST_DIALOG call; the box is closed with OK.
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        *shown = dlg->GetMessage();
        return wxID_OK;
    }
};

TEST_F(AdrPage, FailedSavesAreShown)
{
    const std::string before = zkReadBytes(csvPath());
    saveForm();   // a change that the end of the program saves
    // The path lies in a directory that does not exist, so the next write fails. Sorting and
    // ending the program both try to write the modified list, and each reports the failure.
    agdF->file->path = env.at("fehlt/Adressen.csv");
    wxString shown;
    wxTEST_DIALOG(zkPress(panel, ID_LV_SORT), CatchMessage(&shown));
    EXPECT_TRUE(shown.StartsWith(L"Die Adressen wurden nicht gespeichert.")) << shown;

    shown.clear();
    wxTEST_DIALOG(stop(), CatchMessage(&shown));
    EXPECT_TRUE(shown.StartsWith(L"Die Adressen wurden nicht gespeichert.")) << shown;
    // The file on disk still has the bytes read before the save.
    EXPECT_EQ(zkReadBytes(csvPath()), before);
}

TEST_F(AdrPage, MailProgramThatDoesNotStartIsReported)
{
    // A launcher that returns false makes ID_ECALL show the error box.
    agdMailTo::setLauncher([](const wxString&) { return false; });
    setValue(MAIL, "huber@example.org");
    wxString shown;
    wxTEST_DIALOG(menu(ID_ECALL), CatchMessage(&shown));
    agdMailTo::setLauncher(nullptr);
    EXPECT_EQ(shown, L"Das E-Mail-Programm konnte nicht gestartet werden.");
}

} // namespace

namespace {

using AdrPageNoDir = ZkAdrPageTest;

TEST_F(AdrPageNoDir, AddressesWithoutDataDirectoryAreNotPassedOffAsSaved)
{
    // startPlain starts without a data directory, so the saved row has no file to go to, and both
    // sort and stop say why.
    startPlain();
    ASSERT_TRUE(agdF->file->path.empty());
    ASSERT_TRUE(zkPress(entry, ID_SAVETEXT));
    ASSERT_EQ(list->GetItemCount(), 1);
    const wxString told = L"Die Adressen wurden nicht gespeichert: es ist kein Datenverzeichnis gew\u00e4hlt.";
    wxString shown;
    wxTEST_DIALOG(zkPress(panel, ID_LV_SORT), CatchMessage(&shown));
    EXPECT_EQ(shown, told);
    shown.clear();
    wxTEST_DIALOG(stop(), CatchMessage(&shown));
    EXPECT_EQ(shown, told);
}

} // namespace
