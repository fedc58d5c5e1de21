// agdTFile: the data directory, the path of "Termine.csv", its header line, reading it whole (readCSVFile); the line helpers of appointment_file_internal.h.

#include "appointments/data/appointment_file.h"

#include "base/data_dir.h"
#include "base/data_dir_lock.h"
#include "base/rows.h"
#include "base/utf8.h"
#include "appointments/data/appointment_columns.h"
#include "appointments/data/file_cache.h"
#include "appointments/data/appointment_file_internal.h"
#include "appointments/data/lazy_rows.h"
#include "appointments/data/decoded_file.h"
#include "appointments/data/date_text.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cstring>
#include <memory>

namespace {

typedef agdTDecodedFile::Line Line;

} // namespace

void fillCells(agdRows* list, long row, int columns, const Line& l, size_t pos, char sep)
{
    for (int c = 0; c < columns && pos < l.n; ++c) {
        const size_t end = agdTDecodedFile::scanField(l.p, pos, l.n, sep);
        if (end > pos)
            list->setCell(row, c, agdTDecodedFile::fieldText(l.p, pos, end, sep));
        pos = end + 1;
    }
}

void passHeader(agdTDecodedFile& buf, char sep)
{
    Line first;
    if (buf.next(first) && !agdTDecodedFile::isHeader(first, sep))
        buf.rewind();
}

void fieldBounds(Line t, size_t from, int index, char sep, size_t* b, size_t* e)
{
    size_t pos = from < t.n ? from : t.n;
    for (int i = 0;; ++i) {
        const size_t end = agdTDecodedFile::scanField(t.p, pos, t.n, sep);
        if (i == index) {
            *b = pos;
            *e = end;
            return;
        }
        pos = end + 1 < t.n ? end + 1 : t.n;
    }
}

size_t lineCount(const agdTDecodedFile& text)
{
    size_t n = 0;
    const char* p = text.text();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', (size_t)(end - p)))) != nullptr) {
        ++n;
        ++p;
    }
    return n;
}

agdTFile::agdTFile(const wxString& dir)
    : dtanf(1, wxDateTime::Jan, 2012, 7, 0)
    , dtende(1, wxDateTime::Jan, 2012, 20, 0)
    , db(dir)
{
}

void agdTFile::setDB(const wxString& dir)
{
    db = dir;
}

const wxString& agdTFile::getDB()
{
    if (agdDir.known())
        db = agdDir.get();
    return db;
}

bool agdTFile::strPfad(wxString& path)
{
    path = getDB();
    if (path.empty())
        return false;
    wxFileName dir = wxFileName::DirName(path);
    dir.AppendDir("Termine");
    dir.AppendDir("Meine");
    if (!dir.DirExists() && agdDataDirLock::program().mayWrite(dir.GetPath()).done()) {
        wxLogNull quiet; // a directory that cannot be made shows up as a failed save
        wxFileName::Mkdir(dir.GetPath(), 0777, 0);
    }
    wxFileName file(dir.GetPath(), "Termine.csv");
    path = file.GetFullPath();
    return true;
}

std::shared_ptr<agdTDecodedFile> agdTFile::loadOwn()
{
    wxString path;
    if (!strPfad(path))
        return nullptr;
    std::shared_ptr<const agdTDecodedFile> whole = agdTFileCache::whole(path);
    if (!whole)
        return nullptr;
    std::shared_ptr<agdTDecodedFile> buf = std::make_shared<agdTDecodedFile>();
    buf->view(whole, 0, whole->size());
    return buf;
}

std::shared_ptr<agdTDecodedFile> agdTFile::loadFree()
{
    wxString path;
    if (!strPfad(path))
        return nullptr;
    if (std::shared_ptr<agdTDecodedFile> buf = loadOwn())
        return buf;
    // Something there that cannot be read: nothing is known to be free.
    return wxFileName::Exists(path) ? nullptr : std::make_shared<agdTDecodedFile>();
}

void agdTFile::writeHd(std::string* out, char sep)
{
    *out += "TNB";
    *out += sep;
    for (const agdTLiob* c = stTLiob; !c->name.empty(); ++c) {
        *out += agdUtf8::of(c->name);
        *out += sep;
    }
    *out += "\r\n";
}

namespace {

// A line as readCSVFile takes it: with more than ten characters the number of the first
// nine is the row's item data and the fields start after the first ten; trailing white
// space goes.
Line csvRow(Line l, bool* hasKey, long* key)
{
    *key = 0;
    *hasKey = false;
    const size_t ten = agdTDecodedFile::charOffset(l, 10);
    if (ten < l.n) { // more than ten characters: key, separator, fields
        const size_t nine = agdTDecodedFile::charOffset(l, 9);
        *key = agdTDecodedFile::leadingNumber(l.p, nine);
        *hasKey = true;
        l.p += ten;
        l.n -= ten;
    }
    return agdTDecodedFile::trimRight(l);
}

// The lines of a whole file as readCSVFile takes them (csvRow): for each line, empty ones
// included, `put(fields, hasKey, key)`. Returns the number of lines.
template <class Put>
int eachCSVLine(agdTDecodedFile& buf, bool skipHeader, char sep, Put put)
{
    Line l;
    if (skipHeader)
        passHeader(buf, sep);
    int rows = 0;
    while (buf.next(l)) {
        ++rows;
        bool hasKey;
        long key;
        const Line fields = csvRow(l, &hasKey, &key);
        put(fields, hasKey, key);
    }
    return rows;
}

// csvRow as the lazy rows take a line of a whole file.
Line csvRowOf(Line l, long* key)
{
    bool hasKey;
    return csvRow(l, &hasKey, key);
}

} // namespace

int agdTFile::readCSVFile(const wxString& path, agdRows* list, bool skipHeader, char sep)
{
    if (!list)
        return 0;
    wxString file = path;
    if (file.empty() && !strPfad(file))
        return 0;
    agdTDecodedFile buf;
    if (buf.load(file) != agdTDecodedFile::Loaded)
        return 0;
    list->deleteAllRows();
    const int columns = list->columnCount();
    const int rows = eachCSVLine(buf, skipHeader, sep, [&](Line l, bool hasKey, long key) {
        const long row = list->appendRow();
        if (hasKey)
            list->setRowData(row, key);
        fillCells(list, row, columns, l, 0, sep);
    });
    list->refresh();
    return rows;
}

int agdTFile::readCSVFile(const wxString& path, agdTLazyRows* lines, bool skipHeader, char sep, long firstRows)
{
    if (!lines)
        return 0;
    wxString file = path;
    if (file.empty() && !strPfad(file))
        return 0;
    // The file's pages as they are: nothing is read or checked beyond the lines indexed.
    std::shared_ptr<agdTDecodedFile> buf = std::make_shared<agdTDecodedFile>();
    if (buf->mapUnchecked(file) != agdTDecodedFile::Loaded)
        return 0;
    agdTDecodedFile head;
    head.view(buf, 0, buf->size());
    if (skipHeader)
        passHeader(head, sep);
    lines->index(buf, head.position(), sep, csvRowOf);
    lines->reach(firstRows);
    return (int)lines->count();
}

void agdTFile::getSorStrOfLine(wxString& out, const wxString& line, char sep)
{
    const int p = line.Find(wxUniChar(sep));
    out.Printf("%lu", (unsigned long)agdSortNumber(p == wxNOT_FOUND ? line : line.Left(p)));
}
