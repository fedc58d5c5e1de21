#include "address/data/vcard_export.h"

#include "address/data/rows_utf8.h"
#include "address/data/vcard_format.h"
#include "base/byte_arena.h"
#include "base/content_line.h"
#include "base/rows.h"
#include "base/safe_write.h"
#include "base/uid_map.h"
#include "base/text_decoder.h"
#include "base/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

using View = std::string_view;

// Writes the content lines of a card at a place with room for them (cardRoom).
class CardWriter
{
public:
    CardWriter(char* at, std::string& fold, std::string& folded) : p(at), fold(fold), folded(folded) {}

    // One property "NAME:value" with the value escaped, folded.
    void property(View name, View value)
    {
        char* start = p;
        put(name);
        *p++ = ':';
        p = agdVcardFormat::putEscaped(p, value);
        endLine(start);
    }
    // A structured value: the components escaped one by one, joined by ";".
    void structured(View name, std::initializer_list<View> parts)
    {
        char* start = p;
        put(name);
        *p++ = ':';
        bool first = true;
        for (View v : parts) {
            if (!first)
                *p++ = ';';
            first = false;
            p = agdVcardFormat::putEscaped(p, v);
        }
        endLine(start);
    }
    void put(View s)
    {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    }
    char* end() const { return p; }

private:
    // CR LF after the line that begins at `start`, folded when it is longer than a line may be.
    void endLine(char* start)
    {
        if ((size_t)(p - start) > agdContentLineOctets) {
            fold.assign(start, p);
            folded.clear();
            agdVcardFormat::appendFolded(folded, fold);
            p = start;
            put(folded);
            return;
        }
        *p++ = '\r';
        *p++ = '\n';
    }

    char* p;
    std::string& fold;
    std::string& folded;
};

bool blank(View s)
{
    return s.find_first_not_of(" \t") == View::npos;
}

// Room enough for the card of texts `t` with `uid`: a text appears in at most two properties,
// escaped at most twice as long, folds add three bytes per line of 74; the rest are names.
size_t cardRoom(const View* t, View uid)
{
    size_t texts = uid.size();
    for (int c = 0; c < agdAddressColumns; ++c)
        texts += t[c].size();
    return 5 * texts + 1024;
}

