// agdTFile: the updates of "Termine.csv" (saveTeLi, replaceMinute, saveCopyLi, delTeM) and the form of a record.

#include "appointments/data/appointment_file.h"

#include "base/safe_write.h"
#include "base/field_escape.h"
#include "base/utf8.h"
#include "appointments/data/file_cache.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/date_text.h"

#include <string>

namespace {

typedef agdTDecodedFile::Line Line;

// Copies a line of the old file: trailing white space goes, an empty line is dropped.
void copyLine(std::string& out, Line l)
{
    l = agdTDecodedFile::trimRight(l);
    if (l.empty())
        return;
    out.append(l.p, l.n);
    out += "\r\n";
}

// A field as written, followed by the separator: as it is, in quotes when it holds the
// separator; the escape form where that would not read back as the value (a quote
// together with the separator, a leading quote, a line break, the mark in front of a value
// that the escape form would give).
void putField(std::string& out, const wxString& field, char sep)
{
    if (agdTDecodedFile::needsEscape(field, sep)) {
        out += agdUtf8::of(agdFieldEscape::escape(field, wxUniChar(sep)));
    } else {
        const std::string f = agdUtf8::of(field);
        if (f.find(sep) != std::string::npos)
            out += '"' + f + '"';
        else
            out += f;
    }
    out += sep;
}

// The header of the new content: the old file's header line; a new header when the file
// has none (missing, empty, or its first line is an appointment, which then stays in
// `buf` to be copied like the others).
void putHeader(std::string& out, agdTDecodedFile* buf, bool exists, char sep)
{
    Line first;
    if (exists && buf->next(first)) {
        if (!agdTDecodedFile::isHeader(first, sep))
            buf->rewind();
        else if (!first.empty()) {
            out.append(first.p, first.n);
            out += "\r\n";
            return;
        }
    }
    agdTFile::writeHd(&out, sep);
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
    agdTDecodedFile buf;
    bool exists;
    const agdResult loaded = loadForUpdate(buf, path, &exists);
    if (loaded.failed())
        return loaded;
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
    std::string out;
    long sameAt = -1, laterAt = -1;
    Line l;
    int c;
    if (exists) {
        putHeader(out, &buf, exists, sep);
        for (long i = 0; buf.next(l) && sameAt < 0; ++i) {
            if (!keyIs(l, &c))
                continue;
            if (c == 0)
                sameAt = i;
            else if (c > 0 && laterAt < 0)
                laterAt = i;
        }
        buf.rewind();
        out.clear();
    }
    out.reserve(buf.size() + line.size() + 128);
    putHeader(out, &buf, exists, sep);
    const long placeAt = sameAt >= 0 ? sameAt : laterAt;
    bool placed = false;
    for (long i = 0; exists && buf.next(l); ++i) {
        if (i == placeAt) {
            out += line;
            placed = true;
            if (sameAt >= 0)
                continue;
        } else if (sameAt >= 0 && wholeMinute && keyIs(l, &c) && c == 0) {
            continue;
        }
        copyLine(out, l);
    }
    if (!placed)
        out += line;

    const agdResult written = agdSafeWrite(path, out, backup);
    agdTFileCache::drop();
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
    agdTDecodedFile buf;
    bool exists;
    const agdResult loaded = loadForUpdate(buf, path, &exists);
    if (loaded.failed())
        return loaded;

    std::string out;
    out.reserve(buf.size() + lines->GetCount() * 128 + 128);
    putHeader(out, &buf, exists, sep);
    Line l;
    bool pending = exists && buf.next(l); // the line of the old file not yet placed
    int written = 0;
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
        const std::string k = agdUtf8::of(kw);
        // Behind the appointments up to its minute; a line without a key is no boundary.
        while (pending) {
            size_t kl;
            if (agdTOrder::keyOf(l.p, l.n, sep, &kl)
                && agdTDecodedFile::compare(l.p, kl, k.data(), k.size()) > 0)
                break;
            copyLine(out, l);
            pending = buf.next(l);
        }
        out += k;
        out += sep;
        out += e;
        out += "\r\n";
        ++written;
    }
    while (pending) {
        copyLine(out, l);
        pending = buf.next(l);
    }
    if (written == 0)
        return agdResult::refusedQuietly();
    const agdResult saved = agdSafeWrite(path, out, true);
    agdTFileCache::drop();
    return saved.done() ? agdResult::success(written) : saved;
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
    agdTDecodedFile buf;
    bool exists;
    const agdResult loaded = loadForUpdate(buf, path, &exists);
    if (loaded.failed())
        return loaded;
    if (!exists)
        return agdResult::refusedQuietly();
    const std::string k = agdUtf8::of(key);
    std::string out;
    out.reserve(buf.size());
    putHeader(out, &buf, true, sep);
    int earlier = 0;
    Line l;
    while (buf.next(l)) {
        l = agdTDecodedFile::trimRight(l);
        if (l.empty())
            continue;
        // Only appointments go: a line without a key stays, whatever its first characters.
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
        copyLine(out, l);
    }
    const agdResult saved = agdSafeWrite(path, out, true);
    agdTFileCache::drop();
    return saved.done() ? agdResult::success(earlier) : saved;
}

wxString agdTFile::recordText(const wxArrayString& fields, char sep)
{
    std::string line;
    for (const wxString& f : fields)
        putField(line, f, sep);
    line += "\r\n";
    return agdTDecodedFile::toWx(line.data(), line.size());
}

agdResult agdTFile::loadForUpdate(agdTDecodedFile& buf, const wxString& path, bool* exists)
{
    // An update reads the file as it is now, never the copy the queries share; the copy
    // goes first, so its memory is free for the new content.
    agdTFileCache::drop();
    const int state = buf.load(path);
    *exists = state == agdTDecodedFile::Loaded;
    // Taken for missing, it would be replaced by a file of the one new appointment.
    return state == agdTDecodedFile::Unreadable ? agdResult::unreadable(path) : agdResult::success();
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
