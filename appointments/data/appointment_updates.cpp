// agdTFile: the updates of "Termine.csv" (saveTeLi, replaceMinute, saveCopyLi, delTeM) and the form of a record.

#include "appointments/data/appointment_file.h"

#include "base/file_stamp.h"
#include "base/safe_write.h"
#include "base/field_escape.h"
#include "base/utf8.h"
#include "appointments/data/file_cache.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/date_text.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef agdTDecodedFile::Line Line;

// Copies a line of the old file: trailing white space goes, an empty line is dropped.
void copyLine(agdSafeStream& out, Line l)
{
    l = agdTDecodedFile::trimRight(l);
    if (l.empty())
        return;
    out.append(l.p, l.n);
    out.append("\r\n", 2);
}

// A field as written, followed by the separator: as it is, in quotes when it holds the
// separator; the escape form where that would not read back as the value (a quote
// together with the separator, a leading quote, a line break, the mark in front of a value
// that the escape form would give).
void putField(std::string& out, const wxString& field, char sep)
{
    std::string f = agdUtf8::of(field);
    // Most fields hold no quote, no line break and no escape mark: no escape is needed.
    const bool plain = f.find_first_of("\"\r\n") == std::string::npos && !agdFieldEscape::marked(f.data(), f.size());
    if (!plain && agdTDecodedFile::needsEscape(field, sep)) {
        out += agdUtf8::of(agdFieldEscape::escape(field, wxUniChar(sep)));
    } else if (f.find(sep) != std::string::npos) {
        out += '"';
        out += f;
        out += '"';
    } else {
        out += f;
    }
    out += sep;
}

// The header of the new content: the old file's header line; a new header when the file
// has none (missing, empty, or its first line is an appointment, which then stays in
// `buf` to be copied like the others).
void putHeader(agdSafeStream& out, agdTDecodedFile* buf, bool exists, char sep)
{
    Line first;
    if (exists && buf->next(first)) {
        if (!agdTDecodedFile::isHeader(first, sep))
            buf->rewind();
        else if (!first.empty()) {
            out.append(first.p, first.n);
            out.append("\r\n", 2);
            return;
        }
    }
    std::string header;
    agdTFile::writeHd(&header, sep);
    out += header;
}

// Passes over the header line as putHeader does, without writing it.
void skipHeader(agdTDecodedFile* buf, char sep)
{
    Line first;
    if (buf->next(first) && !agdTDecodedFile::isHeader(first, sep))
        buf->rewind();
}

// Sort keys hold two digits of the year, and only from 2010 on nine digits that compare
// as text in time order.
wxString yearsText()
{
    return L"Termine k\u00f6nnen nur von 2010 bis 2099 gespeichert werden.";
}

