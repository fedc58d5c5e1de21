/*
 * Tests the address import dialog on the address page fixture. Each test writes an export file and
 * opens the dialog in one of two ways: through the import menu, with a file-dialog answer and a
 * DriveImport answerer, or directly on a local map array. It then works the separator buttons, the
 * ">" and delete buttons and both lists. Afterwards it checks the list rows, reference numbers,
 * map entries and the saved file. Every test starts from two addresses numbered 3 and 7 with the
 * counter at 8, so imported rows are numbered from 8 on.
 */
#include "address/data/address_import.h"
#include "address/ui/import_dialog.h"
#include "address/ui/import_source_list.h"
#include "address/ui/import_target_list.h"
#include "address/ui/overwrite_dialog.h"
#include "ui/window_ids.h"
#include "support/address_page_fixture.h"
#include "support/contact_exports.h"
#include "support/file_dialog_answers.h"

#include <wx/radiobut.h>

#include <functional>
#include <vector>

namespace {

// Answers the import dialog by working its controls (its own handlers run, it is not
// shown) and ending it with what `act` returns.
struct DriveImport : wxExpectModalBase<agdImp, DriveImport>
{
    // Decides the dialog's return code after it has worked the controls; that value becomes the
    // modal result the menu handler acts on.
    std::function<int(agdImp*)> act;
    explicit DriveImport(std::function<int(agdImp*)> a) : act(std::move(a)) {}
    int OnInvoked(agdImp* dlg) const override { return act(dlg); }
};

// Copies every string of the list box in order, so whole lists compare with one EXPECT_EQ; an
// empty list gives an empty vector.
std::vector<wxString> items(const wxListBox* list)
{
    std::vector<wxString> out;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        out.push_back(list->GetString(i));
    return out;
}

// Chooses the separator, then reads the header.
void readHeader(agdImp* dlg, bool english)
{
    (english ? dlg->englishButton() : dlg->germanButton())->SetValue(true);
    // An ASSERT in a void helper only leaves this helper, so the calling test goes on after a
    // failed press.
    ASSERT_TRUE(zkPress(dlg, ID_IMP_HEAD));
}

// Joins source item b to target item c with ">".
void join(agdImp* dlg, int b, int c)
{
    // Both selections are set before the press, because ">" does nothing unless both lists have
    // one.
    dlg->sourceList()->SetSelection(b);
    dlg->targetList()->SetSelection(c);
    ASSERT_TRUE(zkPress(dlg, ID_IMP_INSERT));
}

// Positions in the target list; a list row shows target i in column i + 1, since column 0 holds
// the reference number.
const int VORNAME = 5, NAME = 6, ORT = 10, SONST = 18;   // target items

class AdrImportDlg : public ZkAdrPageTest
{
protected:
    void SetUp() override
    {
        // The next number handed out is 8, which the first imported row takes.
        start(zkAdrFile({
            {"ARN0000000003", "M", {{5, "Meier"}}},
            {"ARN0000000007", "", {{5, "Schulz"}}},
        }));
    }
    wxString exportFile(const std::string& bytes)
    {
        // Every call overwrites the same export.csv, so tests that loop reuse one path.
        const wxString path = env.at("export.csv");
        zkWriteBytes(path, bytes);
        return path;
    }
    void import(const wxString& path, std::function<int(agdImp*)> act)
    {
        // The menu opens the file dialog first, answered with path, then the import dialog,
        // answered by act, in the order wxTEST_DIALOG expects.
        wxTEST_DIALOG(menu(ID_IMPORT), ZkExpectFile(path), DriveImport(std::move(act)));
    }
};

TEST_F(AdrImportDlg, OutlookExportComesInThroughTheMenu)
{
    // The export's field numbers are used minus one as list positions; after each ">" the source
    // selection stands on the number itself, one item further.
    const ZkContactExport e = zkOutlookEnglishExport();
    import(exportFile(e.bytes), [&](agdImp* dlg) {
        EXPECT_EQ(dlg->GetTitle(), "Import");
        EXPECT_EQ(dlg->GetBackgroundColour(), wxColour(0, 255, 255));
        EXPECT_TRUE(dlg->germanButton()->GetValue());
        EXPECT_EQ(dlg->sourceList()->GetCount(), 0u);
        // The target list opens with item 3 selected.
        EXPECT_EQ(dlg->targetList()->GetSelection(), 3);   // "Abteilung"
        readHeader(dlg, true);
        const std::vector<wxString> header = items(dlg->sourceList());
        // The English header splits at commas into 13 fields.
        EXPECT_EQ(header.size(), 13u);
        EXPECT_EQ(header[0], "Title");       // read as CSV: without its quotes
        EXPECT_EQ(header[12], "Notes");
        EXPECT_EQ(dlg->sourceList()->GetSelection(), 0);

        // ">" twice: consecutive sources to consecutive targets.
        join(dlg, e.firstName - 1, VORNAME);
        // ">" moves both selections one item down, so the next press joins the next pair: VORNAME
        // 5 becomes 6, which is NAME, and only the source has to be chosen.
        EXPECT_EQ(dlg->sourceList()->GetSelection(), e.firstName);
        EXPECT_EQ(dlg->targetList()->GetSelection(), VORNAME + 1);
        dlg->sourceList()->SetSelection(e.lastName - 1);
        EXPECT_TRUE(zkPress(dlg, ID_IMP_INSERT));
        join(dlg, e.city - 1, ORT);
        join(dlg, e.note - 1, SONST);
        // A joined target shows "target|source header".
        EXPECT_EQ(dlg->targetList()->GetString(VORNAME), "Vorname|First Name");
        EXPECT_EQ(dlg->targetList()->GetString(NAME), "Name|Last Name");
        EXPECT_EQ(dlg->targetList()->GetString(SONST), "sonst|Notes");
        // SONST is item 18, the last one, so the target selection stays there.
        EXPECT_EQ(dlg->targetList()->GetSelection(), SONST);   // no item after the last
        return wxID_OK;
    });
    // The two rows already there plus the two imported lines.
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_TRUE(panel->isModified());
    // The first imported row takes number 8 and the second 9, which leaves the counter at 10.
    EXPECT_EQ(cell(2, 0), "ARN0000000008");
    EXPECT_EQ(data(2), 8);
    EXPECT_EQ(cell(2, VORNAME + 1), L"J\u00fcrgen");
    EXPECT_EQ(cell(2, NAME + 1), "Meier");
    EXPECT_EQ(cell(2, ORT + 1), "Bonn");
    // The quoted multi-line note keeps its line break and the euro sign.
    EXPECT_EQ(cell(2, SONST + 1), L"Kunde seit 2019\nPreis: 80 \u20ac");
    EXPECT_EQ(cell(3, 0), "ARN0000000009");
    EXPECT_EQ(cell(3, NAME + 1), "Lang");
    EXPECT_EQ(agdAD->file->maxrow, 10);

    // The form still shows the number it showed before, which an imported row has now
    // taken: storing asks.
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000008");
    // Answers the overwrite question with "new": the form's entry is stored under the fresh number
    // 10, and row 2 keeps "Meier".
    struct Overwrite : wxExpectModalBase<agdSCDia, Overwrite>
    {
        int OnInvoked(agdSCDia* dlg) const override
        {
            dlg->newButton()->SetValue(true);
            return wxID_OK;
        }
    };
    setValue(ID_AE_FIELD0 + 5, "Neu");
    wxTEST_DIALOG(ASSERT_TRUE(zkPress(entry, ID_SAVETEXT)), Overwrite());
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(cell(2, NAME + 1), "Meier");
    EXPECT_EQ(cell(4, 0), "ARN0000000010");
    EXPECT_EQ(cell(4, NAME + 1), "Neu");

    // Saved, the note keeps its line break.
    ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
    stop();
    // An empty string starts on the file as saved rather than on newly written bytes.
    start(std::string());
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(cell(2, SONST + 1), L"Kunde seit 2019\nPreis: 80 \u20ac");
    EXPECT_EQ(cell(3, 0), "ARN0000000009");
}

TEST_F(AdrImportDlg, HeaderFollowsTheSeparatorChosenWhenItWasRead)
{
    // German reads ";" and English ","; a semicolon header read as English stays one field, a
    // trailing separator adds no empty field, a quoted line break becomes a space, and a
    // one-character first line gives no fields.
    const struct {
        const char* what;
        std::string bytes;
        bool english;
        std::vector<wxString> items;
    } cases[] = {
        {"semicolons, deutsch", "Name;Vorname;Ort\r\n", false, {"Name", "Vorname", "Ort"}},
        {"semicolons, englisch", "Name;Vorname;Ort\r\n", true, {"Name;Vorname;Ort"}},
        {"a quoted comma", "\"Meier, Hans\",Bonn\r\n", true, {"Meier, Hans", "Bonn"}},
        {"a trailing separator", "First Name,Last Name,\r\n", true, {"First Name", "Last Name"}},
        {"a name with a line break", "\"Stra\xc3\x9f" "e\r\nPrivat\",Ort\r\n", true,
         {L"Stra\u00dfe Privat", "Ort"}},
        {"one character", "x\r\nlange Zeile, die nie Kopf ist\r\n", false, {}},
    };
    // Left uninitialised because the dialog's constructor fills it, as the next test checks.
    short map[agdImportMapSize];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog per case, built on the stack and never shown.
        agdImp dlg(panel, map, exportFile(c.bytes));
        readHeader(&dlg, c.english);
        EXPECT_EQ(items(dlg.sourceList()), c.items);
        EXPECT_EQ(dlg.isEnglish(), c.english);
        // Reading again replaces the list rather than appending to it.
        readHeader(&dlg, c.english);   // read again: each field once
        EXPECT_EQ(items(dlg.sourceList()), c.items);
        // Switching afterwards changes the separator only once the header is read again.
        (c.english ? dlg.germanButton() : dlg.englishButton())->SetValue(true);
        // isEnglish reports the separator used at the last read, not the button now set.
        EXPECT_EQ(dlg.isEnglish(), c.english);
    }
}

