#include "address/data/vcard_export.h"

#include "address/data/rows_utf8.h"
#include "address/data/vcard_format.h"
#include "base/rows.h"
#include "base/safe_write.h"
#include "base/uid_map.h"
#include "base/text_decoder.h"
#include "base/utf8.h"

#include <algorithm>
#include <string_view>

namespace {

using View = std::string_view;

// One property "NAME:value" with the value escaped, folded.
void property(std::string& out, std::string& line, const char* name, View value)
{
    line.assign(name);
    line += ':';
    agdVcardFormat::appendEscaped(line, value);
    agdVcardFormat::appendFolded(out, line);
}

// A structured value: the components escaped one by one, joined by ";".
void structured(std::string& out, std::string& line, const char* name, std::initializer_list<View> parts)
{
    line.assign(name);
    line += ':';
    bool first = true;
    for (View p : parts) {
        if (!first)
            line += ';';
        first = false;
        agdVcardFormat::appendEscaped(line, p);
    }
    agdVcardFormat::appendFolded(out, line);
}

bool blank(View s)
{
    return s.find_first_not_of(" \t") == View::npos;
}

// The card of one address, its texts `t` UTF-8; `line` and `joined` are room to work in.
void putCard(std::string& out, const View* t, View uid, std::string& line, std::string& joined)
{
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    property(out, line, "UID", uid);
    // The name a phone lists the card under.
    joined.assign(t[agdVcFirstName]);
    if (!joined.empty() && !t[agdVcName].empty())
        joined += ' ';
    joined += t[agdVcName];
    View fn = joined;
    for (int fallback : {(int)agdVcCompany, (int)agdVcEmail, (int)agdVcRef})
        if (blank(fn))
            fn = t[fallback];
    if (blank(fn))
        fn = "Adresse";
    property(out, line, "FN", fn);
    structured(out, line, "N", {t[agdVcName], t[agdVcFirstName], View(), t[agdVcSalutation], View()});
    if (!t[agdVcCompany].empty() || !t[agdVcDepartment].empty()) {
        if (t[agdVcDepartment].empty())
            structured(out, line, "ORG", {t[agdVcCompany]});
        else
            structured(out, line, "ORG", {t[agdVcCompany], t[agdVcDepartment]});
    }
    // Street and house number make one line of the postal address; the number alone goes
    // along too, so that the two come back apart.
    joined.assign(t[agdVcStreet]);
    if (!joined.empty() && !t[agdVcHouseNumber].empty())
        joined += ' ';
    joined += t[agdVcHouseNumber];
    if (!joined.empty() || !t[agdVcCity].empty() || !t[agdVcPostcode].empty() || !t[agdVcCountry].empty())
        structured(out, line, "ADR;TYPE=WORK",
                   {View(), View(), joined, t[agdVcCity], View(), t[agdVcPostcode], t[agdVcCountry]});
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

// Whether a cell's kept bytes are its text in UTF-8 as they stand (not so for a value UTF-8
// cannot carry, which its text would give as U+FFFD).
bool plainUtf8(const agdUtf8Cell& c)
{
    for (size_t i = 0; i < c.n; ++i)
        if ((unsigned char)c.p[i] >= 0x80)
            return agdTextDecoder::validUtf8(c.p, c.n);
    return true;
}

// The texts of one row as UTF-8: the rows' own bytes where they are that, else each cell's
// text encoded into `own`.
class RowTexts
{
public:
    explicit RowTexts(const agdRows& rows)
        : rows(rows), bytes(dynamic_cast<const agdUtf8Rows*>(&rows)),
          columns(std::min(rows.columnCount(), (int)agdAddressColumns))
    {
    }

    // The first `count` texts of `row` (the rest empty) into `t`.
    void read(long row, View* t, int count)
    {
        const int n = std::min(count, columns);
        const bool kept = bytes && n > 0 && bytes->utf8Cells(row, cells, n);
        for (int c = 0; c < count; ++c) {
            if (c >= n) {
                t[c] = View();
            } else if (kept && plainUtf8(cells[c])) {
                t[c] = View(cells[c].p, cells[c].n);
            } else {
                own[c].clear();
                agdUtf8::append(own[c], rows.getCell(row, c));
                t[c] = own[c];
            }
        }
    }

private:
    const agdRows& rows;
    const agdUtf8Rows* bytes;
    const int columns;
    agdUtf8Cell cells[agdAddressColumns];
    std::string own[agdAddressColumns];
};

} // namespace

void agdVcardExport::appendCard(std::string& out, const agdVcardCard::Texts& texts, const std::string& uid)
{
    View t[agdAddressColumns];
    for (int c = 0; c < agdAddressColumns; ++c)
        t[c] = texts[c];
    std::string line, joined;
    putCard(out, t, uid, line, joined);
}

agdResult agdVcardExport::write(const wxString& target, const agdRows& rows, const std::vector<long>& which,
                                const wxString& uidFile)
{
    agdUidMap uids(uidFile);
    const agdResult loaded = uids.load();
    if (loaded.failed())
        return loaded;
    // Every card's UID first, kept before any card leaves. The texts stay in the map (or,
    // for a card without a lasting one, in its store of fresh ones) until it goes.
    std::vector<View> uidOfCard;
    uidOfCard.reserve(which.size());
    RowTexts texts(rows);
    for (long row : which) {
        View ref;
        texts.read(row, &ref, 1);
        uidOfCard.push_back(uids.uidFor(ref));
    }
    const agdResult kept = uids.save();
    if (kept.failed())
        return kept;
    // The cards stream through the safe write's buffer, one card at a time.
    const agdResult written = agdSafeWrite(target, [&](agdSafeStream& out) {
        View t[agdAddressColumns];
        std::string card, line, joined;
        for (size_t i = 0; i < which.size(); ++i) {
            texts.read(which[i], t, agdAddressColumns);
            card.clear();
            putCard(card, t, uidOfCard[i], line, joined);
            out.append(card.data(), card.size());
        }
    }, false);
    if (written.failed())
        return written;
    return agdResult::success((int)which.size());
}
