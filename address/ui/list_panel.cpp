/*
 * Builds the list half of the address page: a row of buttons and the filter above the agdList that
 * holds the address book. A status-bar mark for unsaved changes is kept in step with the book by
 * an idle check and a book watcher. Pending changes are written when the panel is destroyed or
 * when the user leaves through mayLeave. Imports go through agdImp with the file-scope column map
 * stArI, followed by a duplicate check that may drop the newly read rows and renumber the rest.
 */
#include "address/ui/list_panel.h"

#include "address/data/address_book.h"
#include "address/data/address_exchange.h"
#include "address/data/address_file.h"
#include "address/data/address_import.h"
#include "address/data/address_texts.h"
#include "address/data/address_fields.h"
#include "address/data/import_duplicates.h"
#include "address/ui/column_choice.h"
#include "address/ui/address_windows.h"
#include "address/ui/fill_column_dialog.h"
#include "address/ui/import_dialog.h"
#include "ui/colours.h"
#include "ui/fit.h"
#include "address/ui/address_list.h"
#include "base/app_context.h"
#include "ui/messages.h"
#include "ui/save_file_choice.h"
#include "ui/window_ids.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(agdLVLi, wxPanel)
    EVT_BUTTON(ID_LV_FIND,    agdLVLi::OnSearch)
    EVT_BUTTON(ID_SHOW,       agdLVLi::OnShow)
    EVT_BUTTON(ID_LV_SORT,    agdLVLi::OnSort)
    EVT_BUTTON(ID_LV_MARK,    agdLVLi::OnMark)
    EVT_BUTTON(ID_LV_DEL,     agdLVLi::OnDel)
    EVT_BUTTON(ID_LV_FILL,    agdLVLi::OnFill)
    EVT_BUTTON(ID_LV_REPLACE, agdLVLi::OnTroc)
    EVT_MENU  (ID_IMPORT,     agdLVLi::OnImport)
wxEND_EVENT_TABLE()

namespace {

// The record AddLine fills from the holder and passes to insMitTest; it lives at file scope, so it
// keeps its contents between calls.
agdExData exdat;
// The import's column map: which source field goes into which list column.
short stArI[agdImportMapSize];

} // namespace

