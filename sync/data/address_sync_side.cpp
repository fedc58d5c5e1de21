#include "sync/data/address_sync_side.h"

#include "address/data/address_book.h"
#include "address/data/address_context.h"
#include "address/data/address_fields.h"
#include "address/data/address_file.h"
#include "address/data/vcard_export.h"
#include "address/data/vcard_import.h"
#include "base/file_bytes.h"
#include "base/safe_write.h"
#include "base/text_decoder.h"
#include "base/uid_map.h"
#include "base/utf8.h"
#include "sync/data/sync_engine.h"

#include <wx/filefn.h>

#include <unordered_map>

namespace {

wxString noDirectory()
{
    return wxString::FromUTF8("Es ist kein Datenverzeichnis gewählt.");
}

// The card of one address as it travels: without its reference number.
std::string cardOf(agdVcardCard::Texts& texts, const std::string& uid)
{
    texts[agdVcRef].clear();
    std::string out;
    agdVcardExport::appendCard(out, texts, uid);
    return out;
}

// The texts of the one address a card text stands for; false, with why, when it stands for
// none or several.
bool textsOf(const std::string& text, agdVcardCard::Texts& texts, wxString& why)
{
    agdTextDecoder decoder;
    decoder.setBytes(text);
    agdVcardImport in;
    const agdResult r = in.read(decoder);
    if (r.failed()) {
        why = r.reason();
        return false;
    }
    if (in.items().size() != 1 || in.incomplete() > 0) {
        why = wxString::FromUTF8("mehr als eine Adresse in einem Eintrag");
        return false;
    }
    in.items()[0].card.unpack(texts);
    return true;
}

bool usable(const agdAddressBook* book)
{
    return book && agdAD->file && !agdAD->file->path.empty();
}

// Edits in the list are the user's to save: a sync would send them, and saving what it took
// would save them too.
agdResult unsavedEdits()
{
    return agdResult::failure(wxString::FromUTF8("Die Adressliste hat ungespeicherte Änderungen; die Adressen "
                                                 "werden erst nach dem Speichern abgeglichen."));
}

} // namespace

agdASyncSide::agdASyncSide(agdAddressBook* b) : book(b) {}

agdResult agdASyncSide::records(std::map<std::string, std::string>& out)
{
    out.clear();
    if (!usable(book))
        return agdResult::failure(noDirectory());
    if (book->changed())
        return unsavedEdits();
    agdUidMap uids(agdUidMap::fileBeside(agdAD->file->path));
    agdResult r = uids.load();
    if (r.failed())
        return r;
    agdVcardCard::Texts texts;
    for (long row = 0; row < book->count(); ++row) {
        const agdAddressRecord record = book->recordAt(row);
        for (int c = 0; c < agdAddressColumns; ++c)
            texts[c] = agdUtf8::of(record.cells[(size_t)c]);
        if (texts[agdVcRef].empty())
            continue;   // no key to keep a UID under
        const std::string uid = uids.uidOf(texts[agdVcRef]);
        out[uid] = cardOf(texts, uid);
    }
    // A UID handed out here must be the same the next time.
    r = uids.save();
    if (r.failed())
        return r;
    return agdResult::success((int)out.size());
}

std::string agdASyncSide::stored(const std::string& serverText, wxString& why)
{
    agdVcardCard::Texts texts;
    if (!textsOf(serverText, texts, why))
        return "";
    return cardOf(texts, agdSyncEngine::uidOf(serverText));
}

agdResult agdASyncSide::apply(const std::map<std::string, std::string>& put,
                              const std::vector<std::string>& drop)
{
    if (!usable(book))
        return agdResult::failure(noDirectory());
    if (book->changed())
        return unsavedEdits();
    const wxString uidFile = agdUidMap::fileBeside(agdAD->file->path);
    std::string before;   // the UID file as it is, to go back to
    const int had = agdFileBytes::read(uidFile, before);
    if (had == agdFileBytes::Unreadable)
        return agdResult::unreadable(uidFile);
    agdUidMap uids(uidFile);
    agdResult r = uids.load();
    if (r.failed())
        return r;
    // Every card is read before the book changes.
    std::vector<std::pair<std::string, agdAddressRecord>> incoming;
    agdVcardCard::Texts texts;
    for (const auto& p : put) {
        wxString why;
        if (!textsOf(p.second, texts, why))
            return agdResult::failure(why);
        agdAddressRecord record;
        for (int c = agdVcMark; c < agdAddressColumns; ++c)
            record.cells[(size_t)c] = wxString::FromUTF8(texts[c].data(), texts[c].size());
        incoming.push_back({p.first, record});
    }
    std::unordered_map<std::string, long> rowOf;   // reference text -> row
    for (long row = 0; row < book->count(); ++row)
        rowOf.emplace(agdUtf8::of(book->recordAt(row).cells[0]), row);
    auto rowFor = [&](const std::string& uid) {
        const std::string key = uids.keyOf(uid);
        const auto at = key.empty() ? rowOf.end() : rowOf.find(key);
        return at == rowOf.end() ? -1L : at->second;
    };

    for (const auto& in : incoming) {
        const long row = rowFor(in.first);
        if (row >= 0) {
            r = book->overwrite(book->numberAt(row), in.second);
        } else {
            r = book->add(in.second);
            if (!r.failed()) {
                const std::string key = agdUtf8::of(book->recordAt(book->count() - 1).cells[0]);
                (void)uids.set(key, in.first);
            }
        }
        if (r.failed())
            return r;
    }
    std::vector<long> gone;
    for (const std::string& uid : drop) {
        const long row = rowFor(uid);
        if (row >= 0)
            gone.push_back(row);
        uids.drop(uids.keyOf(uid));
    }
    if (!gone.empty())
        (void)book->dropRows(gone);
    // The UIDs first: an address saved without its UID would go to the server once more. If
    // the address file then cannot be saved, the UID file goes back to how it was, so that
    // it names no address the file does not hold.
    r = uids.save();
    if (r.failed())
        return r;
    book->markChanged();
    r = book->save();
    if (r.failed()) {
        if (had == agdFileBytes::Missing)
            wxRemoveFile(uidFile);
        else
            (void)agdSafeWrite(uidFile, before, false);
        // The rows as the file holds them (the book had no edits of the user's before): the
        // sync takes those addresses again next time.
        book->load();
        book->setChanged(false);
        return r;
    }
    return agdResult::success((int)(put.size() + gone.size()));
}

std::vector<std::pair<wxString, wxString>> agdASyncSide::fields(const std::string& text)
{
    std::vector<std::pair<wxString, wxString>> out;
    agdVcardCard::Texts texts;
    wxString why;
    if (!textsOf(text, texts, why))
        return out;
    out.push_back({L"M.", wxString::FromUTF8(texts[agdVcMark].data(), texts[agdVcMark].size())});
    for (int f = 0; f < agdFieldCount; ++f) {
        const std::string& t = texts[agdVcType + f];
        out.push_back({stLiob[f].label, wxString::FromUTF8(t.data(), t.size())});
    }
    return out;
}

std::string agdASyncSide::withFields(const std::string& text, const std::vector<wxString>& values)
{
    agdVcardCard::Texts texts;
    wxString why;
    if (!textsOf(text, texts, why) || values.size() != (size_t)(agdAddressColumns - 1))
        return text;
    for (int c = agdVcMark; c < agdAddressColumns; ++c)
        texts[c] = agdUtf8::of(values[(size_t)(c - 1)]);
    return cardOf(texts, agdSyncEngine::uidOf(text));
}
