// agdLVLi: the list panel, filter and bulk-edit buttons above the address list.
#ifndef ZK_ADDRESS_UI_LIST_PANEL_H
#define ZK_ADDRESS_UI_LIST_PANEL_H

#include <wx/panel.h>

class agdList;
class agdWBr;
struct agdExData;

// What the last AddLine did with the form's address.
enum class agdAddressStored
{
    nothing,       // cancelled or refused
    added,         // a new row
    overwritten,   // the row of its number
};

// Window ids of the list panel.
enum agdLVLiId
{
    ID_LV_PANEL = 18,
    ID_LV_LIST = 500,
    ID_LV_FILTER = 501,     // filter text
    ID_LV_COLUMN = 502,     // filter column
    ID_LV_FIND = 503,       // "finde"
    ID_LV_SORT = 504,       // "speichern"
    ID_LV_MARK = 505,       // "X"
    ID_LV_DEL = 506,        // "löschen"
    ID_LV_FILL = 507,       // "füllen"
    ID_LV_REPLACE = 508,    // "ändern"
};

// The right half of the "Adressen" page: buttons and filter above the address list.
class agdLVLi : public wxPanel
{
public:
    agdLVLi(wxPanel* parent, agdWBr* holder);
    ~agdLVLi() override;

    // Stores the record holder's address in the list; true when a new row was added.
    bool AddLine();
    agdExData* GetLine();
    void Load();
    // Writes pending changes to the address file (at the end of the program).
    void saveChanges();
    // What gives up the rows of the list.
    enum Leaving
    {
        LeaveProgram,     // the program ends
        LeaveDirectory,   // the data directory is forgotten or another one chosen
    };
    // Before the rows are given up: writes pending changes to the address file. When they
    // cannot be written, asks what to do: save them under another name, keep them (the
    // default: the program stays as it is), or give them up after writing them to a new
    // file beside the address file (saveBeside), which is then named. Without `mayAsk` (an
    // end the system does not let the program refuse) the last is done without asking.
    // True when the rows may go.
    bool mayLeave(Leaving why, bool mayAsk = true);

    agdList* list() const { return lst; }
    // Whether the book differs from the address file (agdAddressBook::changed).
    bool isModified() const;
    agdAddressStored lastStore() const { return stored; }
    // Whether the status bar says that the list differs from the address file.
    bool showsUnsaved() const { return unsaved; }
    // Shows in the main window's status bar, in a field of its own, whether the list
    // differs from the address file: set by every change, cleared once the list has
    // been saved or loaded.
    void showUnsaved(bool changed);
    // Tells what a command did in the main window's status bar.
    void tell(const wxString& text);

    void OnSearch(wxCommandEvent& event);
    void OnShow(wxCommandEvent& event);
    void OnSort(wxCommandEvent& event);
    void OnMark(wxCommandEvent& event);
    void OnDel(wxCommandEvent& event);
    void OnFill(wxCommandEvent& event);
    void OnTroc(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);

private:
    wxPanel* parent;
    agdList* lst = nullptr;
    agdWBr* holder;
    bool unsaved = false;
    agdAddressStored stored = agdAddressStored::nothing;

    // The imported rows from `firstRow` on that look like addresses of the book: asks
    // whether to import them too, else drops them and numbers the rest on from
    // `firstNumber`.
    void skipDuplicates(long firstRow, int firstNumber);

    wxDECLARE_EVENT_TABLE();
};

#endif
