// agdItmList: the target list of the import dialog, the address list's columns with the
// source field each one takes.
#ifndef ZK_ADDRESS_UI_IMPORT_TARGET_LIST_H
#define ZK_ADDRESS_UI_IMPORT_TARGET_LIST_H

#include <wx/listbox.h>

// "Markierung" and the labels of the field table; an item joined to a source field shows
// as "label|source". Building the list starts the column map afresh: nothing assigned.
class agdItmList : public wxListBox
{
public:
    agdItmList(wxWindow* parent, int id, wxSize size, short* map);

    // Joins target `c` to source field b + 1, shown as `source`; the previous assignment
    // of `c` goes.
    void assign(int c, int b, const wxString& source);
    // Target `c` takes no field.
    void clear(int c);

private:
    short* map;
};

#endif
