/*
 * The vCard export and import commands of the address book. Export asks agdVcardExportDial which
 * rows go out, collects them with agdVcardRows, asks for a target file and writes it with the ID
 * map file beside the address file. Import reads the chosen file into an agdVcardImport plan and
 * loads the ID map. It plans against the book and lets agdVcardImportDial show the result and take
 * ticks for changed cards. It then applies the plan and marks the book changed. Every cancel,
 * failure or empty choice returns false before the next step runs.
 */
#include "address/ui/vcard_dialogs.h"

#include "address/data/address_book.h"
#include "address/data/address_context.h"
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/vcard_export.h"
#include "address/data/vcard_import.h"
#include "address/ui/address_list.h"
#include "address/ui/address_windows.h"
#include "address/ui/entry_form.h"
#include "address/ui/entry_window.h"
#include "address/ui/list_panel.h"
#include "base/uid_map.h"
#include "ui/dialog_buttons.h"
#include "ui/fit.h"
#include "ui/messages.h"
#include "ui/save_file_choice.h"

#include <wx/checklst.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

const wchar_t* const stExportTitle = L"Adressen exportieren (vCard)";
const wchar_t* const stImportTitle = L"Adressen importieren (vCard)";

wxString quoted(const wxString& text)
{
    return L"\u201e" + text + L"\u201c";
}

// The address book, when a data directory is in use.
agdAddressBook* usableBook()
{
    agdFile* file = agdAD ? agdAD->file : nullptr;
    // Null when there is no context, no book, no file, a zero maxrow or an empty path. Both
    // commands then return false without a message.
    if (!agdAD || !agdAD->book || !file || file->maxrow == 0 || file->path.empty())
        return nullptr;
    return agdAD->book;
}

// The list that shows the book, if its window is there.
agdLVLi* listPanel()
{
    // Null when the address windows are not there; callers then skip status messages and
    // scrolling.
    return agdAW ? agdAW->listPanel : nullptr;
}

} // namespace

agdVcardExportDial::agdVcardExportDial(wxWindow* parent, long all, long marked, long selected)
    : wxDialog(parent, wxID_ANY, stExportTitle, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, wxID_ANY, L"Welche Adressen?"), 0, wxALL, 10);
    const wxString labels[3] = {
        wxString::Format(L"alle Adressen (%ld)", all),
        wxString::Format(L"nur die markierten (%ld)", marked),
        wxString::Format(L"die ausgew\u00e4hlten Zeilen (%ld)", selected),
    };
    // A choice whose count is 0 is disabled. With all=12, marked=0 and selected=3, the marked
    // button is greyed and the selected one is checked.
    const long counts[3] = {all, marked, selected};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new wxRadioButton(this, wxID_ANY, labels[i], wxDefaultPosition, wxDefaultSize,
                                       i == 0 ? wxRB_GROUP : 0);
        buttons[i]->Enable(counts[i] > 0);
        box->Add(buttons[i], 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    // The selected rows where the user picked some, else all.
    buttons[selected > 0 ? Selected : All]->SetValue(true);
    box->AddSpacer(10);
    agdAddOkCancelRow(this, box, 80, 20);
    box->AddSpacer(10);
    SetSizer(box);
    agdFitAtLeast(this, wxSize(280, 200));
    agdFitTitle(this);
}

// The buttons form one radio group, so at most one is checked; All is the answer when neither of
// the others is.
agdVcardExportDial::Which agdVcardExportDial::which() const
{
    if (buttons[Marked]->GetValue())
        return Marked;
    if (buttons[Selected]->GetValue())
        return Selected;
    return All;
}

agdVcardImportDial::agdVcardImportDial(wxWindow* parent, const agdVcardImport& plan, const wxString& fileName)
    : wxDialog(parent, wxID_ANY, stImportTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    text = plan.summary(fileName);
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALL, 10);
    const std::vector<wxString> names = plan.changedNames();
    // The check list exists only when some cards would change an address. Otherwise `list` stays
    // null and replaceChoice returns an empty vector.
    if (!names.empty()) {
        box->Add(new wxStaticText(this, wxID_ANY, L"Angehakte Adressen werden ersetzt:"), 0,
                 wxLEFT | wxRIGHT, 10);
        wxArrayString items;
        for (const wxString& n : names)
            items.Add(n);
        list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(360, 160), items);
        box->Add(list, 1, wxEXPAND | wxALL, 10);
    }
    agdAddOkCancelRow(this, box, 80, 20);
    box->AddSpacer(10);
    SetSizer(box);
    agdFitAtLeast(this, wxSize(380, 200));
    agdFitTitle(this);
}

std::vector<bool> agdVcardImportDial::replaceChoice() const
{
    std::vector<bool> ticks;
    // The ticks follow the list's item order, which is the order of changedNames.
    if (list)
        for (unsigned i = 0; i < list->GetCount(); ++i)
            ticks.push_back(list->IsChecked(i));
    return ticks;
}