TEST_F(AdrImportDlg, TargetAssignedTwiceKeepsTheLastAndClears)
{
    short map[agdImportMapSize];
    // The constructor writes its defaults into map before anything is read.
    agdImp dlg(panel, map, exportFile("Stadt;Ort;PLZ\r\n"));
    // Entry i starts at (i + 2) * 100: 200 for item 0 and 1200 for ORT 10, while entry 19 starts
    // at 0.
    EXPECT_EQ(map[0], 200);
    EXPECT_EQ(map[ORT], (ORT + 2) * 100);
    EXPECT_EQ(map[19], 0);
    readHeader(&dlg, false);
    join(&dlg, 0, ORT);
    // Source item 0 is stored as 1.
    EXPECT_EQ(agdMapSource(map[ORT]), 1);
    // A second join to the same target replaces the first: the text shows only "Ort", and the
    // source becomes 2.
    join(&dlg, 1, ORT);
    EXPECT_EQ(dlg.targetList()->GetString(ORT), "Ort|Ort");
    EXPECT_EQ(agdMapSource(map[ORT]), 2);
    // Dividing by 100 still gives the target part, 12.
    EXPECT_EQ(map[ORT] / 100, ORT + 2);
    dlg.targetList()->SetSelection(ORT);
    // Delete brings back the plain label and the default 1200.
    ASSERT_TRUE(zkPress(&dlg, ID_IMP_DELETE));
    EXPECT_EQ(dlg.targetList()->GetString(ORT), "Ort");
    EXPECT_EQ(map[ORT], (ORT + 2) * 100);
    ASSERT_TRUE(zkPress(&dlg, ID_IMP_DELETE));   // nothing to clear: stays
    EXPECT_EQ(map[ORT], (ORT + 2) * 100);

    // Without a selection on both sides ">" does nothing.
    dlg.sourceList()->SetSelection(wxNOT_FOUND);
    // Firma keeps its label and its default (2 + 2) * 100 = 400.
    dlg.targetList()->SetSelection(2);
    ASSERT_TRUE(zkPress(&dlg, ID_IMP_INSERT));
    EXPECT_EQ(dlg.targetList()->GetString(2), "Firma");
    EXPECT_EQ(map[2], 400);

    // A new dialog starts the map afresh.
    join(&dlg, 2, 9);
    // A second dialog on the same array resets the entry joined just before to (9 + 2) * 100 =
    // 1100.
    agdImp again(panel, map, exportFile("Stadt;Ort;PLZ\r\n"));
    EXPECT_EQ(map[9], 1100);
}

