/*
 * Reads a decoded vCard text into a list of cards, sorts them against the address rows, and writes
 * the chosen ones into those rows. read pulls properties from agdVcardReader and collects those of
 * each top-level card in a CardProps. When the card's END arrives, makeCard turns them into field
 * texts. plan must follow read: it matches each card to a row by its UID through the UID map, else
 * by an equal key of all field texts, and marks it New, Same or Changed. keepChanged then narrows
 * the Changed cards to the user's choice, and apply numbers the new cards and saves the UIDs
 * before it touches any row.
 */
#include "address/data/vcard_import.h"

#include "address/data/address_fields.h"
#include "address/data/vcard_format.h"
#include "address/data/vcard_reader.h"
#include "base/rows.h"
#include "base/text_decoder.h"
#include "base/uid_map.h"
#include "base/utf8.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

// Longest UID taken from a card; a longer one is no identifier anyone relies on.
const size_t uidLimit = 1024;
// Properties of one name kept per card: enough to choose the work address or phone among
// them, few enough that a card of a million lines stays small.
const size_t sameNameLimit = 16;

// The properties of one card that become texts, with their raw values.
struct CardProps
{
    // Kept in file order; the first-one-wins choices in makeCard depend on that order.
    std::vector<agdVcardReader::Property> props;
    // Set from the card's VERSION line and passed on as the 2.1 flag to unescape and components.
    bool v21 = false;
    // How many properties of each name were kept so far, never more than sameNameLimit.
    std::unordered_map<std::string, size_t> perName;

    // Called at each top-level BEGIN:VCARD, so nothing of the card before carries over; v21 is
    // reset too, so a card without VERSION is read by the later versions' rules.
    void clear()
    {
        props.clear();
        perName.clear();
        v21 = false;
    }
    // Once sameNameLimit properties of a name are kept, the rest are dropped: with the limit 16,
    // the 17th TEL of a card is ignored, so a work phone after it can no longer be chosen.
    void keep(const agdVcardReader::Property& p)
    {
        size_t& n = perName[p.name];
        if (n < sameNameLimit) {
            ++n;
            props.push_back(p);
        }
    }
};

// Only these names reach CardProps; read discards every other property, a photo among them, before
// it is stored.
bool wanted(const std::string& name)
{
    static const std::unordered_set<std::string> names = {
        "N", "FN", "ORG", "ADR", "TEL", "EMAIL", "NOTE", "CATEGORIES", "UID",
        "X-ZEITKONTOR-REFNR", "X-ZEITKONTOR-MARK", "X-ZEITKONTOR-NR", "X-ZEITKONTOR-STEUER-ID",
        "X-ZEITKONTOR-UST-ID",
    };
    return names.count(name) > 0;
}

// True for an empty string as well, since find_first_not_of then gives npos; a line break counts
// as not blank.
bool blank(const std::string& s)
{
    return s.find_first_not_of(" \t") == std::string::npos;
}

// Compares the upper-cased start of s with prefix, so prefix must itself be upper case; a string
// shorter than the prefix never matches.
bool startsNoCase(const std::string& s, const char* prefix)
{
    const size_t n = strlen(prefix);
    return s.size() >= n && agdVcardFormat::upper(s.substr(0, n)) == prefix;
}

