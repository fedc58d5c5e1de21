#include "address/data/address_texts.h"

#include "address/data/address_exchange.h"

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
    if (pairs.size() < 3)
        return false;
    ex.refText = pairs[0].second;
    ex.markText = pairs[1].second;
    getString(ex.line);
    return true;
}

const short stAnS[] = {300, 405, 607, 809, 0, 1100, -1};

int agdWBr::getCopyStr(wxString& out) const
{
    out.clear();
    for (const auto& p : pairs) {
        out += p.first;
        out += '\t';
        out += p.second;
        out += "\r\n";
    }
    return (int)pairs.size();
}

void agdWBr::getAnStr(wxString& out, const short* layout) const
{
    out.clear();
    if (pairs.empty())
        return;
    // Field k of the table is pair k + 2, after reference and mark.
    auto value = [this](int field) {
        const size_t at = (size_t)field + 2;
        return at < pairs.size() ? pairs[at].second : wxString();
    };
    for (; *layout >= 0; ++layout) {
        const int first = *layout / 100;
        const int second = *layout % 100;
        if (first != 0)
            out += value(first);
        if (second != 0) {
            out += '\t';
            out += value(second);
        }
        out += "\r\n";
    }
}