std::vector<long> agdVcardRows(const agdAddressBook& book, const agdList* list, agdVcardExportDial::Which which)
{
    std::vector<long> rows;
    if (which == agdVcardExportDial::Selected) {
        // Selected rows are walked through the list's selection; without a list the result is
        // empty.
        if (list)
            for (long r = list->GetFirstSelected(); r >= 0; r = list->GetNextSelected(r))
                rows.push_back(r);
        return rows;
    }
    const long count = book.count();
    for (long r = 0; r < count; ++r)
        if (which == agdVcardExportDial::All || !book.getCell(r, 1).empty())
            rows.push_back(r);
    return rows;
}

bool agdExportAddresses(wxWindow* parent)
{
    agdAddressBook* book = usableBook();
    if (!book)
        return false;
    if (book->count() == 0) {
        agdShowNotice(L"Die Adressliste ist leer: es gibt nichts zu exportieren.", stExportTitle);
        return false;
    }
    agdLVLi* panel = listPanel();
    const agdList* list = panel ? panel->list() : nullptr;
    // The count shown for "markiert" comes from the same helper that later picks the rows, so the
    // label matches what is written.
    const long marked = (long)agdVcardRows(*book, list, agdVcardExportDial::Marked).size();
    agdVcardExportDial choice(parent, book->count(), marked, list ? list->GetSelectedItemCount() : 0);
    if (choice.ShowModal() != wxID_OK)
        return false;
    const std::vector<long> rows = agdVcardRows(*book, list, choice.which());
    if (rows.empty())
        return false;
    const wxString target = agdChooseSaveFile(stExportTitle, L"vCard Dateien (*.vcf)|*.vcf", "Adressen.vcf", "vcf");
    // An empty name means the save dialog was cancelled.
    if (target.empty())
        return false;
    const agdResult written =
        agdVcardExport::write(target, *book, rows, agdUidMap::fileBeside(agdAD->file->path));
    if (written.failed()) {
        agdShowFailure(L"Die Adressen wurden nicht exportiert.\n" + written.reason());
        return false;
    }
    const wxString name = quoted(wxFileName(target).GetFullName());
    if (panel)
        panel->tell(written.count() == 1 ? wxString::Format(L"1 Adresse nach %s exportiert.", name)
                                     : wxString::Format(L"%d Adressen nach %s exportiert.", written.count(), name));
    return true;
}

bool agdImportAddresses(wxWindow* parent)
{
    agdAddressBook* book = usableBook();
    if (!book)
        return false;
    wxFileDialog open(parent, stImportTitle, wxEmptyString, wxEmptyString,
                      L"vCard Dateien (*.vcf)|*.vcf;*.VCF|Alle Dateien (*)|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (open.ShowModal() != wxID_OK || open.GetPath().empty())
        return false;
    const wxString source = open.GetPath();
    agdVcardImport plan;
    const agdResult read = plan.readFile(source);
    if (read.failed()) {
        agdShowFailure(read.reason());
        return false;
    }
    agdFile* file = agdAD->file;
    agdUidMap uids(agdUidMap::fileBeside(file->path));
    // The ID map must load before planning; when it fails, the import stops with the book
    // untouched.
    const agdResult loaded = uids.load();
    if (loaded.failed()) {
        agdShowFailure(L"Die Adressen wurden nicht importiert.\n" + loaded.reason());
        return false;
    }
    plan.plan(*book, uids);
    agdVcardImportDial summary(parent, plan, wxFileName(source).GetFullName());
    if (summary.ShowModal() != wxID_OK)
        return false;
    // The ticks decide which changed cards are kept. The counts are taken afterwards, so unticked
    // cards no longer count.
    plan.keepChanged(summary.replaceChoice());
    const long added = plan.count(agdVcardImport::New);
    const long changed = plan.count(agdVcardImport::Changed);
    // No new cards and no ticked changes: nothing is applied and false is returned.
    if (added + changed == 0)
        return false;
    // Taken before apply, this is the index just past the existing rows. It is scrolled to when
    // new rows were added.
    const long firstNew = book->count();
    // The next reference text as shown before apply moves maxrow. It is used to tell whether the
    // entry form still offers it.
    const wxString shownNext = agdRefText(file->maxrow, file->prefix);
    // apply works on a copy. file->maxrow takes the new value only after apply succeeds and keeps
    // the old one on failure.
    int maxrow = file->maxrow;
    const agdResult applied = plan.apply(*book, uids, file->prefix, maxrow);
    if (applied.failed()) {
        agdShowFailure(L"Die Adressen wurden nicht importiert.\n" + applied.reason());
        return false;
    }
    file->maxrow = maxrow;
    book->markChanged();   // the list shows the rows, the status bar that they are not saved
    // A form that offered the next number offers the one after the imported addresses.
    agdAEWin* entry = agdAW->entryWin;
    // Only a form that still shows the old next number gets a new one; a number typed by the user
    // stays.
    if (entry && entry->form()->field(ID_AE_REFNR)->GetValue() == shownNext)
        entry->setRefNr();
    agdLVLi* panel = listPanel();
    if (!panel)
        return true;
    if (added > 0)
        panel->list()->EnsureVisible(firstNew);
    panel->tell(wxString::Format(L"Aus %s: %ld neue, %ld ge\u00e4nderte Adressen.",
                                 quoted(wxFileName(source).GetFullName()), added, changed));
    return true;
}
