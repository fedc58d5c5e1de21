// agdImp: the import dialog, which assigns the fields of a foreign CSV file to the columns
// of the address list.
#ifndef ZK_ADDRESS_UI_IMPORT_DIALOG_H
#define ZK_ADDRESS_UI_IMPORT_DIALOG_H

#include <wx/dialog.h>

class agdImpList;
class agdItmList;
class wxRadioButton;

// Window ids of the import dialog.
enum agdImpId
{
    ID_IMP_ENGLISH = 600,   // " englisch"
    ID_IMP_HEAD = 601,      // "Kopfzeile einlesen"
    ID_IMP_SOURCE = 602,    // the file's header fields
    ID_IMP_INSERT = 603,    // ">"
    ID_IMP_DELETE = 604,    // "<"
    ID_IMP_TARGET = 605,    // the address list's columns
    ID_IMP_GERMAN = 606,    // " deutsch"
};

// "Import": the header of the file on the left, the address columns on the right; ">"
// joins the selected source field to the selected column, "<" parts them again. The
// column map `map` is the caller's; it holds the assignment when the dialog ends.
class agdImp : public wxDialog
{
public:
    agdImp(wxWindow* parent, short* map, const wxString& fileName);

    // Whether the header was last read comma-separated: the separator of the import.
    bool isEnglish() const { return english; }

    agdImpList* sourceList() const { return source; }
    agdItmList* targetList() const { return target; }
    wxRadioButton* englishButton() const { return englishRadio; }
    wxRadioButton* germanButton() const { return germanRadio; }

    void OnHRead(wxCommandEvent& event);
    void OnInsert(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);

    // Joins every column to the header field that obviously names it, and parts the others;
    // returns how many were joined.
    int matchColumns();

private:
    wxWindow* parent;
    wxString fileName;
    agdImpList* source;
    agdItmList* target;
    bool english = false;
    short* map;
    wxRadioButton* englishRadio;
    wxRadioButton* germanRadio;

    wxDECLARE_EVENT_TABLE();
};

#endif
