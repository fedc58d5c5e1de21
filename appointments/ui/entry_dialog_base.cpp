/*
 * Builds the entry dialog from the column table. There is one text field per column, and the
 * read-only start and end fields are filled only through the "Datum" dialog that their "X" buttons
 * open. vonText and bisText follow those two fields. confirm checks that both are set and that the
 * end is later, then runs the optional beforeClose check, and only then does "Ok" end the dialog.
 * getFillString copies all fields back into the caller's array.
 */
#include "appointments/ui/entry_dialog_base.h"

#include "ui/colours.h"
#include "ui/dialog_buttons.h"
#include "ui/fit.h"
#include "ui/messages.h"
#include "appointments/ui/date_time_dialog.h"
#include "appointments/data/appointment_context.h"
#include "appointments/data/date_text.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(agdTDialBase, wxDialog)
    EVT_BUTTON(agdTDialBase::ID_PICK,     agdTDialBase::OnGetTer)
    EVT_BUTTON(agdTDialBase::ID_PICK + 1, agdTDialBase::OnGetTer)
    EVT_BUTTON(agdTDialBase::ID_OK,       agdTDialBase::OnPlausi)
wxEND_EVENT_TABLE()

agdTDialBase::agdTDialBase(wxWindow* parent, const wxString& title, const wxSize& size,
                           wxArrayString* vals, size_t filled, int plainSpan)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size), values(vals)
{
    SetBackgroundColour(agdEntryDialogColour);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(30);
    grid = new wxGridBagSizer(5, 4);

    // The column table ends at the first entry with an empty name; without tF the static table
    // stOLiob is used.
    const agdTLiob* cols = tF ? tF->columns : stTLiob;
    wxTextCtrl* focus = nullptr;
    for (int i = 0; !cols[i].name.empty(); ++i) {
        // Kind 3 marks a start or end column: its field is read-only, with an "X" button in grid
        // column 0.
        const bool timed = cols[i].kind == 3;
        grid->Add(new wxStaticText(this, wxID_ANY, "   " + cols[i].name + " "),
                  wxGBPosition(i, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        // Widths above 100 are drawn at 400; smaller ones are used as given.
        const int width = cols[i].width > 100 ? 400 : cols[i].width;
        wxTextCtrl* text = new wxTextCtrl(this, ID_FIELD + i, wxEmptyString, wxDefaultPosition,
                                          wxSize(width, -1), timed ? wxTE_READONLY : 0);
        // Only the first filled values preset fields, so a new appointment starts empty.
        if (values && (size_t)i < filled && (size_t)i < values->GetCount())
            text->ChangeValue((*values)[i]);
        if (timed) {
            // The whole start or end must show, whatever the toolkit's font.
            const int need = text->GetSizeFromTextSize(text->GetTextExtent("00.00.0000 00:00").x).x;
            if (need > width)
                text->SetMinSize(wxSize(need, -1));
            text->SetBackgroundColour(agdTimeFieldColour);
            // The button ids run ID_PICK, ID_PICK + 1 in the order of the timed columns, and
            // pickRows maps each back to its row; the event table answers only the first two.
            wxButton* pick = new wxButton(this, ID_PICK + (int)pickRows.size(), "X",
                                          wxDefaultPosition, wxSize(25, -1), wxBU_EXACTFIT);
            agdFitWidth(pick);
            grid->Add(pick, wxGBPosition(i, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
            pickRows.push_back(i);
            grid->Add(text, wxGBPosition(i, 2));
        } else {
            grid->Add(text, wxGBPosition(i, 2), wxGBSpan(1, plainSpan));
        }
        // The field of the third column gets the focus.
        if (i == 2)
            focus = text;
        rows = i + 1;
    }
    // vonText and bisText take fields 0 and 1, and confirm reads the same two, so the first two
    // columns must be the start and the end.
    if (rows > 0)
        vonText = field(0)->GetValue();
    if (rows > 1)
        bisText = field(1)->GetValue();

    sizer->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddSpacer(20);
    agdAddOkCancelRow(this, sizer, 80, 20, ID_OK);
    sizer->AddSpacer(10);
    SetSizer(sizer);
    agdFitAtLeast(this, size);
    if (focus)
        focus->SetFocus();
}

wxTextCtrl* agdTDialBase::field(int column) const
{
    // Returns null if no text control has that id; callers ask only for rows below rows.
    return wxDynamicCast(FindWindow(ID_FIELD + column), wxTextCtrl);
}

void agdTDialBase::getFillString()
{
    if (!values)
        return;
    // The array is cleared and refilled with one text per row, in column order.
    values->Clear();
    for (int i = 0; i < rows; ++i)
        values->Add(field(i)->GetValue());
}

bool agdTDialBase::endAfterStart() const
{
    // A start or end that is not a date and time (only a damaged file can bring one)
    // counts as not later, so the user has to pick both anew.
    wxDateTime von, bis;
    if (!agdParseStart(vonText, von) || !agdParseStart(bisText, bis))
        return false;
    // Equal moments are not later, so an appointment of zero length is refused.
    return bis.IsLaterThan(von);
}

void agdTDialBase::OnGetTer(wxCommandEvent& event)
{
    const int k = event.GetId() - ID_PICK;
    if (k < 0 || k >= (int)pickRows.size())
        return;
    wxTextCtrl* text = field(pickRows[k]);
    wxString current = text->GetValue();
    agdTeDiaU dlg(this, current);
    const int answer = dlg.ShowModal();
    // Enter goes on to "Ok" of this dialog, not to the "X" that opened "Datum" again.
    if (wxWindow* def = GetDefaultItem())
        def->SetFocus();
    if (answer != wxID_OK)
        return;
    const wxString chosen = dlg.agdGetDateTime();
    text->ChangeValue(chosen);
    // Picking the start also overwrites the end with one hour later, so 10:15 gives 11:15; picking
    // the end sets only the end.
    if (k == 0) {
        vonText = chosen;
        if (pickRows.size() > 1) {
            bisText = dlg.agdGetNextTime();
            field(pickRows[1])->ChangeValue(bisText);
        }
    } else {
        bisText = chosen;
    }
}

bool agdTDialBase::confirm()
{
    // The two fields are read-only and set only through "Datum": they hold the times.
    vonText = field(0)->GetValue();
    bisText = field(1)->GetValue();
    // An unset start or end refuses "Ok" silently, without a message.
    if (vonText.empty() || bisText.empty())
        return false;
    if (!endAfterStart()) {
        agdShowNotice(L"Terminende muss sp\u00e4ter sein!", "Datum");
        return false;
    }
    // beforeClose runs last and only for a valid range; its false keeps the dialog open.
    return !beforeClose || beforeClose();
}

void agdTDialBase::OnPlausi(wxCommandEvent&)
{
    if (confirm())
        EndModal(wxID_OK);
}
