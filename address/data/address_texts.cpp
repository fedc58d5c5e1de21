/*
 * Turns an address held as ordered (label, value) pairs into its text forms: a tab line of values,
 * labelled copy lines, a postal block driven by a layout table, and an XML document that saveXML
 * writes through agdSafeWrite. Every form reads the same pairs vector in order, and push is what
 * fills it, replacing in place or appending.
 */
#include "address/data/address_texts.h"

#include "address/data/address_exchange.h"
#include "base/safe_write.h"
#include "base/utf8.h"

void agdWBr::clearall()
{
    pairs.clear();
}

int agdWBr::push(const wxString& label, const wxString& value, int pos)
{
    const int before = (int)pairs.size();
    // An index inside the vector replaces that pair; any other index, including one past the end,
    // appends, and the count before plus 1 is returned either way.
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

// Traced through getAnStr: 300 gives field 3 alone, 405 gives field 4, a tab and field 5, 0 gives
// an empty line, and -1 stops.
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
        // For example, field 4 is pair 6; a field beyond the pairs yields empty text instead of an
        // out-of-range read.
        const size_t at = (size_t)field + 2;
        return at < pairs.size() ? pairs[at].second : wxString();
    };
    for (; *layout >= 0; ++layout) {
        const int first = *layout / 100;
        const int second = *layout % 100;
        // A zero first code with a nonzero second still writes the tab, so that line starts with
        // it.
        if (first != 0)
            out += value(first);
        if (second != 0) {
            out += '\t';
            out += value(second);
        }
        out += "\r\n";
    }
}

namespace {

// Characters of a value that XML gives another form, ended by character 0.
const struct
{
    wchar_t c;
    const wchar_t* replacement;
} tb[] = {
    {L'&', L"&amp;"},
    {L'\'', L"&apos;"},
    {L'<', L"&lt;"},
    {L'>', L"&gt;"},
    {L'"', L"&quot;"},
    {L'\u00c4', L"&#196;"},
    {L'\u00d6', L"&#214;"},
    {L'\u00dc', L"&#220;"},
    {L'\u00e4', L"&#228;"},
    {L'\u00f6', L"&#246;"},
    {L'\u00fc', L"&#252;"},
    {L'\u00df', L"&#223;"},
    {0, nullptr},
};

// The characters of XML 1.0 ("Char").
bool xmlChar(wxUint32 c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c <= 0xD7FF)
        return true;
    // Here lie D800 to DFFF, the surrogate halves, which are rejected; FFFE and FFFF fail the next
    // test.
    if (c < 0xE000)
        return false;
    if (c <= 0xFFFD)
        return true;
    return c >= 0x10000 && c <= 0x10FFFF;
}

void appendXmlValue(wxString& out, const wxString& value)
{
    for (wxString::const_iterator it = value.begin(); it != value.end(); ++it) {
        const wxUniChar c = *it;
        // Disallowed characters are dropped before the table lookup, so they reach the output in
        // no form.
        if (!xmlChar(c.GetValue()))
            continue;
        const wchar_t* replacement = nullptr;
        for (int i = 0; tb[i].c != 0; ++i) {
            if (c == tb[i].c) {
                replacement = tb[i].replacement;
                break;
            }
        }
        if (replacement)
            out += replacement;
        else
            out += c;
    }
}

} // namespace

void agdWBr::expXML(wxString& out) const
{
    out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Adresse>\n";
    for (const auto& p : pairs) {
        out += '<';
        out += p.first;
        out += '>';
        appendXmlValue(out, p.second);
        out += "</";
        out += p.first;
        out += ">\n";
    }
    out += "</Adresse>\n";
}

agdResult agdWBr::saveXML(const wxString& target) const
{
    wxString xml;
    expXML(xml);
    return agdSafeWrite(target, agdUtf8::of(xml), false);
}
