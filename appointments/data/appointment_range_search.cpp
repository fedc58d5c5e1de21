// agdTFile::loadRange: the lines of a key range, found by halving over the lines in key order.

#include "appointments/data/appointment_file.h"

#include "appointments/data/file_cache.h"
#include "appointments/data/appointment_order.h"
#include "appointments/data/decoded_file.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file read in pieces where they are wanted; a failed read counts as the end of the file.
// The pieces come from whole pages of the file, each read once per search: the probes of
// a search fall on few pages again and again (the line after a probe, its first bytes).
class agdPieces
{
public:
    bool open(const wxString& path)
    {
        if (!wxFileName::FileExists(path))
            return false;
        wxLogNull quiet;
        if (!file.Open(path, wxFile::read))
            return false;
        const wxFileOffset size = file.Length();
        n = size < 0 ? 0 : (size_t)size;
        return size >= 0;
    }
    size_t size() const { return n; }
    // Up to `len` bytes from `off` (fewer at the end of the file).
    std::string at(size_t off, size_t len)
    {
        std::string out;
        if (len > 4 * pageSize) {   // a big range is read in one call
            if (off >= n || file.Seek((wxFileOffset)off) == wxInvalidOffset)
                return out;
            out.resize(std::min(len, n - off));
            out.resize(readAt(&out[0], out.size()));
            return out;
        }
        while (len > 0 && off < n) {
            const std::string& p = page(off / pageSize);
            const size_t in = off % pageSize;
            if (in >= p.size())
                break;   // a short page: the file ends (or failed) here
            const size_t take = std::min(len, p.size() - in);
            out.append(p, in, take);
            off += take;
            len -= take;
        }
        return out;
    }
    // The start of the first line that begins at or after `p` (`from` is a line start).
    size_t lineAt(size_t p, size_t from)
    {
        if (p <= from)
            return from;
        for (size_t q = p - 1; q < n;) {
            const std::string& b = page(q / pageSize);
            const size_t in = q % pageSize;
            if (in >= b.size())
                break;
            const void* lf = std::memchr(b.data() + in, '\n', b.size() - in);
            if (lf)
                return q + (size_t)(static_cast<const char*>(lf) - (b.data() + in)) + 1;
            q += b.size() - in;
        }
        return n;
    }

private:
    static constexpr size_t pageSize = 4096;
    static constexpr size_t pagesKept = 256;

    // Reads from where the file was positioned (Seek before).
    size_t readAt(char* to, size_t len)
    {
        size_t got = 0;
        while (got < len) {
            const ssize_t r = file.Read(to + got, len - got);
            if (r == wxInvalidOffset || r == 0)
                break;
            got += (size_t)r;
        }
        return got;
    }
    const std::string& page(size_t index)
    {
        auto it = pages.find(index);
        if (it != pages.end())
            return it->second;
        if (pages.size() >= pagesKept)
            pages.clear();
        std::string& p = pages[index];
        const size_t off = index * pageSize;
        if (off < n && file.Seek((wxFileOffset)off) != wxInvalidOffset) {
            p.resize(std::min(pageSize, n - off));
            p.resize(readAt(&p[0], p.size()));
        }
        return p;
    }

    wxFile file;
    size_t n = 0;
    std::map<size_t, std::string> pages;
};

// The same for a text already in memory (the shared copy of the file).
class agdTextPieces
{
public:
    agdTextPieces(const char* text, size_t len) : p(text), n(len) {}
    size_t size() const { return n; }
    std::string at(size_t off, size_t len) const
    {
        return off >= n ? std::string() : std::string(p + off, std::min(len, n - off));
    }
    size_t lineAt(size_t q, size_t from) const
    {
        if (q <= from)
            return from;
        const void* lf = std::memchr(p + q - 1, '\n', n - (q - 1));
        return lf ? (size_t)(static_cast<const char*>(lf) - p) + 1 : n;
    }

private:
    const char* p;
    size_t n;
};

