#include "address/data/address_book.h"

#include "address/data/address_context.h"
#include "address/data/address_exchange.h"
#include "address/data/address_file.h"
#include "base/app_context.h"
#include "base/text_decoder.h"
#include "base/uid_map.h"
#include "base/utf8.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_set>

#include <wx/filename.h>

namespace {

// Cells are kept in agdUtf8's lossless form with a length prefix, so whatever a cell held
// comes back unchanged.
void putLength(std::string& out, size_t n)
{
    while (n >= 0x80) {
        out += (char)(0x80 | (n & 0x7F));
        n >>= 7;
    }
    out += (char)n;
}

size_t lengthBytes(size_t n)
{
    size_t k = 1;
    for (; n >= 0x80; n >>= 7)
        ++k;
    return k;
}

char* putLength(char* out, size_t n)
{
    while (n >= 0x80) {
        *out++ = (char)(0x80 | (n & 0x7F));
        n >>= 7;
    }
    *out++ = (char)n;
    return out;
}

size_t getLength(const char* s, size_t& pos)
{
    size_t n = 0;
    int shift = 0;
    for (;;) {
        const unsigned char c = (unsigned char)s[pos++];
        n |= (size_t)(c & 0x7F) << shift;
        if (!(c & 0x80))
            return n;
        shift += 7;
    }
}

// Where cell `col` lies in a row's text: `prefix` is where its length prefix starts,
// the result where its text starts; `length` is the text's length in bytes.
size_t findCell(const char* cells, size_t size, int col, size_t& length, size_t* prefix = nullptr)
{
    size_t pos = 0;
    for (int i = 0;; ++i) {
        if (pos >= size) {
            length = 0;
            if (prefix)
                *prefix = size;
            return size;
        }
        const size_t at = pos;
        length = getLength(cells, pos);
        if (i == col) {
            if (prefix)
                *prefix = at;
            return pos;
        }
        pos += length;
    }
}

} // namespace

long checkRefNr(const wxString& text)
{
    return agdRefNumberWith(text, agdAD->file->prefix, agdAD->file->maxrow);
}

int getMaxRef(wxString& out, bool advance)
{
    agdFile* file = agdAD->file;
    const int n = file->maxrow;
    out = agdRefText(n, file->prefix);
    if (advance)
        ++file->maxrow;
    return n;
}

agdAddressBook::agdAddressBook() = default;

agdAddressBook::~agdAddressBook()
{
    if (agdAD->book == this)
        agdAD->book = nullptr;
    if (agdAD->file && agdAD->file->list == this)
        agdAD->file->list = nullptr;
}

void agdAddressBook::open()
{
    agdAD->book = this;
    if (agdAD->file)
        agdAD->file->list = this;
}

agdAddressRecord agdAddressBook::recordAt(long row) const
{
    agdAddressRecord record;
    record.number = getRowData(row);
    for (int col = 0; col < columns; ++col)
        record.cells[(size_t)col] = getCell(row, col);
    return record;
}

long agdAddressBook::findRow(long number) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].data == number)
            return (long)i;
    return -1;
}

agdResult agdAddressBook::add(const agdAddressRecord& record)
{
    const agdFile* file = agdAD->file;
    long number = record.number;
    // Without a next number (no data directory) no number is handed out, not even its own.
    if (file->maxrow <= 0 || number <= 0 || number >= INT_MAX || findRow(number) >= 0
        || !agdRefFits(number, (int)file->prefix.length())) {
        const wxString refused = agdRefRefusal(file->maxrow, file->prefix);
        if (!refused.empty())
            return agdResult::failure(refused);
        wxString ref;
        number = getMaxRef(ref, true);
    } else if (number >= file->maxrow) {
        // The next number handed out must not be one a row carries already.
        agdAD->file->maxrow = number + 1;
    }
    const long row = appendRow();
    setRowData(row, number);
    setCell(row, 0, agdRefText(number, file->prefix));
    putRecord(row, record);
    return agdResult::success((int)number);
}

agdResult agdAddressBook::overwrite(long number, const agdAddressRecord& record)
{
    const long row = number > 0 ? findRow(number) : -1;
    if (row < 0)
        return agdResult::refusedQuietly();
    putRecord(row, record);
    return agdResult::success(1);
}

void agdAddressBook::putRecord(long row, const agdAddressRecord& record)
{
    for (int col = 1; col < columns; ++col)
        setCell(row, col, record.cells[(size_t)col]);
}

void agdAddressBook::markChanged()
{
    modified = true;
    if (watch)
        watch();
}

agdExData agdAddressBook::exData(long row) const
{
    agdExData record;
    record.refText = getCell(row, 0);
    record.refNr = checkRefNr(record.refText);
    record.markText = getCell(row, 1);
    for (int col = 2; col < columns; ++col) {
        record.line += getCell(row, col);
        record.line += '\t';
    }
    return record;
}

