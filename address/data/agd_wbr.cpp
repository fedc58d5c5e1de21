/*
 * Holds an ordered list of label/value pairs. push overwrites an existing slot or appends a new
 * one. getString joins the values, each followed by a tab, and fillExData copies the first two
 * values and that joined line into an agdExData.
 */
#include "address/data/agd_wbr.h"

#include "address/data/agd_exdata.h"

void agdWBr::clearall()
{
    pairs.clear();
}

int agdWBr::push(const wxString& label, const wxString& value, int pos)
{
    const int before = (int)pairs.size();
    if (pos >= 0 && pos < before)
        pairs[pos] = std::make_pair(label, value);
    else
        pairs.emplace_back(label, value);
    return before + 1;
}

int agdWBr::getString(wxString& out) const
{
    out.clear();
    for (const auto& p : pairs) {
        out += p.second;
        out += '\t';
    }
    return (int)pairs.size();
}

bool agdWBr::fillExData(agdExData& ex) const
{
    // Fewer than three pairs leave ex untouched.
    if (pairs.size() < 3)
        return false;
    ex.refText = pairs[0].second;
    ex.markText = pairs[1].second;
    getString(ex.line);
    return true;
}