// Writes the card of one address at `at` (cardRoom bytes), its texts `t` UTF-8; `joined`,
// `fold` and `folded` are room to work in. Returns the end.
char* putCard(char* at, const View* t, View uid, std::string& joined, std::string& fold, std::string& folded)
{
    CardWriter out(at, fold, folded);
    out.put("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    out.property("UID", uid);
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
    out.property("FN", fn);
    out.structured("N", {t[agdVcName], t[agdVcFirstName], View(), t[agdVcSalutation], View()});
    if (!t[agdVcCompany].empty() || !t[agdVcDepartment].empty()) {
        if (t[agdVcDepartment].empty())
            out.structured("ORG", {t[agdVcCompany]});
        else
            out.structured("ORG", {t[agdVcCompany], t[agdVcDepartment]});
    }
    // Street and house number make one line of the postal address; the number alone goes
    // along too, so that the two come back apart.
    joined.assign(t[agdVcStreet]);
    if (!joined.empty() && !t[agdVcHouseNumber].empty())
        joined += ' ';
    joined += t[agdVcHouseNumber];
    if (!joined.empty() || !t[agdVcCity].empty() || !t[agdVcPostcode].empty() || !t[agdVcCountry].empty())
        out.structured("ADR;TYPE=WORK",
                       {View(), View(), joined, t[agdVcCity], View(), t[agdVcPostcode], t[agdVcCountry]});
    if (!t[agdVcPhone].empty())
        out.property("TEL;TYPE=WORK,VOICE", t[agdVcPhone]);
    if (!t[agdVcFax].empty())
        out.property("TEL;TYPE=WORK,FAX", t[agdVcFax]);
    if (!t[agdVcMobile].empty())
        out.property("TEL;TYPE=CELL", t[agdVcMobile]);
    if (!t[agdVcEmail].empty())
        out.property("EMAIL;TYPE=INTERNET", t[agdVcEmail]);
    if (!t[agdVcNote].empty())
        out.property("NOTE", t[agdVcNote]);
    if (!t[agdVcType].empty())
        out.property("CATEGORIES", t[agdVcType]);
    out.property("X-ZEITKONTOR-REFNR", t[agdVcRef]);
    out.property("X-ZEITKONTOR-MARK", t[agdVcMark]);
    if (!t[agdVcHouseNumber].empty())
        out.property("X-ZEITKONTOR-NR", t[agdVcHouseNumber]);
    if (!t[agdVcTaxId].empty())
        out.property("X-ZEITKONTOR-STEUER-ID", t[agdVcTaxId]);
    if (!t[agdVcVatId].empty())
        out.property("X-ZEITKONTOR-UST-ID", t[agdVcVatId]);
    out.put("END:VCARD\r\n");
    return out.end();
}

// Whether a cell's kept bytes are its text in UTF-8 as they stand. The kept form writes every
// value in UTF-8's pattern, so it differs from UTF-8 only where a surrogate half or a value
// beyond U+10FFFF begins, with a lead byte from 0xED on: only a cell with such a byte is
// checked through.
bool plainUtf8(const agdUtf8Cell& c)
{
    for (size_t i = 0; i < c.n; ++i)
        if ((unsigned char)c.p[i] >= 0xED)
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
            encodedHere[c] = false;
            if (c >= n) {
                t[c] = View();
            } else if (kept && plainUtf8(cells[c])) {
                t[c] = View(cells[c].p, cells[c].n);
            } else {
                own[c].clear();
                agdUtf8::append(own[c], rows.getCell(row, c));
                t[c] = own[c];
                encodedHere[c] = true;
            }
        }
    }

    // Whether the last read encoded the text of `column` into this object's own room (where
    // it stays only until the next read).
    bool encoded(int column) const { return encodedHere[column]; }

private:
    const agdRows& rows;
    const agdUtf8Rows* bytes;
    const int columns;
    agdUtf8Cell cells[agdAddressColumns];
    std::string own[agdAddressColumns];
    bool encodedHere[agdAddressColumns] = {};
};

} // namespace

void agdVcardExport::appendCard(std::string& out, const agdVcardCard::Texts& texts, const std::string& uid)
{
    View t[agdAddressColumns];
    for (int c = 0; c < agdAddressColumns; ++c)
        t[c] = texts[c];
    std::string joined, fold, folded;
    const size_t start = out.size();
    out.resize(start + cardRoom(t, uid));
    out.resize((size_t)(putCard(&out[start], t, uid, joined, fold, folded) - out.data()));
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
    agdByteArena encoded;   // reference texts that had to be encoded
    for (long row : which) {
        View ref;
        texts.read(row, &ref, 1);
        if (texts.encoded(0))
            ref = View(encoded.add(ref.data(), ref.size()), ref.size());
        uidOfCard.push_back(ref);
    }
    uids.reserve(std::max(uids.size(), which.size()));   // the first export: room for all
    uids.uidsFor(uidOfCard.data(), uidOfCard.size(), uidOfCard.data());
    const agdResult kept = uids.save();
    if (kept.failed())
        return kept;
    // The cards stream through the safe write's buffer, one card at a time.
    const agdResult written = agdSafeWrite(target, [&](agdSafeStream& out) {
        View t[agdAddressColumns];
        std::string joined, fold, folded;
        std::vector<char> card;
        for (size_t i = 0; i < which.size(); ++i) {
            texts.read(which[i], t, agdAddressColumns);
            const size_t room = cardRoom(t, uidOfCard[i]);
            if (card.size() < room)
                card.resize(room);
            const char* end = putCard(card.data(), t, uidOfCard[i], joined, fold, folded);
            out.append(card.data(), (size_t)(end - card.data()));
        }
    }, false);
    if (written.failed())
        return written;
    return agdResult::success((int)which.size());
}