TEST_F(AdrImportDlg, OkWithoutHeaderCancelAndRefusal)
{
    // A header plus 260 lines, which would take numbers 8 to 267.
    std::string bytes = "Kopf\r\n";
    for (int i = 0; i < 260; ++i)
        bytes += "Zeile " + std::to_string(i) + "\r\n";
    const wxString path = exportFile(bytes);

    // With no file chosen, the import dialog never opens.
    wxTEST_DIALOG(menu(ID_IMPORT), ZkExpectFile(wxString()));   // no file chosen
    import(path, [](agdImp*) { return wxID_CANCEL; });
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_FALSE(panel->isModified());
    EXPECT_EQ(agdAD->file->maxrow, 8);

    // Numbers up to 267 do not fit after eleven characters: nothing comes in, and the user
    // is told why.
    wxTextCtrl* vors = static_cast<wxTextCtrl*>(entry->FindWindow(ID_AE_VORS));
    vors->SetValue("ABCDEFGHIJK");
    wxString shown;
    // The refusal arrives as a message after the import dialog has ended with OK.
    wxTEST_DIALOG(menu(ID_IMPORT), ZkExpectFile(path), DriveImport([](agdImp*) { return wxID_OK; }),
                  ZkCatchMessage(&shown));
    // 267 = 8 + 260 - 1, the largest number the import would need.
    EXPECT_TRUE(shown.StartsWith(L"Die Referenznummer 267 passt mit der Vorsilbe \"ABCDEFGHIJK\""))
        << shown;
    EXPECT_TRUE(shown.EndsWith(L"Es wurde keine Adresse importiert.")) << shown;
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(agdAD->file->maxrow, 8);

    // Every line comes in, each only with its number.
    vors->SetValue("ARN");
    import(path, [](agdImp*) { return wxID_OK; });
    // 2 + 260 rows, the last numbered 267 and the counter at 268.
    ASSERT_EQ(list->GetItemCount(), 262);
    EXPECT_EQ(cell(261, 0), "ARN0000000267");
    // Only the reference number is filled, since nothing was joined.
    EXPECT_EQ(cell(261, 2), "");
    EXPECT_EQ(agdAD->file->maxrow, 268);
    EXPECT_TRUE(panel->isModified());
}

