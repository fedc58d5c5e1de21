#include "address/data/import_columns.h"

#include "address/data/address_fields.h"

#include <map>

namespace {

// The names each target goes by, the most fitting first: our own column title, then the
// names of the German and English contact exports of Outlook, Google Contacts and
// Thunderbird. A target takes the first of its names that the header has.
struct agdTargetNames
{
    const wchar_t* target;          // "Markierung" or the field's label
    const wchar_t* const* names;    // ended by nullptr
};

const wchar_t* const stMarkNames[] = {L"markierung", L"m.", nullptr};
const wchar_t* const stTypeNames[] = {L"typ", nullptr};
const wchar_t* const stCompanyNames[] = {
    L"firma", L"company", L"organization 1 - name", L"organization name", L"organisation",
    L"organization", nullptr};
const wchar_t* const stDepartmentNames[] = {
    L"abteilung", L"department", L"organization 1 - department", L"organization department", nullptr};
const wchar_t* const stSalutationNames[] = {L"anrede", L"title", L"name prefix", nullptr};
const wchar_t* const stFirstNames[] = {L"vorname", L"first name", L"given name", nullptr};
const wchar_t* const stLastNames[] = {
    L"nachname", L"last name", L"family name", L"name", nullptr};
const wchar_t* const stStreetNames[] = {
    L"stra\u00dfe", L"strasse", L"stra\u00dfe gesch\u00e4ftlich", L"business street",
    L"dienstlich: adresse", L"work address", L"address 1 - street",
    L"stra\u00dfe privat", L"home street", L"privat: adresse", L"home address", nullptr};
const wchar_t* const stNumberNames[] = {L"nr.", L"hausnummer", nullptr};
const wchar_t* const stPostcodeNames[] = {
    L"plz", L"postleitzahl", L"postleitzahl gesch\u00e4ftlich", L"business postal code",
    L"dienstlich: plz", L"work zipcode", L"address 1 - postal code",
    L"postleitzahl privat", L"home postal code", L"privat: plz", L"home zipcode", nullptr};
const wchar_t* const stCityNames[] = {
    L"ort", L"ort gesch\u00e4ftlich", L"business city", L"dienstlich: ort", L"work city",
    L"address 1 - city", L"ort privat", L"home city", L"privat: ort", nullptr};
const wchar_t* const stCountryNames[] = {
    L"land", L"land/region gesch\u00e4ftlich", L"business country/region", L"dienstlich: land",
    L"work country", L"address 1 - country", L"land/region privat", L"home country/region",
    L"privat: land", L"home country", nullptr};
const wchar_t* const stMailNames[] = {
    L"e-mail", L"email", L"e-mail-adresse", L"e-mail address", L"e-mail 1 - value",
    L"prim\u00e4re e-mail-adresse", L"primary email", nullptr};
const wchar_t* const stPhoneNames[] = {
    L"telefon", L"telefon gesch\u00e4ftlich", L"business phone", L"tel. dienstlich", L"work phone",
    L"phone 1 - value", L"haupttelefon", L"primary phone", L"telefon privat", L"home phone",
    L"tel. privat", nullptr};
const wchar_t* const stFaxNames[] = {
    L"fax", L"fax gesch\u00e4ftlich", L"business fax", L"fax-nummer", L"fax number",
    L"fax privat", L"home fax", nullptr};
const wchar_t* const stMobileNames[] = {
    L"mobil", L"mobiltelefon", L"mobile phone", L"mobil-tel.-nr.", L"mobile number", nullptr};
const wchar_t* const stTaxNames[] = {L"steuer-id.", L"steuer-id", nullptr};
const wchar_t* const stVatNames[] = {L"umsatzst.-id.", L"ust-idnr.", nullptr};
const wchar_t* const stNoteNames[] = {L"sonst", L"notizen", L"notes", L"bemerkung", L"bemerkungen", nullptr};

const agdTargetNames stImportNames[] = {
    {L"Markierung", stMarkNames},
    {L"Typ", stTypeNames},
    {L"Firma", stCompanyNames},
    {L"Abteilung", stDepartmentNames},
    {L"Anrede", stSalutationNames},
    {L"Vorname", stFirstNames},
    {L"Name", stLastNames},
    {L"Stra\u00dfe", stStreetNames},
    {L"Nr.", stNumberNames},
    {L"PLZ", stPostcodeNames},
    {L"Ort", stCityNames},
    {L"Land", stCountryNames},
    {L"E-Mail", stMailNames},
    {L"Telefon", stPhoneNames},
    {L"Fax", stFaxNames},
    {L"Mobil", stMobileNames},
    {L"Steuer-Id.", stTaxNames},
    {L"Umsatzst.-Id.", stVatNames},
    {L"sonst", stNoteNames},
};

// The parts of an address come from one place: the business address when the header has
// it, else the private one. Each group's names in the order of the targets Straße, PLZ,
// Ort, Land; a name the group lacks is empty.
const wchar_t* const stAddressGroups[][4] = {
    {L"stra\u00dfe", L"plz", L"ort", L"land"},
    {L"stra\u00dfe gesch\u00e4ftlich", L"postleitzahl gesch\u00e4ftlich", L"ort gesch\u00e4ftlich",
     L"land/region gesch\u00e4ftlich"},
    {L"business street", L"business postal code", L"business city", L"business country/region"},
    {L"dienstlich: adresse", L"dienstlich: plz", L"dienstlich: ort", L"dienstlich: land"},
    {L"work address", L"work zipcode", L"work city", L"work country"},
    {L"address 1 - street", L"address 1 - postal code", L"address 1 - city", L"address 1 - country"},
    {L"stra\u00dfe privat", L"postleitzahl privat", L"ort privat", L"land/region privat"},
    {L"home street", L"home postal code", L"home city", L"home country/region"},
    {L"privat: adresse", L"privat: plz", L"privat: ort", L"privat: land"},
    {L"home address", L"home zipcode", L"home city", L"home country"},
};
const wchar_t* const stAddressTargets[4] = {L"Stra\u00dfe", L"PLZ", L"Ort", L"Land"};

wxString normalName(const wxString& name)
{
    wxString n = name;
    // A byte-order mark that a decoder left in front of the first name.
    if (!n.empty() && n[0] == wxUniChar(0xFEFF))
        n.erase(0, 1);
    n.Trim(true).Trim(false);
    return n.Lower();
}

// Target index of a label: 0 for "Markierung", k + 1 for field k; -1 when unknown.
int targetOf(const wchar_t* label)
{
    if (wxString(label) == L"Markierung")
        return 0;
    for (int k = 0; stLiob[k].label[0]; ++k)
        if (wxString(stLiob[k].label) == label)
            return k + 1;
    return -1;
}

} // namespace

std::vector<int> agdMatchImportColumns(const std::vector<wxString>& header)
{
    std::map<wxString, int> fieldOf;   // the first header field of each name
    for (size_t i = 0; i < header.size(); ++i)
        fieldOf.emplace(normalName(header[i]), (int)i);
    std::vector<bool> used(header.size(), false);
    std::vector<int> result(agdFieldCount + 1, -1);
    auto take = [&](int target, const wxString& name) {
        const auto at = fieldOf.find(name);
        if (target < 0 || result[target] >= 0 || at == fieldOf.end() || used[at->second])
            return false;
        result[target] = at->second;
        used[at->second] = true;
        return true;
    };

    // The address first, as one: the first group the header has any part of.
    for (const auto& group : stAddressGroups) {
        bool any = false;
        for (const wchar_t* name : group)
            any = any || fieldOf.count(name) > 0;
        if (!any)
            continue;
        for (int p = 0; p < 4; ++p)
            take(targetOf(stAddressTargets[p]), group[p]);
        break;
    }
    for (const agdTargetNames& t : stImportNames) {
        const int target = targetOf(t.target);
        for (const wchar_t* const* name = t.names; *name; ++name)
            if (take(target, *name))
                break;
    }
    return result;
}