// The texts of one finished card.
void makeCard(const CardProps& c, agdVcardCard& card)
{
    agdVcardCard::Texts t;
    const bool only = c.v21;
    // One value as a single text, unescaped by the card's version rules, with uniform line breaks.
    auto text = [only](const agdVcardReader::Property& p) {
        std::string s = agdVcardFormat::unescape(p.value.data(), p.value.size(), only);
        agdVcardFormat::unifyLineBreaks(s);
        return s;
    };
    // One value split into its components, used for N, ORG and ADR.
    auto parts = [only](const agdVcardReader::Property& p) {
        std::vector<std::string> v = agdVcardFormat::components(p.value, only);
        for (std::string& s : v)
            agdVcardFormat::unifyLineBreaks(s);
        return v;
    };
    // The chosen property per address column; a column left null here keeps an empty text.
    const agdVcardReader::Property* first[agdAddressColumns] = {};
    const agdVcardReader::Property* n = nullptr;
    const agdVcardReader::Property* fn = nullptr;
    const agdVcardReader::Property* org = nullptr;
    const agdVcardReader::Property* adr = nullptr;
    const agdVcardReader::Property* adrWork = nullptr;
    const agdVcardReader::Property* email = nullptr;
    const agdVcardReader::Property* emailPref = nullptr;
    const agdVcardReader::Property* voice = nullptr;
    const agdVcardReader::Property* voiceWork = nullptr;
    const agdVcardReader::Property* uid = nullptr;
    const agdVcardReader::Property* number = nullptr;
    // Set to true below only when the card carries a reference or mark property; this decides
    // later whether blanks are trimmed and how plan and apply treat the card.
    card.ours = false;
    for (const agdVcardReader::Property& p : c.props) {
        // The reader kept no value for an oversized property; skipping it lets a later property of
        // the same name be chosen instead.
        if (p.tooLong)
            continue;
        const std::string& name = p.name;
        // The first property for a column wins; later ones of the same kind are ignored.
        auto once = [&](int column) {
            if (!first[column])
                first[column] = &p;
        };
        if (name == "N") {
            if (!n)
                n = &p;
        } else if (name == "FN") {
            if (!fn)
                fn = &p;
        } else if (name == "ORG") {
            if (!org)
                org = &p;
        } else if (name == "ADR") {
            if (!adr)
                adr = &p;
            // The first WORK address is preferred over the first address of any type, see the
            // choice further down.
            if (!adrWork && p.hasType("WORK"))
                adrWork = &p;
        } else if (name == "TEL") {
            // FAX is tested before CELL, so a TEL typed both FAX and CELL fills only the fax
            // column; any other TEL counts as a voice number.
            if (p.hasType("FAX"))
                once(agdVcFax);
            else if (p.hasType("CELL"))
                once(agdVcMobile);
            else {
                if (!voice)
                    voice = &p;
                if (!voiceWork && p.hasType("WORK"))
                    voiceWork = &p;
            }
        } else if (name == "EMAIL") {
            if (!email)
                email = &p;
            if (!emailPref && p.hasType("PREF"))
                emailPref = &p;
        } else if (name == "NOTE") {
            once(agdVcNote);
        } else if (name == "CATEGORIES") {
            once(agdVcType);
        } else if (name == "UID") {
            if (!uid)
                uid = &p;
        } else if (name == "X-ZEITKONTOR-REFNR") {
            once(agdVcRef);
            card.ours = true;
        } else if (name == "X-ZEITKONTOR-MARK") {
            once(agdVcMark);
            card.ours = true;
        } else if (name == "X-ZEITKONTOR-NR") {
            if (!number)
                number = &p;
        } else if (name == "X-ZEITKONTOR-STEUER-ID") {
            once(agdVcTaxId);
        } else if (name == "X-ZEITKONTOR-UST-ID") {
            once(agdVcVatId);
        }
    }
    // A WORK voice number beats the first voice number, and a PREF email beats the first email;
    // either may stay null.
    first[agdVcPhone] = voiceWork ? voiceWork : voice;
    first[agdVcEmail] = emailPref ? emailPref : email;
    for (int col : {agdVcRef, agdVcMark, agdVcType, agdVcEmail, agdVcPhone, agdVcFax, agdVcMobile, agdVcTaxId,
                    agdVcVatId, agdVcNote})
        if (first[col])
            t[col] = text(*first[col]);
    // A phone given as a URI loses its first four characters when they read TEL: in any case, so
    // "tel:0301234" becomes "0301234".
    for (int col : {agdVcPhone, agdVcFax, agdVcMobile})
        if (first[col] && first[col]->valueType == "URI" && startsNoCase(t[col], "TEL:"))
            t[col].erase(0, 4);
    // N components are family name, given name, additional names and prefix:
    // "Müller;Anna;Maria;Dr." gives name Müller, first name "Anna Maria" and salutation "Dr.".
    if (n) {
        const std::vector<std::string> v = parts(*n);
        if (v.size() > 0)
            t[agdVcName] = v[0];
        if (v.size() > 1)
            t[agdVcFirstName] = v[1];
        if (v.size() > 2 && !v[2].empty())
            t[agdVcFirstName] += (t[agdVcFirstName].empty() ? "" : " ") + v[2];
        if (v.size() > 3)
            t[agdVcSalutation] = v[3];
    }
    // Cards that carry only a formatted name (vCard 4.0 allows that) keep it as the name.
    if (!card.ours && fn && blank(t[agdVcName]) && blank(t[agdVcFirstName]))
        t[agdVcName] = text(*fn);
    // The first ORG component is the company and the rest join with ", " as the department:
    // "Firma;Vertrieb;Nord" gives department "Vertrieb, Nord".
    if (org) {
        const std::vector<std::string> v = parts(*org);
        if (!v.empty())
            t[agdVcCompany] = v[0];
        for (size_t i = 1; i < v.size(); ++i)
            t[agdVcDepartment] += (i > 1 ? ", " : "") + v[i];
    }
    // ADR components 2, 3, 5 and 6 become street, city, postcode and country; components 0, 1 and
    // 4 are dropped, and missing ones give empty texts.
    if (const agdVcardReader::Property* a = adrWork ? adrWork : adr) {
        const std::vector<std::string> v = parts(*a);
        const std::string street = v.size() > 2 ? v[2] : std::string();
        t[agdVcCity] = v.size() > 3 ? v[3] : std::string();
        t[agdVcPostcode] = v.size() > 5 ? v[5] : std::string();
        t[agdVcCountry] = v.size() > 6 ? v[6] : std::string();
        // The house number travels beside the street line: split it off again where the
        // line still ends with it (another program may have changed the street since).
        t[agdVcStreet] = street;
        // Street "Hauptstr. 12" with number "12" gives street "Hauptstr." and house number "12";
        // "Hauptstr.12" stays whole, because no blank comes before the number.
        const std::string nr = number ? text(*number) : std::string();
        if (!nr.empty() && street.size() >= nr.size()
            && street.compare(street.size() - nr.size(), nr.size(), nr) == 0) {
            const std::string before = street.substr(0, street.size() - nr.size());
            // The street line is only the number: all of it moves to the house number.
            if (before.empty()) {
                t[agdVcStreet].clear();
                t[agdVcHouseNumber] = nr;
            } else if (before.back() == ' ') {
                t[agdVcStreet] = before.substr(0, before.size() - 1);
                t[agdVcHouseNumber] = nr;
            }
        }
    }
    // The address file keeps no blanks at the end of a value: neither does a card from
    // elsewhere, or it would no longer be recognised once the list has been saved and read.
    if (!card.ours)
        for (std::string& s : t) {
            // Strips trailing blanks, tabs and line breaks; a text of whitespace only becomes
            // empty, since end is then npos.
            const size_t end = s.find_last_not_of(" \t\r\n\v\f");
            s.erase(end == std::string::npos ? 0 : end + 1);
        }
    card.uid.clear();
    if (uid) {
        std::string u = text(*uid);
        // A UID longer than uidLimit leaves card.uid empty, so the card can be matched by its
        // fields only.
        if (u.size() <= uidLimit)
            card.uid = u;
    }
    // pack stores the texts in the card; plan, changedNames and apply read them back with unpack.
    card.pack(t);
}

