// "Extras": "Adressen exportieren (vCard)..." and "Adressen importieren (vCard)..." through
// the real main window: the files on disk, the rows and what the list panel shows next.
#include "address/data/vcard_import.h"
#include "address/ui/vcard_dialogs.h"
#include "base/text_decoder.h"
#include "support/address_page_fixture.h"
#include "support/dialog_answers.h"
#include "support/file_dialog_answers.h"
#include "ui/window_ids.h"

#include <wx/checklst.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>

namespace {

// Every test starts from the same three-row address file, so the row indices, the three cards of a
// full export and the next free number used below all follow from it.
class VcardMenuTest : public ZkAdrPageTest
{
protected:
    void SetUp() override
    {
        // The stored escape in this note is what a full export must turn into a real line break in
        // the card's note.
        start(zkAdrFile({
            {"ARN0000000001", "", {{1, "Alpha GmbH"}, {12, "030 1"}}},
            {"ARN0000000002", "M", {{4, "Berta"}, {5, "B\xc3\xa4r"}, {11, "b@example.org"}}},
            {"ARN0000000003", "", {{4, "Carl"}, {5, "Clausen"}, {17, "\\~Notiz\\nzwei"}}},   // a line break
        }));
    }
    // The export records the UID it gives each address here, so a later export of the same address
    // writes the same UID.
    wxString uidFile() const { return env.dataDir + "/Adressen/Adressen-UIDs.csv"; }
    // Reads a written file back through the same decoder and importer the import menu uses; it
    // uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void.
    std::vector<agdVcardImport::Item> cardsIn(const wxString& path) const
    {
        agdTextDecoder text;
        EXPECT_EQ(text.load(path), agdTextDecoder::Loaded);
        agdVcardImport in;
        EXPECT_TRUE(in.read(text).done());
        return in.items();
    }
    // The export reports how many addresses it wrote in field 0 of the status bar.
    wxString status() const { return frame->GetStatusBar()->GetStatusText(0); }
};

TEST_F(VcardMenuTest, ExportWritesTheChosenAddressesAndKeepsTheirUids)
{
    // Row 2 is selected, but the marked row is the second fixture row, the one with "M"; so a
    // single card named Bär shows that "Marked" and "Selected" pick different rows.
    select({2});
    // The choice offers the selected row first; "nur die markierten" takes row 1.
    bool offeredSelected = false;
    const wxString target = env.at("telefon");
    wxTEST_DIALOG(menu(ID_VCARDEXPORT),
                  ZkAnswer<agdVcardExportDial>([&](agdVcardExportDial* d) {
                      offeredSelected = d->which() == agdVcardExportDial::Selected;
                      d->button(agdVcardExportDial::Marked)->SetValue(true);
                  }),
                  ZkExpectFile(target));
    EXPECT_TRUE(offeredSelected);
    // The file dialog was answered without an extension; the card file is written with ".vcf"
    // appended.
    const auto marked = cardsIn(target + ".vcf");
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].card.text(agdVcName), "B\xc3\xa4r");
    EXPECT_NE(status().Find("1 Adresse"), wxNOT_FOUND) << status();
    EXPECT_EQ(selected(), std::vector<long>{2});
    EXPECT_FALSE(panel->isModified());

    // All of them into the same file: asked before it is replaced; the UID stays.
    wxTEST_DIALOG(menu(ID_VCARDEXPORT), ZkAnswer<agdVcardExportDial>([](agdVcardExportDial* d) {
                      d->button(agdVcardExportDial::All)->SetValue(true);
                  }),
                  ZkExpectFile(target + ".vcf"), wxExpectModal<wxMessageDialog>(wxID_YES));
    const auto all = cardsIn(target + ".vcf");
    ASSERT_EQ(all.size(), 3u);
    // Index 1 is the Bär card again; its UID matches the first export because the UID file kept
    // it.
    EXPECT_EQ(all[1].card.uid, marked[0].card.uid);
    EXPECT_EQ(all[2].card.text(agdVcNote), "Notiz\nzwei");
    EXPECT_NE(zkReadBytes(uidFile()).find(marked[0].card.uid), std::string::npos);
}

