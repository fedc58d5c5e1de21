// agdWBr: an address as ordered (label, value) pairs, and its text forms.
#ifndef ZK_ADDRESS_DATA_ADDRESS_TEXTS_H
#define ZK_ADDRESS_DATA_ADDRESS_TEXTS_H

#include "base/result.h"

#include <wx/string.h>

#include <utility>
#include <vector>

struct agdExData;

// An address as ordered (label, value) pairs: ("Ref.Nr.", reference), ("Markierung", mark),
// then the 18 fields in field-table order.
class agdWBr
{
public:
    agdWBr() = default;
    ~agdWBr() { clearall(); }

    void clearall();
    // pos < 0 or pos == count appends; a pos inside replaces that pair.
    // Returns the count before the call plus 1.
    int push(const wxString& label, const wxString& value, int pos = -1);
    // `out` becomes every value followed by a tab; returns the number of values.
    int getString(wxString& out) const;
    // Reference, mark and the tab line of all values; false (ex untouched) with fewer
    // than 3 pairs. refNr is left alone.
    bool fillExData(agdExData& ex) const;

    // The address as lines "label<TAB>value" with CR LF; returns the number of pairs.
    int getCopyStr(wxString& out) const;
    // The postal block after `layout` (see stAnS); empty for an empty holder.
    void getAnStr(wxString& out, const short* layout) const;
    // The address as an XML document: one element per pair, named by its label, each
    // value escaped after the character table (umlauts as character references).
    // Characters that XML 1.0 does not allow at all (controls other than tab and line
    // breaks, surrogate halves, U+FFFE, U+FFFF) are left out, so every parser reads it.
    void expXML(wxString& out) const;
    // Writes expXML's document to `target` as UTF-8 without byte-order mark, the way every
    // user's file is written: afterwards the file is whole, old or new.
    agdResult saveXML(const wxString& target) const;

    int count() const { return (int)pairs.size(); }
    const wxString& getLabel(int i) const { return pairs[i].first; }
    const wxString& getValue(int i) const { return pairs[i].second; }

private:
    std::vector<std::pair<wxString, wxString>> pairs;
};

// Postal block layout: each code makes one line of field code/100, a tab and field
// code%100 (field-table indexes, 0 = none); a negative code ends it.
extern const short stAnS[];

#endif