// The 18 field texts of a card or a row, as one key.
std::string fieldsKey(const agdVcardCard::Texts& t)
{
    // Each text is preceded by its length as four raw bytes, so different lists of texts never
    // give the same key: without the lengths, "ab","c" and "a","bc" would collide. Columns before
    // agdVcType are not part of the key.
    std::string key;
    for (int c = agdVcType; c < agdAddressColumns; ++c) {
        const uint32_t n = (uint32_t)t[c].size();
        key.append(reinterpret_cast<const char*>(&n), 4);
        key += t[c];
    }
    return key;
}

// A row with fewer columns than agdAddressColumns gets empty texts for the missing ones, so its
// key can still equal a card's; Texts is reused between calls, hence the clear.
void rowTexts(const agdRows& rows, long row, agdVcardCard::Texts& t)
{
    const int columns = std::min(rows.columnCount(), (int)agdAddressColumns);
    for (int c = 0; c < agdAddressColumns; ++c) {
        t[c].clear();
        if (c < columns)
            agdUtf8::append(t[c], rows.getCell(row, c));
    }
}

wxString quotedName(const wxString& name)
{
    // Puts the name between German opening and closing quotation marks.
    return L"\u201e" + name + L"\u201c";
}

} // namespace

agdResult agdVcardImport::readFile(const wxString& file)
{
    agdTextDecoder text;
    // Any result but Loaded is reported as an unreadable file.
    const int loaded = text.map(file);
    if (loaded != agdTextDecoder::Loaded)
        return agdResult::failure(wxString::Format(L"Die Datei %s kann nicht gelesen werden.",
                                                   quotedName(wxFileName(file).GetFullName())));
    // A failure from read is passed on with the quoted file name in front of its reason.
    const agdResult r = read(text);
    if (r.failed())
        return agdResult::failure(quotedName(wxFileName(file).GetFullName()) + L" " + r.reason());
    return r;
}