// Where the lines that a query of the keys `from` ... `to` needs lie in `f` (lines from
// `base` on), found by halving over the lines in order (agdTOrder): from the first line in
// order whose key is not before `from`, up to the first line in order whose key is after
// `to` (with `oneMore` including that line; an empty `to` reaches to the end). The search
// passes lines without a key and odd lines over: such a line is never a boundary, and it
// costs a look at its neighbours, not at the file.
template <class Pieces>
void rangeOf(Pieces& f, size_t base, const agdTOrder& order, const std::string& from,
             const std::string& to, bool oneMore, char sep, size_t* rangeBegin, size_t* rangeEnd)
{
    const size_t n = f.size();
    const size_t want = std::max(from.size(), to.size()) + 2;
    // The key of the line that starts at p, when it is a line in order.
    auto keyAt = [&](size_t p, std::string* key) {
        if (order.isOdd(p))
            return false;
        for (size_t len = want;; len *= 2) {
            const std::string t = f.at(p, len);
            size_t k;
            if (agdTOrder::keyOf(t.data(), t.size(), sep, &k)) {
                key->assign(t, 0, k);
                return true;
            }
            size_t i = 0;
            while (i < t.size() && t[i] >= '0' && t[i] <= '9')
                ++i;
            if (i < t.size() || t.size() < len)
                return false; // no key; or digits up to the end of the file
        }
    };
    // The first line in order that starts at or after p (n for none), and its key.
    auto sortedAt = [&](size_t p, std::string* key) {
        for (p = f.lineAt(p, base); p < n; p = f.lineAt(p + 1, base))
            if (keyAt(p, key))
                return p;
        return n;
    };
    // The first line in order, from `lo` on, whose key is not `before` the wanted ones.
    // `near`: it is expected close after `lo` (the end of a day or a week after its
    // start); steps that double from there bound the halving.
    auto firstNot = [&](size_t lo, const std::function<bool(const std::string&)>& before,
                        bool near) {
        size_t hi = n;
        std::string key;
        for (size_t step = 4096; near && lo < n && step < n - lo; step *= 2) {
            const size_t q = sortedAt(lo + step, &key);
            if (q == n || !before(key)) {
                hi = lo + step;
                break;
            }
            lo = q + 1;
        }
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            const size_t q = sortedAt(mid, &key);
            if (q == n || !before(key))
                hi = mid;
            else
                lo = q + 1;
        }
        return sortedAt(lo, &key);
    };
    const size_t begin = firstNot(base, [&](const std::string& k) { return k < from; }, false);
    size_t end = n;
    if (!to.empty()) {
        end = firstNot(begin, [&](const std::string& k) { return k <= to; }, true);
        if (oneMore && end < n)
            end = f.lineAt(end + 1, base);
    }
    *rangeBegin = begin;
    *rangeEnd = end;
}

// A range of more bytes than this is taken from the shared copy of the whole file (read
// once while the file stays unchanged) rather than read on its own again for each query.
const size_t ownRangeMax = 8u << 20;

// The parts of a text that a query of `from` ... `to` reads, in file order: the range
// that halving found, and the odd lines outside it that may hold its keys (with `oneMore`
// every odd line not before `from`: one of them may be the first after it).
std::vector<std::pair<size_t, size_t>> spansOf(const agdTOrder& order, size_t begin, size_t end,
                                               const std::string& from, const std::string& to,
                                               bool oneMore)
{
    std::vector<std::pair<size_t, size_t>> spans;
    bool rangeIn = false;
    for (const agdTOrder::Odd& o : order.odd()) {
        if (o.offset >= begin && o.offset < end)
            continue;
        if (o.keyed && (o.key < from || (!oneMore && !to.empty() && o.key > to)))
            continue;
        if (!rangeIn && o.offset > begin) {
            if (end > begin)
                spans.emplace_back(begin, end);
            rangeIn = true;
        }
        spans.emplace_back(o.offset, o.offset + o.length);
    }
    if (!rangeIn && end > begin)
        spans.emplace_back(begin, end);
    return spans;
}

// The lines of `from` ... `to` out of the whole text.
std::shared_ptr<agdTDecodedFile> viewOf(const std::shared_ptr<const agdTDecodedFile>& whole, const std::string& from,
                                const std::string& to, bool oneMore, char sep)
{
    std::shared_ptr<agdTDecodedFile> buf = std::make_shared<agdTDecodedFile>();
    const std::shared_ptr<const agdTOrder> order = agdTFileCache::orderOf(whole, sep);
    if (!order || order->unsorted()) {
        buf->view(whole, 0, whole->size());
        return buf;
    }
    agdTextPieces t(whole->text(), whole->size());
    size_t begin, end;
    rangeOf(t, 0, *order, from, to, oneMore, sep, &begin, &end);
    const auto spans = spansOf(*order, begin, end, from, to, oneMore);
    if (spans.size() == 1) {
        buf->view(whole, spans[0].first, spans[0].second);
        return buf;
    }
    std::string bytes = "\n"; // see loadRange
    for (const auto& s : spans)
        bytes.append(whole->text() + s.first, s.second - s.first);
    buf->setBytes(bytes);
    return buf;
}

