// agdVcardExportDial, agdVcardImportDial, agdExportAddresses, agdImportAddresses: the
// "Extras" commands that exchange addresses with phones and other address programs (vCard).
#ifndef ZK_ADDRESS_UI_VCARD_DIALOGS_H
#define ZK_ADDRESS_UI_VCARD_DIALOGS_H

#include <wx/dialog.h>

#include <vector>

class agdAddressBook;
class agdList;
class agdVcardImport;
class wxCheckListBox;
class wxRadioButton;

// "Adressen exportieren (vCard)": which addresses go out: all of them, the marked ones (a
// text in "M."), or the rows selected in the list. A choice without addresses cannot be
// taken.
class agdVcardExportDial : public wxDialog
{
public:
    enum Which { All, Marked, Selected };
    agdVcardExportDial(wxWindow* parent, long all, long marked, long selected);

    Which which() const;
    wxRadioButton* button(Which w) const { return buttons[w]; }

private:
    wxRadioButton* buttons[3];
};

// "Adressen importieren (vCard)": what the file holds compared with the address book: how
// many cards are new, how many are there already (skipped), and the ones that would change
// an address, each with a tick (none ticked: keeping is the safe answer). "Ok" takes them
// into the list.
class agdVcardImportDial : public wxDialog
{
public:
    agdVcardImportDial(wxWindow* parent, const agdVcardImport& plan, const wxString& fileName);

    // For each changed card, in the order of the plan: ticked.
    std::vector<bool> replaceChoice() const;
    wxCheckListBox* replaceList() const { return list; }
    const wxString& summaryText() const { return text; }

private:
    wxCheckListBox* list = nullptr;
    wxString text;
};

// The rows of `which` in `book`, in its order; the selected ones are those of `list` (none
// without it).
std::vector<long> agdVcardRows(const agdAddressBook& book, const agdList* list, agdVcardExportDial::Which which);

// The two commands, on the address book; `parent` for the dialogs. Export: true when a
// file was written. Import: true when the book changed (it is then marked changed, to be
// saved as every change is).
bool agdExportAddresses(wxWindow* parent);
bool agdImportAddresses(wxWindow* parent);

#endif
