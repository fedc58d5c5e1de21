// agdPanel: the "Adressen" page, entry window beside the list panel.
#ifndef ZK_ADDRESS_UI_ADDRESS_PAGE_H
#define ZK_ADDRESS_UI_ADDRESS_PAGE_H

#include <wx/scrolwin.h>

class agdAEWin;
class agdLVLi;
class agdWBr;

// The "Adressen" page of the main window: the entry window on the left, the list panel
// on the right, and the record holder both of them fill and read. Made empty, it is
// filled (and the address list read) by `build`: the program starts on the other page.
class agdPanel : public wxScrolledWindow
{
public:
    explicit agdPanel(wxWindow* parent);

    // Builds the entry window and the list, once; what needs them calls it first.
    void build();
    bool built() const { return lvLi != nullptr; }

    agdAEWin* entry() const { return aeWin; }
    agdLVLi* listPanel() const { return lvLi; }
    agdWBr* record() const { return holder; }

    void OnSaveText(wxCommandEvent& event);
    void OnShowText(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnXMLFi(wxCommandEvent& event);

private:
    wxWindow* parent;
    agdAEWin* aeWin = nullptr;
    agdLVLi* lvLi = nullptr;
    agdWBr* holder = nullptr;

    wxDECLARE_EVENT_TABLE();
};

#endif