bool nineDigits(const wxString& key)
{
    if (key.length() != 9)
        return false;
    for (wxUniChar c : key)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

agdResult agdTFile::saveTeLi(const wxString& key, const wxArrayString* fields, bool backup,
                             char sep)
{
    return putRecord(key, fields, backup, sep, false);
}

agdResult agdTFile::replaceMinute(const wxString& key, const wxArrayString* fields, char sep)
{
    return putRecord(key, fields, true, sep, true);
}

agdResult agdTFile::putRecord(const wxString& key, const wxArrayString* fields, bool backup,
                              char sep, bool wholeMinute)
{
    wxString path;
    // An empty key would match the first appointment of the file and replace it.
    if (!fields || fields->GetCount() < 2 || key.empty() || !strPfad(path))
        return agdResult::refusedQuietly();
    const agdResult start = checkStart((*fields)[0]);
    if (start.failed())
        return start;
    const std::string k = agdUtf8::of(key);
    std::string line = k;
    line += sep;
    for (const wxString& f : *fields)
        putField(line, f, sep);
    line += "\r\n";

    // The line replaced is the first of the key wherever it stands (with `wholeMinute`
    // every line of the key goes); without one the new line goes before the first line
    // of a later key. A line without a key is never taken for either.
    auto keyIs = [&](const Line& l, int* order) {
        size_t kl;
        if (!agdTOrder::keyOf(l.p, l.n, sep, &kl))
            return false;
        *order = agdTDecodedFile::compare(l.p, kl, k.data(), k.size());
        return true;
    };
    const agdResult written = rewrite(path, backup, false, [&](agdSafeStream& to, agdTDecodedFile& buf,
                                                                bool exists) {
        long sameAt = -1, laterAt = -1;
        Line l;
        int c;
        if (exists) {
            skipHeader(&buf, sep);
            for (long i = 0; buf.next(l) && sameAt < 0; ++i) {
                if (!keyIs(l, &c))
                    continue;
                if (c == 0)
                    sameAt = i;
                else if (c > 0 && laterAt < 0)
                    laterAt = i;
            }
            buf.rewind();
        }
        const long placeAt = sameAt >= 0 ? sameAt : laterAt;
        putHeader(to, &buf, exists, sep);
        bool placed = false;
        for (long i = 0; exists && buf.next(l); ++i) {
            if (i == placeAt) {
                to += line;
                placed = true;
                if (sameAt >= 0)
                    continue;
            } else if (sameAt >= 0 && wholeMinute && keyIs(l, &c) && c == 0) {
                continue;
            }
            copyLine(to, l);
        }
        if (!placed)
            to += line;
    });
    return written.done() ? agdResult::success((int)fields->GetCount()) : written;
}

agdResult agdTFile::saveCopyLi(const wxArrayString* lines, char sep)
{
    wxString path;
    if (!lines || lines->IsEmpty() || !strPfad(path))
        return agdResult::refusedQuietly();
    for (const wxString& entry : *lines) {
        if (entry.empty())
            continue;
        const int p = entry.Find(wxUniChar(sep));
        const agdResult start = checkStart(p == wxNOT_FOUND ? entry : entry.Left(p));
        if (start.failed())
            return start;
    }
    // The entries as lines of the file, each with its key; an empty one is no entry.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const wxString& entry : *lines) {
        std::string e = agdUtf8::of(entry);
        // The entry comes with its CR LF; it must stay one line whatever it holds.
        while (!e.empty() && (e.back() == '\r' || e.back() == '\n'))
            e.pop_back();
        for (char& c : e)
            if (c == '\r' || c == '\n')
                c = ' ';
        if (e.empty())
            continue;
        wxString kw;
        getSorStrOfLine(kw, entry, sep);
        entries.emplace_back(agdUtf8::of(kw), std::move(e));
    }
    if (entries.empty())
        return agdResult::refusedQuietly();

    const agdResult saved = rewrite(path, true, false,
                                    [&](agdSafeStream& to, agdTDecodedFile& buf, bool exists) {
        putHeader(to, &buf, exists, sep);
        Line l;
        bool pending = exists && buf.next(l); // the line of the old file not yet placed
        for (const auto& entry : entries) {
            const std::string& k = entry.first;
            // Behind the appointments up to its minute; a line without a key is no
            // boundary.
            while (pending) {
                size_t kl;
                if (agdTOrder::keyOf(l.p, l.n, sep, &kl)
                    && agdTDecodedFile::compare(l.p, kl, k.data(), k.size()) > 0)
                    break;
                copyLine(to, l);
                pending = buf.next(l);
            }
            to += k;
            to += sep;
            to += entry.second;
            to.append("\r\n", 2);
        }
        while (pending) {
            copyLine(to, l);
            pending = buf.next(l);
        }
    });
    return saved.done() ? agdResult::success((int)entries.size()) : saved;
}

agdResult agdTFile::delTeM(const wxString& key, bool all, char sep)
{
    wxString path;
    // An empty key is the beginning of every line: it would delete them all.
    if (key.empty() || !strPfad(path))
        return agdResult::refusedQuietly();
    // Only a nine-digit key (a start from 2010 to 2099) compares with the file's keys as
    // numbers do; a shorter one would delete appointments of other years.
    if (!nineDigits(key))
        return agdResult::failure(yearsText());
    const std::string k = agdUtf8::of(key);
    int earlier = 0;
    const agdResult saved = rewrite(path, true, true, [&](agdSafeStream& to, agdTDecodedFile& buf,
                                                          bool) {
        putHeader(to, &buf, true, sep);
        Line l;
        while (buf.next(l)) {
            l = agdTDecodedFile::trimRight(l);
            if (l.empty())
                continue;
            // Only appointments go: a line without a key stays, whatever its first
            // characters.
            size_t kl;
            const int c = agdTOrder::keyOf(l.p, l.n, sep, &kl)
                              ? agdTDecodedFile::compare(l.p, kl, k.data(), k.size())
                              : 1;
            if (c == 0)
                continue;
            if (c < 0 && all) {
                ++earlier;
                continue;
            }
            copyLine(to, l);
        }
    });
    return saved.done() ? agdResult::success(earlier) : saved;
}

