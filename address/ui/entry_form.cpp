/*
 * Builds the scrolling entry form for one address and moves its data between the form, the record
 * holder and list lines. Each stLiob field gets a label and a text control whose id is
 * ID_AE_FIELD0 plus the field's index. The kind 2 row also carries the Typ button, the reference
 * number and the mark. setAdrStr fills the controls from a record's tab-separated line, and
 * getAdress pushes them into the holder in column order. copyAdr calls getAdress first, so the
 * clipboard text always reflects what the form currently shows.
 */
#include "address/ui/entry_form.h"

#include "address/data/address_exchange.h"
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/address_texts.h"
#include "ui/colours.h"
#include "ui/fit.h"
#include "address/ui/type_dialog.h"
#include "base/app_context.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/gbsizer.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The fields that hold telephone numbers.
bool holdsPhoneNumber(const agdLiob& f)
{
    // Telephone fields are recognised only by their label text.
    const wxString label(f.label);
    return label == L"Telefon" || label == L"Fax" || label == L"Mobil";
}

} // namespace

// A long sample number whose measured width sets the least width of the telephone fields.
const wchar_t* const agdLongPhoneNumber = L"+49 (0)1234 567890-1234";

wxBEGIN_EVENT_TABLE(agdAEScl, wxScrolled<wxPanel>)
    EVT_BUTTON(ID_AE_TYP, agdAEScl::OnTyp)
wxEND_EVENT_TABLE()

agdAEScl::agdAEScl(wxPanel* parentWin, agdWBr* wbr)
    : wxScrolled<wxPanel>(parentWin, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxVSCROLL | wxALWAYS_SHOW_SB),
      parent(parentWin),
      holder(wbr)
{
    // Scrolls vertically only, in 10-pixel steps over 50 steps.
    SetScrollbars(0, 10, 0, 50);
    EnableScrolling(false, true);
    SetBackgroundColour(agdEntryFormColour);

    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    box->AddSpacer(10);
    wxGridBagSizer* grid = new wxGridBagSizer(5, 2);
    grid->SetMinSize(wxSize(-1, 540));

    for (int i = 0; stLiob[i].label[0] != 0; ++i) {
        const agdLiob& f = stLiob[i];
        const int id = ID_AE_FIELD0 + i;
        grid->Add(new wxStaticText(this, wxID_ANY, L"   " + wxString(f.label) + L" "),
                  wxGBPosition(i, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        // Kind 2 puts more controls into the same grid row: the type field preset to "Kunde", the
        // Typ button, the Ref.Nr. label, the number field and the mark field.
        if (f.kind == 2) {
            grid->Add(new wxTextCtrl(this, id, "Kunde", wxDefaultPosition, wxSize(f.width, -1)),
                      wxGBPosition(i, 1));
            grid->Add(agdFitButton(this, ID_AE_TYP, "Typ", 30), wxGBPosition(i, 2),
                      wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
            grid->Add(new wxStaticText(this, wxID_ANY, "    Ref.Nr.", wxDefaultPosition,
                                       wxSize(120, -1)),
                      wxGBPosition(i, 3), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
            wxTextCtrl* ref = new wxTextCtrl(this, ID_AE_REFNR, "ARN");
            // The default width of some toolkits cuts a 13-character number short.
            const int wide = ref->GetSizeFromTextSize(ref->GetTextExtent("ARN0000000000")).x;
            if (wide > ref->GetSize().x)
                ref->SetInitialSize(wxSize(wide, -1));
            grid->Add(ref, wxGBPosition(i, 4));
            grid->Add(new wxTextCtrl(this, ID_AE_MARK, "M", wxDefaultPosition, wxSize(30, -1)),
                      wxGBPosition(i, 5));
        } else if (f.kind > 9) {
            // Kinds above 9 get a word-wrapping text control 100 pixels high that spans five grid
            // columns.
            grid->Add(new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition,
                                     wxSize(f.width, 100), wxTE_MULTILINE | wxTE_WORDWRAP),
                      wxGBPosition(i, 1), wxGBSpan(1, 5));
        } else {
            // If several fields are of kind 8, the last one is the one getMail reads.
            if (f.kind == 8)
                emailId = id;
            wxTextCtrl* text = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition,
                                              wxSize(f.width, -1));
            // The table's width is the least: a telephone number with country code,
            // area code and extension shows whole.
            if (holdsPhoneNumber(f)) {
                const int wide = text->GetSizeFromTextSize(text->GetTextExtent(agdLongPhoneNumber)).x;
                if (wide > f.width)
                    text->SetInitialSize(wxSize(wide, -1));
            }
            grid->Add(text, wxGBPosition(i, 1), wxGBSpan(1, 5));
        }
    }
    box->Add(grid, 0, wxEXPAND);
    SetSizer(box);
}

wxTextCtrl* agdAEScl::field(int id) const
{
    // Returns null when the id names no window, or a window that is not a text control.
    return wxDynamicCast(FindWindow(id), wxTextCtrl);
}

void agdAEScl::setRefNr(long n)
{
    // 0 asks for the file's current maxrow, and any value still not positive is shown as 1.
    if (n == 0)
        n = agdAD->file->maxrow;
    if (n <= 0)
        n = 1;
    field(ID_AE_REFNR)->SetValue(agdRefText(n, agdAD->file->prefix));
}

void agdAEScl::setAdrStr(agdExData* record)
{
    if (!record)
        return;
    field(ID_AE_REFNR)->SetValue(record->refText);
    field(ID_AE_MARK)->SetValue(record->markText);
    const wxString& line = record->line;
    const int len = (int)line.length();
    int start = 0;
    for (int i = 0; stLiob[i].label[0] != 0; ++i) {
        const int end = agdF->scanString(line, '\t', start, len);
        field(ID_AE_FIELD0 + i)->SetValue(end > start ? line.Mid(start, end - start) : wxString());
        // The loop stops once scanString reaches the line's end, so fields after that point keep
        // what they showed before.
        if (end >= len)
            break;
        start = end + 1;
    }
}

int agdAEScl::getAdress()
{
    // Pushes Ref.Nr., then Markierung, then the fields, and the count returned leaves out the
    // first two.
    holder->clearall();
    wxString value = field(ID_AE_REFNR)->GetValue();
    holder->push("Ref.Nr.", value, -1);
    value = field(ID_AE_MARK)->GetValue();
    holder->push("Markierung", value, -1);
    int i = 0;
    for (; stLiob[i].label[0] != 0; ++i) {
        value = field(ID_AE_FIELD0 + i)->GetValue();
        holder->push(stLiob[i].label, value, -1);
    }
    return i;
}

void agdAEScl::copyAdr(bool postal)
{
    getAdress();
    wxString text;
    if (postal)
        holder->getAnStr(text, stAnS);
    else
        holder->getCopyStr(text);
    // Suppresses the error wx would log if the clipboard cannot be opened, in which case nothing
    // is copied.
    wxLogNull quiet;
    if (!wxTheClipboard->Open())
        return;
    // The clipboard takes ownership of the data object.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

void agdAEScl::getMail(wxString& out)
{
    // Returns empty while emailId is 0.
    out = emailId ? field(emailId)->GetValue() : wxString();
}

void agdAEScl::OnTyp(wxCommandEvent&)
{
    agdTypDia* dlg = new agdTypDia(this);
    if (dlg->ShowModal() == wxID_OK)
        field(ID_AE_FIELD0)->SetValue(dlg->getSelString());
    dlg->Destroy();
}