TEST_F(AdrImportDlg, ShownDialogEndsWithItsOwnButtons)
{
    short map[agdImportMapSize];
    // Built on the heap because it is shown modally and ended with Destroy.
    agdImp* dlg = new agdImp(panel, map, exportFile("Name,Ort\r\nMeier,Bonn\r\n"));
    EXPECT_GE(dlg->GetSize().x, 650);
    EXPECT_GE(dlg->GetSize().y, 420);
    // CallAfter runs once the modal loop is running, so the controls are worked while the dialog
    // is shown.
    dlg->CallAfter([&] {
        readHeader(dlg, true);
        join(dlg, 0, NAME);
        EXPECT_TRUE(dlg->IsModal());
        // Pressing OK ends the modal loop with wxID_OK.
        zkPress(dlg, wxID_OK);
    });
    EXPECT_EQ(dlg->ShowModal(), wxID_OK);
    EXPECT_TRUE(dlg->isEnglish());
    // The join reaches the caller's map through the pointer given to the constructor.
    EXPECT_EQ(agdMapSource(map[NAME]), 1);
    dlg->Destroy();

    // A second dialog on the same map, ended by its Cancel button.
    dlg = new agdImp(panel, map, exportFile("Name,Ort\r\n"));
    dlg->CallAfter([&] { zkPress(dlg, wxID_CANCEL); });
    EXPECT_EQ(dlg->ShowModal(), wxID_CANCEL);
    dlg->Destroy();
}