// The length of a UTF-8 byte-order mark at the start of `f`, and in `wide` whether it
// starts with the mark of UTF-16 or UTF-32, whose bytes do not compare as the text.
size_t markOf(agdPieces& f, bool* wide)
{
    const std::string head = f.at(0, 4);
    const auto* u = reinterpret_cast<const unsigned char*>(head.data());
    const size_t h = head.size();
    *wide = h >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF)
                       || (h >= 4 && u[0] == 0 && u[1] == 0 && u[2] == 0xFE && u[3] == 0xFF));
    return h >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF ? 3 : 0;
}

// loadRange on the file at `path`.
std::shared_ptr<agdTDecodedFile> rangeOfFile(const wxString& path, const std::string& from, const std::string& to,
                                             bool oneMore, char sep)
{
    if (std::shared_ptr<const agdTDecodedFile> whole = agdTFileCache::current(path))
        return viewOf(whole, from, to, oneMore, sep);
    agdPieces f;
    if (!f.open(path))
        return nullptr;
    bool wide;
    const size_t bom = markOf(f, &wide);
    std::shared_ptr<const agdTOrder> order;
    if (!wide)
        order = agdTFileCache::order(path, bom, sep);
    size_t begin = 0, end = 0;
    if (order && !order->unsorted())
        rangeOf(f, bom, *order, from, to, oneMore, sep, &begin, &end);
    std::vector<std::pair<size_t, size_t>> spans;
    size_t total = 0;
    if (order && !order->unsorted()) {
        spans = spansOf(*order, begin, end, from, to, oneMore);
        for (const auto& s : spans)
            total += s.second - s.first;
    }
    if (!order || order->unsorted() || total > ownRangeMax) {
        const std::shared_ptr<const agdTDecodedFile> whole = agdTFileCache::whole(path);
        return whole ? viewOf(whole, from, to, oneMore, sep) : nullptr;
    }
    // The lines are decoded on their own: an empty line first, so that bytes at their
    // beginning are never taken for a byte-order mark (a line that begins with FF FE
    // would turn them into UTF-16). No query lists an empty line.
    std::string bytes = "\n";
    bytes.reserve(total + 1);
    for (const auto& s : spans)
        bytes += f.at(s.first, s.second - s.first);
    std::shared_ptr<agdTDecodedFile> buf = std::make_shared<agdTDecodedFile>();
    buf->setBytes(bytes);
    return buf;
}

} // namespace

std::shared_ptr<agdTDecodedFile> agdTFile::loadRange(const std::string& from, const std::string& to,
                                             bool oneMore, char sep)
{
    wxString path;
    if (!strPfad(path))
        return nullptr;
    return rangeOfFile(path, from, to, oneMore, sep);
}

bool agdTFile::rangeSpans(const std::string& from, const std::string& to, char sep,
                          std::shared_ptr<agdTDecodedFile>* text, std::vector<std::pair<size_t, size_t>>* spans)
{
    wxString path;
    if (!strPfad(path))
        return false;
    agdPieces f;
    if (!f.open(path))
        return false;
    bool wide;
    const size_t bom = markOf(f, &wide);
    if (wide)
        return false;
    // The order and the halving as for a range read on its own (offsets in the file).
    const std::shared_ptr<const agdTOrder> order = agdTFileCache::order(path, bom, sep);
    if (!order || order->unsorted())
        return false;
    size_t begin, end;
    rangeOf(f, bom, *order, from, to, false, sep, &begin, &end);
    const auto parts = spansOf(*order, begin, end, from, to, false);
    std::shared_ptr<agdTDecodedFile> mapped = std::make_shared<agdTDecodedFile>();
    // A file that changed since it was halved is read as a whole.
    if (mapped->mapUnchecked(path) != agdTDecodedFile::Loaded || mapped->checkedWhole()
        || mapped->size() + bom != f.size())
        return false;
    spans->clear();
    for (const auto& s : parts)
        spans->emplace_back(s.first - bom, s.second - bom);
    *text = std::move(mapped);
    return true;
}

bool agdTFile::keptPath(wxString& path)
{
    static wxString madeFor, made;
    const wxString& dir = getDB();
    if (dir.empty())
        return false;
    if (dir != madeFor || made.empty()) {
        if (!strPfad(made))
            return false;
        madeFor = dir;
    }
    path = made;
    return true;
}

std::shared_ptr<agdTDecodedFile> agdTFile::linesAround(const std::string& from, const std::string& to, char sep)
{
    wxString path;
    if (!keptPath(path))
        return nullptr;
    return rangeOfFile(path, from, to, true, sep);
}
