/*
 * Runs the import dialog, which shows the chosen file's name above two lists. "Kopfzeile einlesen"
 * reads the file's header into the source list, split at commas or semicolons according to the
 * radio buttons, and matches columns at once. ">" and "<" then adjust single assignments in the
 * target list, which writes them into the caller's column map. The separator is only taken from
 * the radio buttons when the header is read, so isEnglish reports the choice at the last header
 * read, not the current button state.
 */
#include "address/ui/import_dialog.h"

#include "address/data/import_columns.h"
#include "address/ui/import_source_list.h"
#include "address/ui/import_target_list.h"
#include "ui/colours.h"
#include "ui/dialog_buttons.h"
#include "ui/fit.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

wxBEGIN_EVENT_TABLE(agdImp, wxDialog)
    EVT_BUTTON(ID_IMP_HEAD,   agdImp::OnHRead)
    EVT_BUTTON(ID_IMP_INSERT, agdImp::OnInsert)
    EVT_BUTTON(ID_IMP_DELETE, agdImp::OnDelete)
wxEND_EVENT_TABLE()

agdImp::agdImp(wxWindow* parentWin, short* columnMap, const wxString& file)
    : wxDialog(parentWin, wxID_ANY, "Import", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      parent(parentWin),
      fileName(file),
      map(columnMap)
{
    SetBackgroundColour(agdImportDialogColour);

    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    box->AddSpacer(15);
    box->Add(new wxStaticText(this, wxID_ANY, "\"" + fileName + "\""), 0, wxALIGN_CENTER_HORIZONTAL);
    box->AddSpacer(10);

    wxBoxSizer* head = new wxBoxSizer(wxHORIZONTAL);
    head->AddSpacer(10);
    head->Add(agdFitButton(this, ID_IMP_HEAD, "Kopfzeile einlesen", 140), 0, wxALIGN_CENTER_VERTICAL);
    head->AddSpacer(40);
    englishRadio = new wxRadioButton(this, ID_IMP_ENGLISH, " englisch", wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    head->Add(englishRadio, 0, wxALIGN_CENTER_VERTICAL);
    head->AddSpacer(10);
    germanRadio = new wxRadioButton(this, ID_IMP_GERMAN, " deutsch");
    head->Add(germanRadio, 0, wxALIGN_CENTER_VERTICAL);
    // Semicolon separation is the starting choice, which agrees with `english` starting as false.
    germanRadio->SetValue(true);
    box->Add(head);
    box->AddSpacer(15);

    wxBoxSizer* lists = new wxBoxSizer(wxHORIZONTAL);
    source = new agdImpList(this, ID_IMP_SOURCE, wxSize(250, 250));
    lists->Add(source);
    lists->AddSpacer(5);
    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->AddSpacer(10);
    wxStaticText* from = new wxStaticText(this, wxID_ANY, " Spalte von \n nach:");
    from->Wrap(70);
    buttons->Add(from);
    buttons->AddSpacer(10);
    buttons->Add(agdFitButton(this, ID_IMP_INSERT, ">", 60));
    buttons->AddSpacer(20);
    wxStaticText* remove = new wxStaticText(this, wxID_ANY, " Eintrag ent-\n fernen:");
    remove->Wrap(70);
    buttons->Add(remove);
    buttons->AddSpacer(10);
    buttons->Add(agdFitButton(this, ID_IMP_DELETE, "<", 60));
    lists->Add(buttons);
    lists->AddSpacer(5);
    target = new agdItmList(this, ID_IMP_TARGET, wxSize(300, 250), map);
    lists->Add(target);
    lists->AddSpacer(5);
    box->Add(lists, 0, wxALIGN_CENTER_HORIZONTAL);
    box->AddSpacer(20);

    agdAddOkCancelRow(this, box, 60);
    box->AddSpacer(10);
    SetSizer(box);
    agdFitAtLeast(this, wxSize(650, 420));
    agdFitTitle(this);
}

void agdImp::OnHRead(wxCommandEvent&)
{
    // This is the only place `english` changes. Switching the radio button afterwards has no
    // effect until the header is read again.
    english = englishRadio->GetValue();
    source->headLine(fileName, english);
    matchColumns();
}

int agdImp::matchColumns()
{
    // Fields of the header that obviously name a column are joined to it at once; the
    // user only corrects. Assignments to another reading of the header no longer hold.
    std::vector<wxString> names;
    for (unsigned b = 0; b < source->GetCount(); ++b)
        names.push_back(source->GetString(b));
    // For each target column c, match[c] is the index into `names` of the header field joined to
    // it, or a negative value for none. A result shorter than the target list leaves the remaining
    // columns unmatched.
    const std::vector<int> match = agdMatchImportColumns(names);
    int joined = 0;
    // Every target column is rewritten here, so reading the header again replaces manual
    // assignments too. Example: with match = {-1, 2} and three columns, column 0 is cleared,
    // column 1 takes names[2], and column 2 is cleared because it lies beyond the result.
    for (int c = 0; c < (int)target->GetCount(); ++c) {
        const int b = c < (int)match.size() ? match[c] : -1;
        if (b >= 0) {
            target->assign(c, b, names[b]);
            ++joined;
        } else {
            target->clear(c);
        }
    }
    return joined;
}

void agdImp::OnInsert(wxCommandEvent&)
{
    // Both lists need a selection; otherwise ">" does nothing.
    const int b = source->GetSelection();
    const int c = target->GetSelection();
    if (b == wxNOT_FOUND || c == wxNOT_FOUND)
        return;
    target->assign(c, b, source->GetString(b));
    // Pressing again joins the next field to the next column.
    if (b + 1 < (int)source->GetCount())
        source->SetSelection(b + 1);
    if (c + 1 < (int)target->GetCount())
        target->SetSelection(c + 1);
}

void agdImp::OnDelete(wxCommandEvent&)
{
    // Without a selected column "<" does nothing; clear itself also ignores the fixed end-of-map
    // entry.
    const int c = target->GetSelection();
    if (c != wxNOT_FOUND)
        target->clear(c);
}