const int FIRMA = 2, MAIL = 12, TELEFON = 13;   // more target items

TEST_F(AdrImportDlg, HeaderNamesAreMatchedAndTheUserOnlyCorrects)
{
    // Thunderbird's German export: the columns are joined as soon as the header is read.
    const std::string bytes =
        "Vorname,Nachname,Anzeigename,Prim\xc3\xa4re E-Mail-Adresse,Tel. dienstlich,Dienstlich: Ort,"
        "Organisation,Notizen,\r\n"
        "Eva,Sch\xc3\xb6n,Eva S.,eva@example.org,0228 123,Bonn,Sch\xc3\xb6n AG,,\r\n";
    import(exportFile(bytes), [&](agdImp* dlg) {
        // Reading the header joins the columns whose names match, with no presses.
        readHeader(dlg, true);
        const wxListBox* targets = dlg->targetList();
        EXPECT_EQ(targets->GetString(VORNAME), "Vorname|Vorname");
        EXPECT_EQ(targets->GetString(NAME), "Name|Nachname");
        EXPECT_EQ(targets->GetString(MAIL), L"E-Mail|Prim\u00e4re E-Mail-Adresse");
        EXPECT_EQ(targets->GetString(TELEFON), "Telefon|Tel. dienstlich");
        EXPECT_EQ(targets->GetString(ORT), "Ort|Dienstlich: Ort");
        EXPECT_EQ(targets->GetString(FIRMA), "Firma|Organisation");
        EXPECT_EQ(targets->GetString(SONST), "sonst|Notizen");
        EXPECT_EQ(targets->GetString(3), "Abteilung");   // nothing names it
        // The user corrects: no company, the display name as the note.
        dlg->targetList()->SetSelection(FIRMA);
        // Deleting Firma's join leaves that column empty in the row.
        EXPECT_TRUE(zkPress(dlg, ID_IMP_DELETE));
        // Source item 2 is "Anzeigename".
        join(dlg, 2, SONST);
        EXPECT_EQ(targets->GetString(SONST), "sonst|Anzeigename");
        return wxID_OK;
    });
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(cell(2, 0), "ARN0000000008");
    EXPECT_EQ(cell(2, VORNAME + 1), "Eva");
    EXPECT_EQ(cell(2, NAME + 1), L"Sch\u00f6n");
    EXPECT_EQ(cell(2, MAIL + 1), "eva@example.org");
    EXPECT_EQ(cell(2, TELEFON + 1), "0228 123");
    EXPECT_EQ(cell(2, ORT + 1), "Bonn");
    EXPECT_EQ(cell(2, FIRMA + 1), "");
    EXPECT_EQ(cell(2, SONST + 1), "Eva S.");
    EXPECT_TRUE(panel->showsUnsaved());
    ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
    // The saved line starts with the number, then ";"-separated fields in target order, including
    // the empty ones.
    EXPECT_NE(zkReadBytes(csvPath()).find("\r\nARN0000000008;;;;;;Eva;Sch\xc3\xb6n;;;;Bonn;;eva@example.org;0228 123;"),
              std::string::npos);
}