agdResult agdVcardImport::read(agdTextDecoder& text)
{
    // Everything from an earlier read is dropped, so one object can read again.
    cards.clear();
    cut = 0;
    tooMany = false;
    agdVcardReader reader(text);
    agdVcardReader::Property p;
    CardProps props;
    // Nesting depth of BEGIN and END; only properties at depth 1 belong to the card being
    // collected.
    long depth = 0;
    while (reader.next(p)) {
        if (p.name == "BEGIN") {
            const std::string what = agdVcardFormat::upper(p.value);
            if (depth == 0) {
                // At top level only a BEGIN whose value starts with VCARD opens a card; any other
                // block leaves depth at 0, so its contents are ignored too.
                if (what.compare(0, 5, "VCARD") != 0)
                    continue;
                // Checked when the card after the last allowed one begins, so tooMany is set only
                // when one more card really exists.
                if (cards.size() >= (size_t)cardLimit) {
                    tooMany = true;
                    break;
                }
                // Cleared here and not at END, so a nested BEGIN inside the card does not reset
                // it.
                props.clear();
            }
            ++depth;
            continue;
        }
        if (p.name == "END") {
            // An END at depth 0 is ignored. The card is made only when depth returns to 0, so the
            // END of a nested card does not close the outer one; the value after END is not
            // checked.
            if (depth > 0 && --depth == 0) {
                cards.emplace_back();
                makeCard(props, cards.back().card);
            }
            continue;
        }
        if (depth != 1)
            continue;   // outside a card, or inside one nested in it (an agent's card)
        if (p.name == "VERSION") {
            // Only a value starting with 2.1 switches to the 2.1 rules; 3.0 and 4.0 are read
            // alike.
            props.v21 = p.value.compare(0, 3, "2.1") == 0;
            continue;
        }
        if (wanted(p.name))
            props.keep(p);
    }
    // A card still open at the end of the text is never made; it counts once, whatever its depth.
    if (depth > 0)
        ++cut;
    // The reason tells a file cut off inside its first card from one without any card.
    if (cards.empty())
        return agdResult::failure(cut ? wxString(L"enth\u00e4lt keine vollst\u00e4ndige vCard-Adresse: "
                                                 L"die Datei endet mitten in der ersten Karte.")
                                      : wxString(L"ist keine vCard-Datei: sie enth\u00e4lt keine Adresse "
                                                 L"(BEGIN:VCARD \u2026 END:VCARD)."));
    return agdResult::success((int)cards.size());
}