wxString agdAddressBook::refTextRefusal(const agdExData& record) const
{
    // A longer text would be read as another number, and could replace that address.
    const agdFile* file = agdAD->file;
    return agdRefTextRefusal(record.refText, file->maxrow, file->prefix);
}

long agdAddressBook::takenRow(const agdExData& record) const
{
    const long v = checkRefNr(record.refText);
    return v > 0 ? findRow(v) : -1;
}

agdResult agdAddressBook::store(const agdExData& record, agdStoreAs how, long row)
{
    const wxString refused = refTextRefusal(record);
    if (!refused.empty())
        return agdResult::failure(refused);
    if (how == agdStoreAs::overwrite) {
        lstUpdate(record.line, row, false);
        return agdResult::success(2);
    }
    const agdFile* file = agdAD->file;
    if (how == agdStoreAs::fresh || checkRefNr(record.refText) == 0) {
        const wxString next = agdRefRefusal(file->maxrow, file->prefix);
        if (!next.empty())
            return agdResult::failure(next);
    }
    lstUpdate(record.line, -1, how == agdStoreAs::fresh);
    ++agdAD->file->maxrow;   // the number the form showed is used up
    return agdResult::success(1);
}

int agdAddressBook::lstUpdate(const wxString& line, long row, bool newNumber)
{
    const int n = columns;
    if (row < 0)
        row = appendRow();
    const int len = (int)line.length();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        wxString field;
        if (start < len) {
            const int end = agdF->scanString(line, '\t', start, len);
            if (end > start)
                field = line.Mid(start, end - start);
            start = end + 1;
        }
        if (i == 0) {
            long number = newNumber ? 0 : checkRefNr(field);
            if (newNumber || number == 0)
                number = getMaxRef(field, false);
            setRowData(row, number);
        }
        setCell(row, i, field);
    }
    return n;
}

int agdAddressBook::load()
{
    agdFile* file = agdAD->file;
    if (!file || file->path.empty() || file->list != this)
        return 0;
    return file->readCSVFile();
}

namespace {

// Ascending by reference number, compared as signed values.
template <class Row>
bool numberBefore(const Row& a, const Row& b)
{
    return a.data < b.data;
}

} // namespace

bool agdAddressBook::inNumberOrder() const
{
    return std::is_sorted(rows.begin(), rows.end(), numberBefore<Row>);
}

long agdAddressBook::sortByNumber(long follow)
{
    // A book saved before is in order: then nothing moves, and no buffer for the sort is
    // made.
    if (inNumberOrder())
        return follow >= 0 && (size_t)follow < rows.size() ? follow : -1;
    for (Row& r : rows)
        r.followed = false;
    if (follow >= 0 && (size_t)follow < rows.size())
        rows[(size_t)follow].followed = true;
    std::stable_sort(rows.begin(), rows.end(), numberBefore<Row>);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].followed)
            return (long)i;
    return -1;
}

agdResult agdAddressBook::save()
{
    agdFile* file = agdAD->file;
    if (!file || file->path.empty()) {
        // No data directory: there is no file to write. Say so rather than let the
        // user believe the addresses are kept.
        if (rows.empty())
            return agdResult::refusedQuietly();
        return agdResult::failure(
            L"Die Adressen wurden nicht gespeichert: es ist kein Datenverzeichnis gew\u00e4hlt.");
    }
    // Every address deleted: the file becomes an empty address book. A book that is
    // empty for another reason (no file was there to load) leaves it alone.
    const agdResult written = file->saveCSVFile(nullptr, rows.empty() && emptied);
    if (!written.failed()) {
        modified = false;
        forgetUidsOfDeleted(file->path);
    }
    return written;
}

void agdAddressBook::forgetUidsOfDeleted(const wxString& addressFile) const
{
    // The UIDs of exported and imported addresses are kept by reference number. Once the
    // file no longer holds an address, its UID goes too: a number handed out again after
    // the next start must not make a new address the old one's twin in other programs.
    // Where the UID file cannot be read or written, it stays as it is.
    const wxString uidFile = agdUidMap::fileBeside(addressFile);
    if (!wxFileName::FileExists(uidFile))
        return;
    agdUidMap uids(uidFile);
    if (uids.load().failed())
        return;
    std::unordered_set<std::string> kept;
    kept.reserve(rows.size());
    for (long row = 0; row < (long)rows.size(); ++row) {
        // The kept bytes are the UTF-8 of the text wherever they are UTF-8 at all.
        agdUtf8Cell cell;
        utf8Cells(row, &cell, 1);
        if (agdTextDecoder::validUtf8(cell.p, cell.n)) {
            kept.emplace(cell.p, cell.n);
        } else {
            std::string ref;
            agdUtf8::append(ref, getCell(row, 0));
            kept.insert(ref);
        }
    }
    uids.keepOnly(kept);
    (void)uids.save();
}

