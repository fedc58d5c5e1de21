#include "address/data/vcard_export.h"

#include "address/data/vcard_format.h"
#include "base/rows.h"
#include "base/safe_write.h"
#include "base/uid_map.h"
#include "base/utf8.h"

namespace {

// One property "NAME:value" with the value escaped, folded.
void property(std::string& out, std::string& line, const char* name, const std::string& value)
{
    line.assign(name);
    line += ':';
    agdVcardFormat::appendEscaped(line, value);
    agdVcardFormat::appendFolded(out, line);
}

// A structured value: the components escaped one by one, joined by ";".
void structured(std::string& out, std::string& line, const char* name,
                std::initializer_list<const std::string*> parts)
{
    line.assign(name);
    line += ':';
    bool first = true;
    for (const std::string* p : parts) {
        if (!first)
            line += ';';
        first = false;
        if (p)
            agdVcardFormat::appendEscaped(line, *p);
    }
    agdVcardFormat::appendFolded(out, line);
}

} // namespace

void agdVcardExport::appendCard(std::string& out, const agdVcardCard::Texts& t, const std::string& uid)
{
    std::string line;
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    property(out, line, "UID", uid);
    // The name a phone lists the card under.
    std::string fn = t[agdVcFirstName];
    if (!fn.empty() && !t[agdVcName].empty())
        fn += ' ';
    fn += t[agdVcName];
    for (int fallback : {(int)agdVcCompany, (int)agdVcEmail, (int)agdVcRef})
        if (fn.find_first_not_of(" \t") == std::string::npos)
            fn = t[fallback];
    if (fn.find_first_not_of(" \t") == std::string::npos)
        fn = "Adresse";
    property(out, line, "FN", fn);
    structured(out, line, "N", {&t[agdVcName], &t[agdVcFirstName], nullptr, &t[agdVcSalutation], nullptr});
    if (!t[agdVcCompany].empty() || !t[agdVcDepartment].empty()) {
        if (t[agdVcDepartment].empty())
            structured(out, line, "ORG", {&t[agdVcCompany]});
        else
            structured(out, line, "ORG", {&t[agdVcCompany], &t[agdVcDepartment]});
    }
    // Street and house number make one line of the postal address; the number alone goes
    // along too, so that the two come back apart.
    std::string street = t[agdVcStreet];
    if (!street.empty() && !t[agdVcHouseNumber].empty())
        street += ' ';
    street += t[agdVcHouseNumber];
    if (!street.empty() || !t[agdVcCity].empty() || !t[agdVcPostcode].empty() || !t[agdVcCountry].empty())
        structured(out, line, "ADR;TYPE=WORK",
                   {nullptr, nullptr, &street, &t[agdVcCity], nullptr, &t[agdVcPostcode], &t[agdVcCountry]});
    if (!t[agdVcPhone].empty())
        property(out, line, "TEL;TYPE=WORK,VOICE", t[agdVcPhone]);
    if (!t[agdVcFax].empty())
        property(out, line, "TEL;TYPE=WORK,FAX", t[agdVcFax]);
    if (!t[agdVcMobile].empty())
        property(out, line, "TEL;TYPE=CELL", t[agdVcMobile]);
    if (!t[agdVcEmail].empty())
        property(out, line, "EMAIL;TYPE=INTERNET", t[agdVcEmail]);
    if (!t[agdVcNote].empty())
        property(out, line, "NOTE", t[agdVcNote]);
    if (!t[agdVcType].empty())
        property(out, line, "CATEGORIES", t[agdVcType]);
    property(out, line, "X-ZEITKONTOR-REFNR", t[agdVcRef]);
    property(out, line, "X-ZEITKONTOR-MARK", t[agdVcMark]);
    if (!t[agdVcHouseNumber].empty())
        property(out, line, "X-ZEITKONTOR-NR", t[agdVcHouseNumber]);
    if (!t[agdVcTaxId].empty())
        property(out, line, "X-ZEITKONTOR-STEUER-ID", t[agdVcTaxId]);
    if (!t[agdVcVatId].empty())
        property(out, line, "X-ZEITKONTOR-UST-ID", t[agdVcVatId]);
    out += "END:VCARD\r\n";
}

std::string agdVcardExport::text(const agdRows& rows, const std::vector<long>& which, agdUidMap& uids)
{
    std::string out;
    out.reserve(which.size() * 420);
    agdVcardCard::Texts texts;
    const int columns = std::min(rows.columnCount(), (int)agdAddressColumns);
    for (long row : which) {
        for (int c = 0; c < agdAddressColumns; ++c) {
            texts[c].clear();
            if (c < columns)
                agdUtf8::append(texts[c], rows.getCell(row, c));
        }
        // An address without a reference text cannot be found again: its UID is new each time.
        appendCard(out, texts, texts[agdVcRef].empty() ? agdUidMap::freshUid() : uids.uidOf(texts[agdVcRef]));
    }
    return out;
}

agdResult agdVcardExport::write(const wxString& target, const agdRows& rows, const std::vector<long>& which,
                                const wxString& uidFile)
{
    agdUidMap uids(uidFile);
    const agdResult loaded = uids.load();
    if (loaded.failed())
        return loaded;
    const std::string cards = text(rows, which, uids);
    const agdResult kept = uids.save();
    if (kept.failed())
        return kept;
    const agdResult written = agdSafeWrite(target, cards, false);
    if (written.failed())
        return written;
    return agdResult::success((int)which.size());
}