wxString agdTFile::recordText(const wxArrayString& fields, char sep)
{
    std::string line;
    appendRecord(&line, fields, sep);
    return agdTDecodedFile::toWx(line.data(), line.size());
}

void agdTFile::appendRecord(std::string* out, const wxArrayString& fields, char sep)
{
    for (const wxString& f : fields)
        putField(*out, f, sep);
    *out += "\r\n";
}

void agdTFile::appendRecord(std::string* out, const std::string_view* fields, size_t n, char sep)
{
    for (size_t i = 0; i < n; ++i) {
        const std::string_view f = fields[i];
        // Valid UTF-8 without quote, line break or escape mark is written as putField
        // writes its string of the toolkit: as it is, in quotes when it holds the separator.
        if (f.find_first_of("\"\r\n") == std::string_view::npos && !agdFieldEscape::marked(f.data(), f.size())
            && agdTextDecoder::validUtf8(f.data(), f.size())) {
            const bool quote = f.find(sep) != std::string_view::npos;
            if (quote)
                *out += '"';
            out->append(f.data(), f.size());
            if (quote)
                *out += '"';
            *out += sep;
        } else {
            putField(*out, agdTextDecoder::toWx(f.data(), f.size()), sep);
        }
    }
    *out += "\r\n";
}

agdResult agdTFile::rewrite(const wxString& path, bool backup, bool onlyExisting,
                           const std::function<void(agdSafeStream&, agdTDecodedFile&, bool)>& produce,
                           const agdSafeCompanions& beside)
{
    agdSafeFile out(path);
    agdResult written = agdResult::refusedQuietly();
    agdFileStamp read;
    {
        agdTDecodedFile buf;
        bool exists;
        const agdResult loaded = loadForUpdate(buf, path, &exists, &read);
        if (loaded.failed())
            return loaded;
        if (!exists && onlyExisting)
            return agdResult::refusedQuietly();
        written = out.write([&](agdSafeStream& to) { produce(to, buf, exists); });
    }
    // The old file's text is let go before the files beside it are written and the new
    // file takes its place.
    std::vector<agdSafeCommit> together{{&out, backup}};
    if (written.done() && beside)
        written = beside(&together);
    if (written.done())
        written = stillAsRead(path, read);
    if (written.done()) {
        written = agdSafeFile::commitTogether(together);
        // In place, the file is written even where a file beside it is not: that one's
        // agdSafeFile tells why.
        if (written.failed() && out.committed())
            written = agdResult::success();
    }
    agdTFileCache::drop();
    return written;
}

agdResult agdTFile::loadForUpdate(agdTDecodedFile& buf, const wxString& path, bool* exists,
                                  agdFileStamp* read)
{
    *read = agdFileStamp::of(path);
    // An update reads the file as it is now, never the copy the queries share; the copy
    // goes first. The file's pages are mapped, not read into fresh memory, and given back
    // as the reading passes them: the new file is written as a stream beside them.
    agdTFileCache::drop();
    const int state = buf.mapPassing(path);
    *exists = state == agdTDecodedFile::Loaded;
    // Taken for missing, it would be replaced by a file of the one new appointment.
    return state == agdTDecodedFile::Unreadable ? agdResult::unreadable(path) : agdResult::success();
}

agdResult agdTFile::stillAsRead(const wxString& path, const agdFileStamp& read)
{
    // Another program that wrote the file while it was read (a spreadsheet saving in
    // place) would leave the new file a mix of its text and ours, or lose its change:
    // nothing is replaced, and the user stores again on the file as it is now.
    if (agdFileStamp::of(path) == read)
        return agdResult::success();
    return agdResult::failure(wxString::Format(
        L"\u201e%s\u201c wurde w\u00e4hrend des Speicherns von einem anderen Programm ge\u00e4ndert.",
        path));
}

agdResult agdTFile::checkStart(const wxString& start)
{
    const int year = agdStartYear(start);
    if (year >= 2010 && year <= 2099)
        return agdResult::success();
    if (year == 0)
        return agdResult::failure(
            wxString::Format(L"Der Beginn \u201e%s\u201c ist kein Datum mit Uhrzeit.", start));
    return agdResult::failure(yearsText() + wxString::Format(L" (Beginn: %s)", start));
}