bool agdAddressBook::searches(const wxString& pattern, int column) const
{
    return !(column == 0 && pattern == "*") && column >= 0 && column < columns;
}

long agdAddressBook::find(const wxString& typed, int column, size_t& selected)
{
    hits = 0;
    if (!searches(typed, column))
        return 0;
    wxString pattern = typed;
    pattern.Trim(true);
    long first = -1;
    const long n = (long)rows.size();
    for (long row = 0; row < n; ++row) {
        Row& r = rows[(size_t)row];
        const wxString cell = getCell(row, column);
        r.checked = !cell.empty() && cell.Matches(pattern);
        hits += r.checked;
        if (r.checked && !r.selected) {
            r.selected = true;
            ++selected;
        }
        if (first < 0 && r.selected)
            first = row;
    }
    return first < 0 ? 0 : first;
}

long agdAddressBook::fill(const wxString& typed, int column)
{
    if (column < 0 || column >= columns)
        return 0;
    wxString value = typed;
    value.Trim(true);
    long filled = 0;
    for (size_t row = 0; row < rows.size(); ++row)
        if (cellLength(rows[row], column) == 0) {
            setCell((long)row, column, value);
            ++filled;
        }
    return filled;
}

long agdAddressBook::replaceSelected(const wxString& typed, int column)
{
    if (column < 0 || column >= columns)
        return 0;
    wxString value = typed;
    value.Trim(true);
    long changedRows = 0;
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].selected) {
            setCell((long)row, column, value);
            ++changedRows;
        }
    return changedRows;
}

long agdAddressBook::deleteSelected(long& focus)
{
    // All selected rows go in one pass: deleting them one by one would move the rows
    // behind each of them again and again. The followed row stays with its row, or moves
    // to the row that takes the place of a deleted one.
    const long followed = focus;
    focus = -1;
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if ((long)i == followed)
            focus = (long)kept;
        if (rows[i].selected) {
            waste += rows[i].size;
            continue;
        }
        // Rows before the first deleted one stay where they are; moving a row onto
        // itself would empty it.
        if (kept != i)
            rows[kept] = std::move(rows[i]);
        ++kept;
    }
    const long removed = (long)(rows.size() - kept);
    rows.resize(kept);
    compact();
    if (rows.empty() && removed > 0)
        emptied = true;
    if (focus >= (long)kept)
        focus = (long)kept - 1;
    return removed;
}

size_t agdAddressBook::dropRows(const std::vector<long>& drop)
{
    std::vector<bool> gone(rows.size(), false);
    for (long row : drop)
        if (row >= 0 && (size_t)row < rows.size())
            gone[(size_t)row] = true;
    size_t kept = 0, chosen = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (gone[i]) {
            waste += rows[i].size;
            continue;
        }
        if (kept != i)
            rows[kept] = std::move(rows[i]);
        chosen += rows[kept].selected;
        ++kept;
    }
    const bool removed = kept < rows.size();
    rows.resize(kept);
    compact();
    if (rows.empty() && removed)
        emptied = true;   // as after "löschen": saving writes an empty book
    return chosen;
}

void agdAddressBook::selectAll(bool on)
{
    for (Row& r : rows)
        r.selected = on;
}

void agdAddressBook::check(long row, bool on)
{
    if (row >= 0 && (size_t)row < rows.size())
        rows[(size_t)row].checked = on;
}

void agdAddressBook::deleteAllRows()
{
    rows.clear();
    text.clear();
    waste = 0;
    emptied = false;
    ++loaded;
}

long agdAddressBook::appendRow()
{
    rows.emplace_back();
    emptied = false;
    return (long)rows.size() - 1;
}

long agdAddressBook::appendUtf8Row(const agdUtf8Cell* cells, int count, long data)
{
    if (count > columns)
        count = columns;
    while (count > 0 && cells[count - 1].n == 0)
        --count;
    rows.emplace_back();
    emptied = false;
    Row& r = rows.back();
    r.data = data;
    // Written straight into the arena: a large book is mostly these bytes.
    size_t bytes = 0;
    for (int col = 0; col < count; ++col)
        bytes += lengthBytes(cells[col].n) + cells[col].n;
    char* at = text.room(bytes);
    r.cells = at;
    r.size = bytes;
    for (int col = 0; col < count; ++col) {
        at = putLength(at, cells[col].n);
        if (cells[col].n) {
            std::memcpy(at, cells[col].p, cells[col].n);
            at += cells[col].n;
        }
    }
    r.count = (unsigned short)count;
    return (long)rows.size() - 1;
}