agdLVLi::agdLVLi(wxPanel* parentWin, agdWBr* wbr)
    : wxPanel(parentWin, ID_LV_PANEL, wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | wxNO_BORDER),
      parent(parentWin),
      holder(wbr)
{
    SetBackgroundColour(agdPanelColour);
    // The panel registers itself so that the entry window can reach it (lastStore, Load); the
    // destructor removes the registration again.
    agdAW->listPanel = this;

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    auto button = [&](int id, const wxString& text, int width) {
        row->Add(agdFitButton(this, id, text, width), 0, wxALIGN_CENTER_VERTICAL);
    };
    row->AddSpacer(5);
    button(ID_SHOW, "zeige", 60);
    row->AddSpacer(5);
    button(ID_LV_SORT, "speichern", 66);
    row->AddSpacer(5);
    button(ID_LV_MARK, "X", 20);
    row->AddSpacer(5);
    row->Add(new wxStaticText(this, wxID_ANY, "Filter:"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    row->Add(new wxTextCtrl(this, ID_LV_FILTER, "*", wxDefaultPosition, wxSize(50, -1)), 0,
             wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    row->Add(new agdColCmb(this, ID_LV_COLUMN, wxSize(95, -1), 1), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    button(ID_LV_FIND, "finde", 60);
    row->AddSpacer(13);
    button(ID_LV_DEL, L"l\u00f6schen", 60);
    row->AddSpacer(8);
    button(ID_LV_FILL, L"f\u00fcllen", 60);
    row->AddSpacer(8);
    button(ID_LV_REPLACE, L"\u00e4ndern", 60);

    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    box->AddSpacer(6);
    box->Add(row);
    box->AddSpacer(6);
    lst = new agdList(this, holder, ID_LV_LIST);
    lst->SetSize(840, lst->GetSize().y);
    box->Add(lst, 1, wxEXPAND);
    SetSizer(box);
    // Whatever wrote the pending changes away (leaving the data directory, for one) also
    // ends the mark.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        // Skip lets other handlers see the idle event too. The mark goes away only once the book
        // no longer reports changes, whoever saved it.
        if (unsaved && !lst->book().changed())
            showUnsaved(false);
    });
    // A change made to the book without this panel (an exchange, a restore) is shown too.
    lst->book().setWatcher([this] {
        lst->rowsChanged();
        showUnsaved(true);
    });
}

agdLVLi::~agdLVLi()
{
    // Changes are saved before the watcher is removed. The watcher captures `this`, so once it is
    // removed the book cannot call back into the destroyed panel.
    saveChanges();
    lst->book().setWatcher(nullptr);
    if (agdAW->listPanel == this)
        agdAW->listPanel = nullptr;
}

void agdLVLi::saveChanges()
{
    // The book is only written while the open file still owns it, so a list that has been detached
    // from the current file is not saved into that file.
    if (lst->book().changed() && agdAD->file && agdAD->file->list == &lst->book())
        (void)lst->sort(); // a failure has been shown by the list
}

bool agdLVLi::mayLeave(Leaving why, bool mayAsk)
{
    agdFile* file = agdAD->file;
    agdAddressBook& book = lst->book();
    if (!book.changed() || !file || file->list != &book)
        return true;
    // The usual save comes first; the dialog loop below only runs after it has failed.
    const agdResult saved = lst->sort(false);
    if (!saved.failed())
        return true;
    wxString reason = saved.reason();
    // The loop repeats until some save succeeds or the user gives up. Without `mayAsk` the answer
    // stays wxID_NO, so the list goes straight to a file beside the address file and the function
    // returns true whatever the outcome.
    for (;;) {
        int answer = wxID_NO;
        if (mayAsk) {
            wxString text = wxString::Format(L"Die ge\u00e4nderte Adressliste (%ld Adressen) konnte "
                                             L"nicht gespeichert werden.",
                                             (long)lst->rowCount());
            if (!reason.empty())
                text += "\n" + reason;
            text += L"\n\n\u201eSpeichern unter..\u201c schreibt sie in eine Datei Ihrer Wahl.\n";
            text += why == LeaveProgram
                        ? L"\u201eTrotzdem beenden\u201c legt sie als neue Datei neben die Adressdatei "
                          L"und beendet das Programm.\n\u201eNicht beenden\u201c l\u00e4sst das Programm "
                          L"mit der Liste offen."
                        : L"\u201eTrotzdem fortfahren\u201c legt sie als neue Datei neben die Adressdatei "
                          L"und gibt die Liste auf.\n\u201eAbbruch\u201c l\u00e4sst alles, wie es ist.";
            wxMessageDialog ask(nullptr, text, L"Adressen nicht gespeichert",
                                wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING | wxCENTRE);
            ask.SetYesNoCancelLabels(L"Speichern unter..",
                                     why == LeaveProgram ? L"Trotzdem beenden" : L"Trotzdem fortfahren",
                                     why == LeaveProgram ? L"Nicht beenden" : L"Abbruch");
            answer = ask.ShowModal();
        }
        if (answer == wxID_YES) {
            const wxString target = agdChooseSaveFile("Adressen", "CSV Dateien ( *.csv,*.txt )|*.csv;*.txt",
                                                      file->name, "csv");
            // Cancelling the file chooser brings the question back rather than leaving.
            if (target.empty())
                continue;
            const agdResult other = file->saveCSVFile(&target, true);
            if (other.done()) {
                book.setChanged(false);
                return true;
            }
            reason = other.reason();
            agdShowFailure(agdFile::saveFailText(reason));
            continue;
        }
        // Any answer other than yes or no, such as cancel (the default button), keeps the user
        // where they are.
        if (answer != wxID_NO)
            return false;
        wxString where;
        const agdResult beside = file->saveBeside(where);
        if (beside.failed()) {
            reason = beside.reason();
            agdShowFailure(agdFile::saveFailText(reason));
            if (!mayAsk)
                return true;   // nothing more can be done
            continue;
        }
        // Clearing the changed flag keeps later checks, the destructor's included, from trying to
        // save the same list again.
        book.setChanged(false);
        if (mayAsk)
            agdShowNotice(wxString::Format(L"Die %d Adressen der Liste stehen jetzt in\n", beside.count())
                              + L"\u201e" + where + L"\u201c.",
                          L"Adressen beiseitegelegt");
        return true;
    }
}

bool agdLVLi::AddLine()
{
    // insMitTest returns 1 when the address became a new row and 2 when it overwrote one; every
    // other result, or a holder that fills nothing, counts as nothing stored.
    const int result = holder->fillExData(exdat) ? lst->insMitTest(exdat) : 0;
    stored = result == 1 ? agdAddressStored::added : result == 2 ? agdAddressStored::overwritten : agdAddressStored::nothing;
    // "Abbruch" or a refused number leaves the list as it was: nothing to write.
    if (stored != agdAddressStored::nothing)
        lst->book().markChanged();
    // Only a new row counts as true. The entry window reads lastStore to decide whether to move
    // the reference number on.
    return stored == agdAddressStored::added;
}

bool agdLVLi::isModified() const
{
    return lst->book().changed();
}

agdExData* agdLVLi::GetLine()
{
    return lst->getLine();
}

void agdLVLi::Load()
{
    lst->load();
    showUnsaved(false);
}

void agdLVLi::tell(const wxString& text)
{
    // Messages go to field 0, so they never cover the unsaved mark kept in field 1.
    wxFrame* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
    if (frame && frame->GetStatusBar())
        frame->SetStatusText(text, 0);
}

void agdLVLi::showUnsaved(bool changed)
{
    unsaved = changed;
    wxFrame* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (!bar)
        return;
    const wxString mark = L"Adressen ge\u00e4ndert \u2014 noch nicht gespeichert";
    // A field of its own, so that it neither hides nor is hidden by the frame's messages.
    if (bar->GetFieldsCount() < 2) {
        // With only one field and nothing to clear, the bar is left alone; the second field is
        // created only when the mark first has to show.
        if (!changed)
            return;
        // Field 0 stretches (-1), while field 1 is fixed at the width of the mark text plus 30
        // pixels.
        const int widths[2] = {-1, bar->GetTextExtent(mark).x + 30};
        bar->SetFieldsCount(2, widths);
    }
    bar->SetStatusText(changed ? mark : wxString(), 1);
}

void agdLVLi::OnSearch(wxCommandEvent&)
{
    const wxString pattern = static_cast<wxTextCtrl*>(FindWindow(ID_LV_FILTER))->GetValue();
    const int column = static_cast<agdColCmb*>(FindWindow(ID_LV_COLUMN))->GetSelection();
    lst->findSome(pattern, (short)column);
}

void agdLVLi::OnShow(wxCommandEvent& event)
{
    // "zeige" is handled by the parent panel; this only passes the event on.
    parent->GetEventHandler()->ProcessEvent(event);
}

void agdLVLi::OnSort(wxCommandEvent&)
{
    // A failure has been shown by the list; what could not be written stays pending.
    if (!lst->sort().failed())
        showUnsaved(false);
}

void agdLVLi::OnMark(wxCommandEvent&)
{
    lst->togMark();
}

void agdLVLi::OnDel(wxCommandEvent&)
{
    // One row goes at once, as it always did; several rows (a search adds its hits to the
    // selection) only when the user agrees to the number.
    const long chosen = lst->GetSelectedItemCount();
    if (chosen > 1 &&
        !agdAskYesNo(wxString::Format(L"%ld ausgew\u00e4hlte Adressen l\u00f6schen?", chosen), L"l\u00f6schen"))
        return;
    const int before = lst->rowCount();
    lst->delSelItem();
    // The book is marked changed only when the row count actually fell, so a delete with nothing
    // selected leaves it clean.
    if (lst->rowCount() != before)
        lst->book().markChanged();
}

void agdLVLi::OnFill(wxCommandEvent&)
{
    agdDial* dlg = new agdDial(this, 1, false);
    if (dlg->ShowModal() == wxID_OK) {
        wxString text;
        const int column = dlg->getFillString(text);
        // fillList returns the number of empty cells it filled, which picks the wording: 1 gives
        // "1 leere Zelle", 3 gives "3 leere Zellen". The book is only marked changed when
        // something was written.
        const long filled = lst->fillList(text, (short)column);
        tell(wxString::Format(filled == 1 ? L"\u201e%s\u201c in %ld leere Zelle der Spalte \u201e%s\u201c geschrieben."
                                          : L"\u201e%s\u201c in %ld leere Zellen der Spalte \u201e%s\u201c geschrieben.",
                              text.Strip(wxString::trailing), filled, dlg->columnChoice()->GetString(column)));
        if (filled > 0)
            lst->book().markChanged();
    }
    dlg->Destroy();
}

void agdLVLi::OnTroc(wxCommandEvent&)
{
    agdDial* dlg = new agdDial(this, 1, true);
    // All values are read before Destroy, because the dialog's controls go with it. On cancel they
    // are read anyway and then discarded.
    const bool ok = dlg->ShowModal() == wxID_OK;
    wxString search, replacement;
    const int column = dlg->getFillString(search);
    dlg->getRepString(replacement);
    const wxString name = dlg->columnChoice()->GetString(column);
    dlg->Destroy();
    if (!ok)
        return;
    // The matches join the rows selected before; all of them are shown selected, and the
    // user learns how many will change before any does.
    lst->findSome(search, (short)column);
    // `hits` counts the rows that match this search, while `count` also includes rows that were
    // selected beforehand. Example: 5 selected rows, 3 of them matching, give "5 Zeilen … 3 davon
    // passen …, 2 waren nur vorher ausgewählt".
    const long hits = lst->lastHits();
    const long count = lst->GetSelectedItemCount();
    const wxString caption = L"\u00e4ndern";
    const wxString where = wxString::Format(L"in der Spalte \u201e%s\u201c", name);
    auto rowsText = [](long n) { return wxString::Format(n == 1 ? L"%ld Zeile" : L"%ld Zeilen", n); };
    if (count == 0) {
        agdShowNotice(wxString::Format(L"Keine Zeile passt zu \u201e%s\u201c %s.\nEs wurde nichts ge\u00e4ndert.",
                                       search, where),
                      caption);
        return;
    }
    wxString to = replacement;
    // Trimming only decides between "leeren" and "ändern"; repSel receives the untrimmed
    // replacement.
    to.Trim(true);
    // What happens to the cells: emptied, or the new text.
    const wxString change = to.empty() ? wxString(L"leeren")
                                       : wxString::Format(L"auf \u201e%s\u201c \u00e4ndern", to);
    wxString question;
    if (hits == 0)
        question = wxString::Format(L"Keine Zeile passt zu \u201e%s\u201c %s.\n"
                                    L"Trotzdem %s %s, die vorher ausgew\u00e4hlt %s?",
                                    search, where, rowsText(count), change, count == 1 ? L"war" : L"waren");
    else if (count > hits)
        question = wxString::Format(L"%s %s %s?\n"
                                    L"%s zu \u201e%s\u201c, %s nur vorher ausgew\u00e4hlt.",
                                    rowsText(count), where, change,
                                    wxString::Format(hits == 1 ? L"1 davon passt" : L"%ld davon passen", hits),
                                    search,
                                    wxString::Format(count - hits == 1 ? L"1 war" : L"%ld waren", count - hits));
    else
        question = wxString::Format(L"%s %s %s?", rowsText(count), where, change);
    if (!agdAskYesNo(question, caption))
        return;
    // The cells are changed only after the user has agreed to the exact number of rows.
    lst->repSel(replacement, column);
    lst->book().markChanged();
}

void agdLVLi::OnImport(wxCommandEvent&)
{
    wxString file = wxLoadFileSelector("Import CSV", "CSV Dateien ( *.csv,*.txt )|*.csv;*.txt",
                                       wxEmptyString, nullptr);
    if (file.empty())
        return;
    agdImp* dlg = new agdImp(this, stArI, file);
    if (dlg->ShowModal() == wxID_OK) {
        lst->book().setChanged(true);
        const long before = lst->rowCount();
        // The next reference number before the import is kept so that skipDuplicates can renumber
        // the remaining imported rows from it.
        const int firstNumber = agdAD->file->maxrow;
        // The duplicate check and the change mark only follow an import that added rows.
        if (lst->importList(stArI, file, dlg->isEnglish()) > 0) {
            skipDuplicates(before, firstNumber);
            lst->book().markChanged();
        }
    }
    dlg->Destroy();
}

void agdLVLi::skipDuplicates(long firstRow, int firstNumber)
{
    // These are the indices of imported rows, counted from firstRow, that look like addresses
    // already in the book; same[0] supplies the example name.
    const std::vector<long> same = agdFindImportDuplicates(*lst, firstRow);
    if (same.empty())
        return;
    const long imported = lst->rowCount() - firstRow;
    // A name for the user to recognise: the first one that is there already.
    // (Columns: "Vorname" 6, "Name" 7, "Firma" 3.)
    wxString example = lst->getCell(same[0], 6) + " " + lst->getCell(same[0], 7);
    example.Trim(true).Trim(false);
    // When both name cells are blank, the company name stands in as the example.
    if (example.empty())
        example = lst->getCell(same[0], 3);
    const long n = (long)same.size();
    const wxString question = n == 1
        ? wxString::Format(
              L"1 der %ld eingelesenen Adressen steht anscheinend schon im Adressbuch "
              L"(gleicher Name und gleiche E-Mail-Adresse oder Telefonnummer): \u201e%s\u201c.\n\n"
              L"Diese Adresse trotzdem importieren? Mit \u201eNein\u201c wird sie \u00fcbersprungen.",
              imported, example)
        : wxString::Format(
              L"%ld der %ld eingelesenen Adressen stehen anscheinend schon im Adressbuch "
              L"(gleicher Name und gleiche E-Mail-Adresse oder Telefonnummer), zum Beispiel \u201e%s\u201c.\n\n"
              L"Diese %ld Adressen trotzdem importieren? Mit \u201eNein\u201c werden sie \u00fcbersprungen.",
              n, imported, example, n);
    // "Ja" keeps every imported row; only "Nein" drops the duplicates.
    if (agdAskYesNo(question, "Import"))
        return;
    lst->dropRows(same);
    // The imported rows that stay are numbered on without a gap.
    agdFile* file = agdAD->file;
    // The rows that remain get consecutive numbers from firstNumber on, both in column 0 and as
    // row data. Example: with firstNumber 40 and three rows left, they become 40, 41 and 42, and
    // maxrow becomes 43.
    long number = firstNumber;
    for (long row = firstRow; row < lst->rowCount(); ++row, ++number) {
        lst->setCell(row, 0, agdRefText(number, file->prefix));
        lst->setRowData(row, number);
    }
    file->maxrow = (int)number;
}