TEST_F(VcardMenuTest, ImportShowsThePlanAndOkTakesNewAndTickedChangedRows)
{
    const wxString vcf = env.at("eigene.vcf");
    wxTEST_DIALOG(menu(ID_VCARDEXPORT), ZkAnswer<agdVcardExportDial>([](agdVcardExportDial* d) {
                      d->button(agdVcardExportDial::All)->SetValue(true);
                  }),
                  ZkExpectFile(vcf));
    // A phone changed Carl's note and added a card of its own.
    std::string text = zkReadBytes(vcf);
    // The escaped note in the file is 11 characters (Notiz, a backslash, n, zwei), all of which
    // are replaced by the plain text.
    text.replace(text.find("Notiz\\nzwei"), 11, "Notiz neu");
    // A UID the list has never given out makes this card count as new.
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-7\r\nN:Neumann;Nina;;;\r\nTEL;TYPE=CELL:0171 7\r\nEND:VCARD\r\n";
    zkWriteBytes(vcf, text);
    const std::string csvBefore = zkReadBytes(csvPath());

    // "Abbruch" changes nothing.
    wxTEST_DIALOG(menu(ID_VCARDIMPORT), ZkExpectFile(vcf), ZkAnswer<agdVcardImportDial>(nullptr, wxID_CANCEL));
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_FALSE(panel->isModified());

    wxString summary;
    wxTEST_DIALOG(menu(ID_VCARDIMPORT), ZkExpectFile(vcf), ZkAnswer<agdVcardImportDial>([&](agdVcardImportDial* d) {
                      summary = d->summaryText();
                      // The replace list holds only rows whose card differs, here Carl's changed
                      // note; a row left unticked keeps its stored values.
                      ASSERT_NE(d->replaceList(), nullptr);
                      ASSERT_EQ(d->replaceList()->GetCount(), 1u);
                      EXPECT_EQ(d->replaceList()->GetString(0), "Carl Clausen");
                      EXPECT_FALSE(d->replaceList()->IsChecked(0));   // keeping is the default
                      d->replaceList()->Check(0);
                  }));
    // The trailing newline keeps the count exact, so "neu: 10" would not match.
    EXPECT_NE(summary.Find(L"neu: 1\n"), wxNOT_FOUND) << summary;
    EXPECT_NE(summary.Find(L"unver\u00e4ndert: 2"), wxNOT_FOUND) << summary;
    EXPECT_NE(summary.Find(L"ge\u00e4ndert: 1"), wxNOT_FOUND) << summary;
    ASSERT_EQ(list->rowCount(), 4);
    EXPECT_EQ(cell(2, 19), "Notiz neu");
    EXPECT_EQ(cell(3, 0), "ARN0000000004");
    EXPECT_EQ(cell(3, 7), "Neumann");
    EXPECT_EQ(cell(3, 16), "0171 7");
    EXPECT_EQ(agdAD->file->maxrow, 5);
    // The imported card took number 4, so the form's next free number moves on to 5.
    EXPECT_EQ(value(ID_AE_REFNR), "ARN0000000005");   // the form offers the next free number
    EXPECT_TRUE(panel->isModified());
    EXPECT_TRUE(panel->showsUnsaved());
    EXPECT_EQ(zkReadBytes(csvPath()), csvBefore);   // on disk with "speichern", as every change
    EXPECT_EQ(frame->notebook()->GetCurrentPage(), page);   // the rows are shown

    // "speichern" writes it; the same file again then adds nothing.
    zkPress(panel, ID_LV_SORT);
    // The empty fields between the number and the given name are the columns the phone's card left
    // blank.
    EXPECT_NE(zkReadBytes(csvPath()).find("ARN0000000004;;;;;;Nina;Neumann;"), std::string::npos);
    wxTEST_DIALOG(menu(ID_VCARDIMPORT), ZkExpectFile(vcf), ZkAnswer<agdVcardImportDial>([&](agdVcardImportDial* d) {
                      summary = d->summaryText();
                  }));
    // After saving, the phone's card matches row 4, so a second import of the same file finds all
    // four rows unchanged and adds none.
    EXPECT_NE(summary.Find(L"neu: 0\n"), wxNOT_FOUND) << summary;
    EXPECT_NE(summary.Find(L"unver\u00e4ndert: 4"), wxNOT_FOUND) << summary;
    EXPECT_EQ(list->rowCount(), 4);
}

TEST_F(VcardMenuTest, AFileThatIsNoVcardIsNamedAndChangesNothing)
{
    const wxString bad = env.at("adressen.csv");
    // The file is in the address-list CSV format, so the import must refuse it rather than read it
    // as cards.
    zkWriteBytes(bad, zkAdrFile({{"ARN0000000009", "", {{1, "X"}}}}));
    wxString shown;
    wxTEST_DIALOG(menu(ID_VCARDIMPORT), ZkExpectFile(bad), ZkCatchMessage(&shown));
    EXPECT_NE(shown.Find(L"\u201eadressen.csv\u201c ist keine vCard-Datei"), wxNOT_FOUND) << shown;
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_FALSE(panel->isModified());
}

} // namespace