void agdAddressBook::setCell(long row, int col, const wxString& value)
{
    if (row < 0 || (size_t)row >= rows.size() || col < 0 || col >= columns)
        return;
    Row& r = rows[(size_t)row];
    const std::string utf = agdUtf8::kept(value);
    std::string cells(r.cells, r.size);
    if (col >= r.count) {
        // Rows are mostly filled from the first cell to the last: append.
        for (; r.count < col; ++r.count)
            putLength(cells, 0);
        putLength(cells, utf.size());
        cells += utf;
        r.count = (unsigned short)(col + 1);
    } else {
        size_t length, prefix;
        const size_t start = findCell(r.cells, r.size, col, length, &prefix);
        std::string cell;
        putLength(cell, utf.size());
        cell += utf;
        cells.replace(prefix, start + length - prefix, cell);
    }
    putCells(r, cells);
}

wxString agdAddressBook::getCell(long row, int col) const
{
    if (row < 0 || (size_t)row >= rows.size() || col < 0 || col >= columns)
        return wxString();
    const Row& r = rows[(size_t)row];
    size_t length;
    const size_t start = findCell(r.cells, r.size, col, length);
    return length ? agdUtf8::fromKept(r.cells + start, length) : wxString();
}

bool agdAddressBook::utf8Cells(long row, agdUtf8Cell* cells, int count) const
{
    if (row < 0 || (size_t)row >= rows.size())
        return false;
    const Row& r = rows[(size_t)row];
    size_t pos = 0;
    for (int col = 0; col < count; ++col) {
        if (pos >= r.size) {
            cells[col] = agdUtf8Cell{r.cells + r.size, 0};
            continue;
        }
        const size_t length = getLength(r.cells, pos);
        cells[col] = agdUtf8Cell{r.cells + pos, length};
        pos += length;
    }
    return true;
}

size_t agdAddressBook::joinCells(long row, int count, char sep, char* out, size_t room) const
{
    if (row < 0 || (size_t)row >= rows.size())
        return cannot;
    const Row& r = rows[(size_t)row];
    if (count < 0)
        count = 0;
    // Every cell's length takes at least the one byte its separator takes in the output:
    // with room for the row's text and a separator per cell, the output fits.
    const bool roomy = r.size + (size_t)count <= room;
    if (!roomy) {
        size_t need = 0, pos = 0;
        int col = 0;
        for (; pos < r.size && col < count; ++col) {
            const size_t length = getLength(r.cells, pos);
            need += length + 1;
            pos += length;
        }
        need += (size_t)(count - col);
        if (need > room)
            return need;
    }
    char* const d = out;
    size_t n = 0;
    size_t pos = 0;
    int col = 0;
    if (r.size > 0 && roomy) {
        // Mostly every cell is shorter than 128 bytes and its length one byte: the row's
        // text after the first length is then the output with each later length in the
        // place of a separator. One copy, and the separators put in.
        std::memcpy(d, r.cells + 1, r.size - 1);
        for (; pos < r.size && col < count; ++col) {
            const unsigned char length = (unsigned char)r.cells[pos];
            if (length & 0x80)
                break;
            pos += 1 + length;
            d[pos - 1] = sep;
        }
        n = pos;
    }
    // From a longer cell on (or with little room, from the first), cell by cell.
    for (; pos < r.size && col < count; ++col) {
        const size_t length = getLength(r.cells, pos);
        std::memcpy(d + n, r.cells + pos, length);
        n += length;
        pos += length;
        d[n++] = sep;
    }
    for (; col < count; ++col)
        d[n++] = sep;
    return n;
}

size_t agdAddressBook::cellLength(const Row& r, int col) const
{
    size_t length;
    findCell(r.cells, r.size, col, length);
    return length;
}

void agdAddressBook::putCells(Row& r, const std::string& cells)
{
    waste += r.size;
    r.cells = text.add(cells.data(), cells.size());
    r.size = cells.size();
    compact();
}

void agdAddressBook::compact()
{
    // Edits of a few rows leave a little waste; a change of a column in every row
    // leaves the whole book once more.
    if (waste < (size_t(8) << 20) || waste < text.used() - waste)
        return;
    agdByteArena fresh;
    for (Row& r : rows)
        r.cells = fresh.add(r.cells, r.size);
    text = std::move(fresh);
    waste = 0;
}

void agdAddressBook::setRowData(long row, long data)
{
    if (row >= 0 && (size_t)row < rows.size())
        rows[(size_t)row].data = data;
}

long agdAddressBook::getRowData(long row) const
{
    return row >= 0 && (size_t)row < rows.size() ? rows[(size_t)row].data : 0;
}
