/*
 * Tests the address dialogs: the type choice, the overwrite question, the fill and replace dialog,
 * and the column choice. Each test builds a dialog with no parent and checks its title, size,
 * colour and controls. It then runs the dialog through ask, while wxTEST_DIALOG lets a ZkAnswer
 * close the modal loop. The last test measures text against the sizes the dialogs give, so titles
 * and column names are not cut short.
 */
#include "address/ui/column_choice.h"
#include "address/ui/fill_column_dialog.h"
#include "address/ui/overwrite_dialog.h"
#include "address/ui/type_dialog.h"
#include "support/dialog_answers.h"
#include "support/test_env.h"

#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

using AdrDialogs = ZkTest;

// What the callers do: show the dialog modally, read it on "Ok", throw it away.
template <class D, class Read>
int ask(D* dlg, Read read)
{
    // The return code is the one the expected answer gives, and the dialog is read only on
    // wxID_OK, so a cancelled dialog leaves the caller's variables as they were; the cancel case
    // checks this with "bleibt".
    const int rc = dlg->ShowModal();
    if (rc == wxID_OK)
        read(dlg);
    // Every dialog handed to ask is created with new and has no parent, so ask releases it here;
    // each run therefore needs a fresh dialog.
    dlg->Destroy();
    return rc;
}

// Collects the entries in order, so comparing with a whole vector checks the count, the order and
// every text at once.
std::vector<wxString> items(const wxChoice* choice)
{
    std::vector<wxString> out;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        out.push_back(choice->GetString(i));
    return out;
}

// Looks only at direct children that are wxStaticText, so a label placed inside a nested panel
// would not be found.
bool hasLabel(wxWindow* dlg, const wxString& label)
{
    for (wxWindow* child : dlg->GetChildren())
        if (dynamic_cast<wxStaticText*>(child) && child->GetLabel() == label)
            return true;
    return false;
}

TEST_F(AdrDialogs, TypeDialogOffersTheTypesAndReturnsTheChosenOne)
{
    agdTypDia* dlg = new agdTypDia(nullptr);
    EXPECT_EQ(dlg->GetTitle(), "Typ");
    EXPECT_EQ(dlg->GetSize(), wxSize(150, 120));
    EXPECT_EQ(dlg->GetBackgroundColour(), *wxBLUE);
    // Eight entries, the last a single blank; index 7 selects that blank below.
    const std::vector<wxString> types = {"Kunde", "Lieferant", "Firma", "Dienstleister",
                                         "Mitarbeiter", "extern", "sonst", " "};
    EXPECT_EQ(items(dlg->typeChoice()), types);
    EXPECT_EQ(dlg->FindWindow(wxID_OK)->GetLabel(), "Ok");
    EXPECT_EQ(dlg->FindWindow(wxID_CANCEL)->GetLabel(), "Abbruch");

    wxString got = "unbenutzt";
    // With no step of its own, the answer confirms the dialog as it opens, so "Kunde" shows that
    // the first entry is preselected.
    wxTEST_DIALOG(ask(dlg, [&](agdTypDia* d) { got = d->getSelString(); }), ZkAnswer<agdTypDia>());
    EXPECT_EQ(got, "Kunde");

    auto pickBlank = [](agdTypDia* d) { d->typeChoice()->SetSelection(7); };
    wxTEST_DIALOG(ask(new agdTypDia(nullptr), [&](agdTypDia* d) { got = d->getSelString(); }),
                  ZkAnswer<agdTypDia>(pickBlank));
    EXPECT_EQ(got, " ");

    // A value that no dialog entry has, so a read after cancelling would show up as a change.
    got = "bleibt";
    int rc = 0;
    wxTEST_DIALOG(rc = ask(new agdTypDia(nullptr), [&](agdTypDia* d) { got = d->getSelString(); }),
                  ZkAnswer<agdTypDia>(pickBlank, wxID_CANCEL));
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(got, "bleibt");
}

TEST_F(AdrDialogs, OverwriteQuestionDefaultsToTheAnswerThatLosesNothing)
{
    agdSCDia* dlg = new agdSCDia(nullptr);
    EXPECT_EQ(dlg->GetTitle(), L"Adresse einf\u00fcgen");
    EXPECT_GE(dlg->GetSize().x, 220);   // wider where the whole title needs it
    EXPECT_EQ(dlg->GetSize().y, 210);
    EXPECT_EQ(dlg->GetBackgroundColour(), *wxGREEN);
    EXPECT_TRUE(hasLabel(dlg, "   Adresse mit Refnummer\n\texistiert schon."));
    EXPECT_EQ(dlg->overButton()->GetLabel(), L"   \u00fcberschreiben");
    EXPECT_EQ(dlg->newButton()->GetLabel(), "   neu anlegen");

    bool over = true;
    wxTEST_DIALOG(ask(dlg, [&](agdSCDia* d) { over = d->getOverWrite(); }), ZkAnswer<agdSCDia>());
    // The dialog left as it opens gives false, which is "neu anlegen", the answer under which no
    // address is overwritten.
    EXPECT_FALSE(over);
    wxTEST_DIALOG(ask(new agdSCDia(nullptr), [&](agdSCDia* d) { over = d->getOverWrite(); }),
                  ZkAnswer<agdSCDia>([](agdSCDia* d) { d->overButton()->SetValue(true); }));
    EXPECT_TRUE(over);
}