void agdVcardImport::plan(const agdRows& rows, const agdUidMap& uids)
{
    // Both maps cover all rows; emplace keeps the first row for a repeated key, so a card matches
    // the topmost of several equal rows.
    std::unordered_map<std::string, long> byRef;
    std::unordered_map<std::string, long> byFields;
    agdVcardCard::Texts t;
    const long count = rows.rowCount();
    for (long r = 0; r < count; ++r) {
        rowTexts(rows, r, t);
        byRef.emplace(t[agdVcRef], r);
        byFields.emplace(fieldsKey(t), r);
    }
    std::unordered_map<std::string, size_t> seen;
    agdVcardCard::Texts c;
    for (size_t i = 0; i < cards.size(); ++i) {
        Item& item = cards[i];
        item.row = -1;
        item.kind = New;
        // Only cards with a UID take part in the duplicate check and the UID match.
        if (!item.card.uid.empty()) {
            const auto twice = seen.find(item.card.uid);
            if (twice != seen.end()) {
                // The same card twice in one file: the first one stands for both.
                item.kind = Same;
                // The copy takes the first card's row, -1 when that one was New; as Same it is
                // never added or written.
                item.row = cards[twice->second].row;
                continue;
            }
            seen.emplace(item.card.uid, i);
            // keyOf gives the reference the UID was stored under; the row with that reference is
            // the match even when its fields differ.
            const std::string key = uids.keyOf(item.card.uid);
            if (!key.empty()) {
                const auto at = byRef.find(key);
                if (at != byRef.end())
                    item.row = at->second;
            }
        }
        item.card.unpack(c);
        const std::string mine = fieldsKey(c);
        // Without a UID match, a row with exactly the same field texts is taken.
        if (item.row < 0) {
            const auto at = byFields.find(mine);
            if (at != byFields.end())
                item.row = at->second;
        }
        if (item.row < 0)
            continue;
        rowTexts(rows, item.row, t);
        // For own cards the mark must agree as well; for other cards the mark is not compared.
        const bool same = fieldsKey(t) == mine && (!item.card.ours || t[agdVcMark] == c[agdVcMark]);
        item.kind = same ? Same : Changed;
    }
}

long agdVcardImport::count(Kind kind) const
{
    long n = 0;
    for (const Item& item : cards)
        n += item.kind == kind;
    return n;
}

wxString agdVcardImport::summary(const wxString& fileName) const
{
    const long fresh = count(New);
    const long same = count(Same);
    const long changed = count(Changed);
    const long all = (long)cards.size();
    // Singular wording for exactly one card.
    wxString s = all == 1 ? wxString::Format(L"%s enth\u00e4lt 1 Adresse:\n\n", quotedName(fileName))
                          : wxString::Format(L"%s enth\u00e4lt %ld Adressen:\n\n", quotedName(fileName), all);
    s += wxString::Format(L"neu: %ld\n", fresh);
    s += wxString::Format(L"schon im Adressbuch, unver\u00e4ndert: %ld (werden \u00fcbersprungen)\n", same);
    s += wxString::Format(L"ge\u00e4ndert: %ld (nur die angehakten ersetzen ihre Adresse im Adressbuch)\n",
                          changed);
    if (cut > 0)
        s += L"\nDie letzte Karte endet nicht vor dem Ende der Datei und wird nicht \u00fcbernommen.\n";
    if (tooMany)
        s += wxString::Format(L"\nEs werden nur die ersten %d Karten der Datei gelesen.\n", (int)cardLimit);
    // Tells the user there is nothing to take over when no card is new or changed.
    if (fresh + changed == 0)
        s += L"\nEs gibt nichts zu \u00fcbernehmen.";
    else
        s += L"\n\u201eOk\u201c \u00fcbernimmt die neuen und ge\u00e4nderten Adressen in die Liste.";
    return s;
}

std::vector<wxString> agdVcardImport::changedNames() const
{
    std::vector<wxString> names;
    agdVcardCard::Texts t;
    for (const Item& item : cards) {
        if (item.kind != Changed)
            continue;
        item.card.unpack(t);
        // One blank joins first name and name only when both are non-empty; a blank-only result
        // falls back to the company, which may itself be empty.
        std::string name = t[agdVcFirstName];
        if (!name.empty() && !t[agdVcName].empty())
            name += ' ';
        name += t[agdVcName];
        if (blank(name))
            name = t[agdVcCompany];
        names.push_back(wxString::FromUTF8(name.data(), name.size()));
    }
    return names;
}

void agdVcardImport::keepChanged(const std::vector<bool>& replace)
{
    // i counts Changed cards only, so replace is indexed like changedNames; a missing or false
    // entry makes the card Same, which apply skips.
    size_t i = 0;
    for (Item& item : cards) {
        if (item.kind != Changed)
            continue;
        if (i >= replace.size() || !replace[i])
            item.kind = Same;
        ++i;
    }
}