// Catches the import's question about addresses that are there already, and answers it.
struct DuplicateQuestion : wxExpectModalBase<wxMessageDialog, DuplicateQuestion>
{
    // Receives the question's text; answer is the button the question returns.
    wxString* text;
    int answer;
    DuplicateQuestion(wxString* t, int a) : text(t), answer(a) {}
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        *text = dlg->GetMessage();
        EXPECT_EQ(dlg->GetTitle(), "Import");
        // wxNO_DEFAULT makes "No" the default, so skipping is what Enter gives.
        EXPECT_TRUE(dlg->GetMessageDialogStyle() & wxNO_DEFAULT);
        return answer;
    }
};

TEST_F(AdrImportDlg, AddressesThatAreThereAlreadyCanBeSkipped)
{
    // "No" skips the two duplicates; "Yes" imports all four in file order.
    const struct {
        const char* what;
        int answer;
        std::vector<const char*> names;   // the imported rows' surnames, in order
    } cases[] = {
        {"skipped (the default)", wxID_NO, {"Meier", "Neu"}},
        {"imported all the same", wxID_YES, {"MEIER ", "Sch\xc3\xb6n", "Meier", "Neu"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restarting per case gives both cases the same two addresses and counter 8.
        stop();
        start(zkAdrFile({
            {"ARN0000000003", "M", {{4, "Hans"}, {5, "Meier"}, {11, "hans@example.org"}}},
            {"ARN0000000007", "", {{4, "Eva"}, {5, "Sch\xc3\xb6n"}, {12, "0228 / 123"}}},
        }));
        // The same person by e-mail (case aside), by phone digits; a namesake with another
        // address; someone new.
        const wxString path = exportFile("Vorname;Name;E-Mail;Telefon\r\n"
                                         "hans;MEIER ;Hans@Example.org;\r\n"
                                         "Eva;Sch\xc3\xb6n;;0228-123\r\n"
                                         "Hans;Meier;anders@example.org;\r\n"
                                         "Max;Neu;max@example.org;\r\n");
        wxString shown;
        wxTEST_DIALOG(menu(ID_IMPORT), ZkExpectFile(path), DriveImport([](agdImp* dlg) {
                          readHeader(dlg, false);
                          return wxID_OK;
                      }),
                      DuplicateQuestion(&shown, c.answer));
        // The example names the first duplicate, with its name trimmed.
        EXPECT_EQ(shown, L"2 der 4 eingelesenen Adressen stehen anscheinend schon im Adressbuch "
                         L"(gleicher Name und gleiche E-Mail-Adresse oder Telefonnummer), zum Beispiel "
                         L"\u201ehans MEIER\u201c.\n\nDiese 2 Adressen trotzdem importieren? "
                         L"Mit \u201eNein\u201c werden sie \u00fcbersprungen.");
        ASSERT_EQ(list->GetItemCount(), 2 + (long)c.names.size());
        // Numbered on without a gap; the next number follows the last.
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(cell(2 + i, NAME + 1), wxString::FromUTF8(c.names[i]));
            // Numbers stay consecutive from 8 even when rows are skipped.
            EXPECT_EQ(data(2 + i), 8 + (long)i);
            EXPECT_EQ(cell(2 + i, 0), agdRefText(8 + (long)i, "ARN"));
        }
        EXPECT_EQ(agdAD->file->maxrow, 8 + (int)c.names.size());
        ASSERT_TRUE(zkPress(panel, ID_LV_SORT));
        const std::string file = zkReadBytes(csvPath());
        // Max is the last row imported, so his number is 7 + count: 9 when the duplicates are
        // skipped, 11 when all four are imported.
        const wxString max = agdRefText(7 + (long)c.names.size(), "ARN") + ";;;;;;Max;Neu;";
        EXPECT_NE(file.find(std::string(max.utf8_str())), std::string::npos) << file;
    }
}

} // namespace