TEST_F(AdrDialogs, FillDialogWithAndWithoutReplacement)
{
    // The 1 comes back as the preselected column and as the result of getFillString; false gives a
    // dialog without a replacement field.
    agdDial* fill = new agdDial(nullptr, 1, false);
    EXPECT_EQ(fill->GetTitle(), L" Spalte mit Text  f\u00fcllen");
    EXPECT_GE(fill->GetSize().x, 230);
    EXPECT_EQ(fill->GetSize().y, 110);
    EXPECT_EQ(fill->GetBackgroundColour(), *wxYELLOW);
    EXPECT_EQ(fill->replaceField(), nullptr);
    EXPECT_FALSE(hasLabel(fill, "     Neuer Text:"));
    EXPECT_EQ(fill->columnChoice()->GetId(), 366);
    EXPECT_EQ(fill->columnChoice()->GetSelection(), 1);
    EXPECT_EQ(fill->textField()->GetId(), 367);
    EXPECT_EQ(fill->textField()->GetValue(), "M");

    int column = -1;
    wxString text, rep = "leer?";
    wxTEST_DIALOG(ask(fill, [&](agdDial* d) { column = d->getFillString(text); d->getRepString(rep); }),
                  ZkAnswer<agdDial>());
    EXPECT_EQ(column, 1);
    EXPECT_EQ(text, "M");
    // Even without a replacement field, getRepString writes into its argument, here an empty
    // string over "leer?".
    EXPECT_EQ(rep, "");

    agdDial* change = new agdDial(nullptr, 1, true);
    EXPECT_EQ(change->GetTitle(), L" Text in Spalte \u00e4ndern");   // titled for what it does
    EXPECT_GE(change->GetSize().x, 230);
    EXPECT_EQ(change->GetSize().y, 160);
    EXPECT_TRUE(hasLabel(change, "     Neuer Text:"));
    ASSERT_NE(change->replaceField(), nullptr);
    EXPECT_EQ(change->replaceField()->GetId(), 367);
    EXPECT_EQ(change->replaceField()->GetValue(), "");
    // ChangeValue sets each text without sending text events, as if typed before pressing Ok.
    wxTEST_DIALOG(ask(change, [&](agdDial* d) { column = d->getFillString(text); d->getRepString(rep); }),
                  ZkAnswer<agdDial>([](agdDial* d) {
                      d->columnChoice()->SetSelection(0);
                      d->textField()->ChangeValue("ARN");
                      d->replaceField()->ChangeValue(L"K\u00f6ln ");
                  }));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(text, "ARN");
    EXPECT_EQ(rep, L"K\u00f6ln ");
}

TEST_F(AdrDialogs, ColumnChoiceMatchesTheListColumns)
{
    // The choice is a child of this stack dialog and goes away with it at the end of the test.
    wxDialog parent(nullptr, wxID_ANY, "x");
    // Id 502, width 90 and preselection 4; the checks below read back the id and the selection.
    agdColCmb* cmb = new agdColCmb(&parent, 502, wxSize(90, -1), 4);
    const std::vector<wxString> expected = {
        "Ref.Nr.", "Markierung", "Typ", "Firma", "Abteilung", "Anrede", "Vorname", "Name",
        L"Stra\u00dfe", "Nr.", "PLZ", "Ort", "Land", "E-Mail", "Telefon", "Fax", "Mobil",
        "Steuer-Id.", "Umsatzst.-Id.", "sonst"};
    EXPECT_EQ(items(cmb), expected);
    EXPECT_EQ(cmb->GetSelection(), 4);
    EXPECT_EQ(cmb->GetId(), 502);
}

TEST_F(AdrDialogs, TitlesAndColumnNamesShowWhole)
{
    // The window manager needs the title in its bold font beside the frame's icon and
    // buttons; it shortens what does not fit ("Spalte … t füllen").
    auto titleFits = [](wxDialog* dlg) {
        // The width is measured in the bold default GUI font, and 100 pixels are kept for the
        // frame's icon and buttons; for example, a title 150 pixels wide needs a dialog of at
        // least 250.
        const wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
        int w = 0, h = 0;
        dlg->GetTextExtent(dlg->GetTitle(), &w, &h, nullptr, nullptr, &bold);
        EXPECT_GE(dlg->GetSize().x, w + 100) << dlg->GetTitle();
        dlg->Destroy();
    };
    titleFits(new agdTypDia(nullptr));
    titleFits(new agdSCDia(nullptr));
    titleFits(new agdDial(nullptr, 1, false));
    titleFits(new agdDial(nullptr, 1, true));

    // "Markierung" and every field name whole in the dialog's column choice, given 90
    // pixels.
    agdDial* dlg = new agdDial(nullptr, 1, true);
    // Layout first, so the choice is measured at the size the dialog's layout gives it, not at its
    // initial size.
    dlg->Layout();
    agdColCmb* choice = dlg->columnChoice();
    int widest = 0;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        widest = std::max(widest, choice->GetTextExtent(choice->GetString(i)).x);
    // Strictly wider than the widest entry, and also no narrower than the control's best size.
    EXPECT_GT(choice->GetSize().x, widest);
    EXPECT_GE(choice->GetSize().x, choice->GetBestSize().x);
    dlg->Destroy();
}

} // namespace
