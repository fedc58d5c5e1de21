/*
 * Shows the conflicts as one box per record, with a row for each field whose two values differ: a
 * pair of radio buttons with the server value preselected. The buttons are kept per conflict and
 * field, null where the values agree, and choices() reads them back as true where the local value
 * was chosen. agdSettleConflicts() finds the conflicts for the given UID pairs, shows the dialog
 * and stores the choices through the side.
 */
#include "sync/ui/sync_conflict_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/messages.h"

#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// A value as one line of the window: line breaks shown as "⏎", an empty one as "(leer)".
wxString shownValue(const wxString& value)
{
    if (value.empty())
        return L"(leer)";
    wxString v = value;
    // The CRLF pair is replaced first so it becomes one mark, not two.
    v.Replace("\r\n", L" \u23ce ");
    v.Replace("\n", L" \u23ce ");
    return v;
}

// The name a conflict is listed under: its first fields that hold something.
wxString titleOf(const agdSyncConflict& c)
{
    wxString title;
    for (const agdSyncConflict::Field& f : c.fields) {
        // Fields without a server value and the field labelled "M." are left out; "Meier" and
        // "Anna" give "Meier, Anna".
        if (f.server.empty() || f.label == L"M.")
            continue;
        if (!title.empty())
            title += ", ";
        title += f.server;
        // The check comes after adding, so a title can run past 40 characters by one field.
        if (title.length() > 40)
            break;
    }
    return title;
}

} // namespace

agdSyncConflictDialog::agdSyncConflictDialog(wxWindow* parent, const std::vector<agdSyncConflict>& conflicts)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("Abgleich: hier und auf dem Server geändert"),
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      shown(conflicts)
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              wxString::FromUTF8("Diese Einträge wurden hier und auf dem Server geändert. "
                                                 "Bitte für jedes Feld wählen, welcher Wert gilt;\n"
                                                 "mit „Abbruch“ bleiben beide Fassungen erhalten.")),
             0, wxALL, 12);
    wxScrolledWindow* area = new wxScrolledWindow(this, wxID_ANY);
    area->SetScrollRate(0, 10);
    wxBoxSizer* list = new wxBoxSizer(wxVERTICAL);
    server.resize(shown.size());
    local.resize(shown.size());
    for (size_t k = 0; k < shown.size(); ++k) {
        const agdSyncConflict& c = shown[k];
        wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, area, titleOf(c));
        wxWindow* in = box->GetStaticBox();
        wxFlexGridSizer* grid = new wxFlexGridSizer(3, 4, 12);
        // Sized to every field so the indices match c.fields; entries stay null for fields that
        // agree.
        server[k].assign(c.fields.size(), nullptr);
        local[k].assign(c.fields.size(), nullptr);
        for (size_t i = 0; i < c.fields.size(); ++i) {
            if (!c.differs(i))
                continue;
            grid->Add(new wxStaticText(in, wxID_ANY, c.fields[i].label), 0, wxALIGN_CENTER_VERTICAL);
            // wxRB_GROUP starts a new group at each server button, so each field's two buttons
            // exclude only each other.
            server[k][i] = new wxRadioButton(in, wxID_ANY, L"Server: " + shownValue(c.fields[i].server),
                                             wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
            local[k][i] = new wxRadioButton(in, wxID_ANY, L"hier: " + shownValue(c.fields[i].local));
            server[k][i]->SetValue(true);
            grid->Add(server[k][i], 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(local[k][i], 0, wxALIGN_CENTER_VERTICAL);
        }
        box->Add(grid, 0, wxALL, 6);
        list->Add(box, 0, wxEXPAND | wxALL, 4);
    }
    area->SetSizer(list);
    area->FitInside();
    const wxSize want = list->GetMinSize();
    // Sized to the list plus a margin and capped at 900 by 500 pixels; a longer list scrolls.
    area->SetMinSize(wxSize(std::min(want.x + 20, 900), std::min(want.y + 10, 500)));
    top->Add(area, 1, wxEXPAND | wxLEFT | wxRIGHT, 12);
    agdAddOkCancelRow(this, top, -1, 20);
    SetSizerAndFit(top);
}

std::vector<std::vector<bool>> agdSyncConflictDialog::choices() const
{
    // A field without buttons gives false, the server's value.
    std::vector<std::vector<bool>> out(shown.size());
    for (size_t k = 0; k < shown.size(); ++k)
        for (size_t i = 0; i < local[k].size(); ++i)
            out[k].push_back(local[k][i] && local[k][i]->GetValue());
    return out;
}

wxRadioButton* agdSyncConflictDialog::serverButton(size_t conflict, size_t field) const
{
    // at() throws for an index out of range; a field whose values agree gives null.
    return server.at(conflict).at(field);
}

wxRadioButton* agdSyncConflictDialog::localButton(size_t conflict, size_t field) const
{
    return local.at(conflict).at(field);
}

int agdSettleConflicts(wxWindow* parent, agdSyncSide& side,
                       const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::vector<agdSyncConflict> conflicts;
    agdResult r = agdSyncConflict::find(side, pairs, conflicts);
    if (r.failed()) {
        agdShowFailure(r.reason());
        return 0;
    }
    if (conflicts.empty())
        return 0;
    agdSyncConflictDialog dlg(parent, conflicts);
    // With "Abbruch" nothing is stored and 0 is returned, so both versions stay.
    if (dlg.ShowModal() != wxID_OK)
        return 0;
    r = agdSyncConflict::resolve(side, conflicts, dlg.choices());
    if (r.failed()) {
        agdShowFailure(r.reason());
        return 0;
    }
    // The count that the resolve result carries; agdSyncNow runs a second sync only when the
    // returned counts add up to more than zero.
    return r.count();
}