agdResult agdVcardImport::apply(agdRows& rows, agdUidMap& uids, const wxString& prefix, int& maxrow)
{
    // Numbers first: every new address gets one before anything changes.
    std::unordered_set<long> taken;
    std::unordered_map<std::string, long> byRef;
    const long count = rows.rowCount();
    for (long r = 0; r < count; ++r) {
        // Every row's number comes from its row data; a new card may not take any of them.
        taken.insert(rows.getRowData(r));
        byRef.emplace(agdUtf8::of(rows.getCell(r, agdVcRef)), r);
    }
    const int prefixLen = (int)prefix.length();
    // New numbers start at maxrow and skip every taken one: with maxrow 10 and rows numbered 10
    // and 11, the first new card gets 12 and the next 13.
    long next = maxrow;
    std::vector<std::pair<wxString, long>> numbers(cards.size());
    agdVcardCard::Texts t;
    for (size_t i = 0; i < cards.size(); ++i) {
        if (cards[i].kind != New)
            continue;
        const std::string own = cards[i].card.text(agdVcRef);
        const wxString ownText = wxString::FromUTF8(own.data(), own.size());
        // Only own cards offer their number; it is kept when positive, free, written exactly as
        // this prefix would write it and fitting after the prefix.
        const long n = cards[i].card.ours ? agdRefNumber(ownText, prefixLen) : 0;
        long number;
        if (n > 0 && !taken.count(n) && agdRefText(n, prefix) == ownText && agdRefFits(n, prefixLen)) {
            number = n;
        } else {
            while (taken.count(next))
                ++next;
            number = next++;
        }
        // Each number is checked before any UID or row changes, so a refusal leaves all as it was.
        const wxString refusal = agdRefRefusal(number, prefix);
        if (!refusal.empty())
            return agdResult::failure(refusal);
        taken.insert(number);
        // A kept number above next moves next past it, so later new cards number on from there.
        if (number >= next)
            next = number + 1;
        numbers[i] = {agdRefText(number, prefix), number};
    }
    // New cards have their UID recorded under their new reference. A matched card's UID is
    // recorded only when keyOf knows no reference for it and find gives nothing for the row's
    // reference, so no existing entry is overwritten.
    for (size_t i = 0; i < cards.size(); ++i) {
        const Item& item = cards[i];
        if (item.card.uid.empty())
            continue;
        if (item.kind == New) {
            (void)uids.set(agdUtf8::of(numbers[i].first), item.card.uid);
        } else if (item.row >= 0) {
            const std::string key = agdUtf8::of(rows.getCell(item.row, agdVcRef));
            if (!key.empty() && uids.keyOf(item.card.uid).empty() && uids.find(key).empty())
                (void)uids.set(key, item.card.uid);
        }
    }
    // The UID file is written before any row changes; if that fails, the rows stay untouched.
    const agdResult kept = uids.save();
    if (kept.failed())
        return kept;
    int done = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        const Item& item = cards[i];
        if (item.kind == Same)
            continue;
        item.card.unpack(t);
        if (item.kind == New) {
            // Reference and row data come from the numbering; the other columns from agdVcMark on
            // are set only where the card has a text.
            const long row = rows.appendRow();
            rows.setCell(row, agdVcRef, numbers[i].first);
            rows.setRowData(row, numbers[i].second);
            for (int c = agdVcMark; c < agdAddressColumns; ++c)
                if (!t[c].empty())
                    rows.setCell(row, c, wxString::FromUTF8(t[c].data(), t[c].size()));
        } else {
            // A changed own card is written from the mark column on, any other card from the type
            // column on, so a card from elsewhere leaves the row's mark alone; empty texts clear
            // their cells here.
            const int from = item.card.ours ? agdVcMark : agdVcType;
            for (int c = from; c < agdAddressColumns; ++c)
                rows.setCell(item.row, c, wxString::FromUTF8(t[c].data(), t[c].size()));
        }
        ++done;
    }
    // maxrow ends at least at next, one past the highest number handed out by the fallback.
    maxrow = (int)std::max<long>(maxrow, next);
    rows.refresh();
    return agdResult::success(done);
}
