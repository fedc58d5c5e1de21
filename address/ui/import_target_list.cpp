/*
 * Fills the target list with "Markierung" followed by the labels of stLiob, up to the entry whose
 * label begins with a zero character. It starts the shared column map afresh so that it matches
 * those items. Each map entry holds a column code, (k + 2) * 100, plus the number of the source
 * field assigned to it; a zero entry ends the map.
 */
#include "address/ui/import_target_list.h"

#include "address/data/address_fields.h"
#include "address/data/address_import.h"

agdItmList::agdItmList(wxWindow* parent, int id, wxSize size, short* columnMap)
    : wxListBox(parent, id, wxDefaultPosition, size), map(columnMap)
{
    wxArrayString items;
    items.Add("Markierung");
    for (int i = 0; stLiob[i].label[0] != 0; ++i)
        items.Add(stLiob[i].label);
    Append(items);
    const int n = (int)items.size();
    // Item k gets the code (k + 2) * 100, e.g. 200 for "Markierung" and 300 for the first label.
    for (int k = 0; k < n && k + 1 < agdImportMapSize; ++k)
        map[k] = (short)((k + 2) * 100);
    map[n < agdImportMapSize ? n : agdImportMapSize - 1] = 0;
    SetSelection(3);
}

void agdItmList::assign(int c, int b, const wxString& source)
{
    if (c < 0 || c >= (int)GetCount() || map[c] == 0)
        return;
    // The old source part, as agdMapSource reads it, is taken out and b + 1 is added, so the
    // column code itself is kept.
    map[c] = (short)(map[c] - agdMapSource(map[c]) + b + 1);
    SetString(c, GetString(c).BeforeFirst('|') + "|" + source);
}

void agdItmList::clear(int c)
{
    if (c < 0 || c >= (int)GetCount() || map[c] == 0)
        return;
    map[c] = (short)(map[c] - agdMapSource(map[c]));
    SetString(c, GetString(c).BeforeFirst('|'));
}
