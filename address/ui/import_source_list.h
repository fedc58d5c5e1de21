// agdImpList: the source list of the import dialog, the fields of a foreign file's header.
#ifndef ZK_ADDRESS_UI_IMPORT_SOURCE_LIST_H
#define ZK_ADDRESS_UI_IMPORT_SOURCE_LIST_H

#include <wx/listbox.h>

// One item per field of the file's first record; item b stands for source field b + 1.
class agdImpList : public wxListBox
{
public:
    agdImpList(wxWindow* parent, int id, wxSize size);

    // Shows the header of `fileName`, split at commas or semicolons. A file that cannot be
    // read, or whose first record is a single character or none, leaves the list as it is.
    // Returns the number of items.
    int headLine(const wxString& fileName, bool comma);
    // Replaces the items by the field values of `line` (at most `limit` of them, each cut
    // to its first 100 characters) and selects the first. A separator at the end of the
    // line adds no empty item. Returns the number of items.
    int fillList(const wxString& line, char separator, int limit);
};

#endif
