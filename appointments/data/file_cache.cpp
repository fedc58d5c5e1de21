#include "appointments/data/file_cache.h"

#include "appointments/data/appointment_order.h"
#include "appointments/data/decoded_file.h"
#include "base/file_bytes.h"
#include "base/file_stamp.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <time.h>

namespace {

using Stamp = agdFileStamp;

bool stampOf(const wxString& path, Stamp* s)
{
    *s = agdFileStamp::of(path);
    return s->exists;
}

// The clock the file system stamps changes with: on Linux the coarse real-time clock,
// which a change's time is never before.
struct Now
{
    long long sec, nsec;
    bool fine; // a clock the file system's times can be compared with to the nanosecond
};

Now now()
{
#if defined(__linux__)
    timespec ts;
    if (clock_gettime(CLOCK_REALTIME_COARSE, &ts) == 0)
        return Now{(long long)ts.tv_sec, (long long)ts.tv_nsec, true};
#endif
    return Now{(long long)time(nullptr), 0, false};
}

// Whether every change after `began` gives the file another stamp than `s`: its last
// status change (which every write and every setting of the times renews) lies before
// `began`. Where the file system keeps whole seconds only, it must lie two seconds back.
bool settled(const Stamp& s, const Now& began)
{
    // The later of the two times: where the system keeps no status time, the content's.
    const long long last = std::max(s.changed, s.statusChanged);
    const long long sec = last / 1000000000LL, nsec = last % 1000000000LL;
    if (began.fine && nsec != 0)
        return sec < began.sec || (sec == began.sec && nsec < began.nsec);
    return sec + 2 <= began.sec;
}

struct Copy
{
    wxString path;
    Stamp stamp;
    std::shared_ptr<const agdTDecodedFile> text;
    std::shared_ptr<const agdTOrder> order; // of `text`, once asked for
    char sep = ';';
};

Copy& theCopy()
{
    static Copy copy;
    return copy;
}

// The order of the file's bytes, kept for one path, stamp, start and separator.
struct RawOrder
{
    wxString path;
    Stamp stamp;
    size_t start = 0;
    char sep = ';';
    std::shared_ptr<const agdTOrder> order;
};

RawOrder& theRawOrder()
{
    static RawOrder order;
    return order;
}

// The order of the last file read whole is kept beside the program's other caches, so
// that the first query after a start reads a few pages, not the file, while the file is
// the one whose order was taken (path, stamp, start and separator written with it).
wxString keptOrderPath()
{
    wxString dir;
    if (!wxGetEnv("XDG_CACHE_HOME", &dir) || dir.empty()) {
        if (!wxGetEnv("HOME", &dir) || dir.empty())
            return wxString();
        dir += "/.cache";
    }
    return dir + "/Zeitkontor/Termine-Reihenfolge";
}

const char keptOrderMark[] = "Zeitkontor Reihenfolge 2";
const size_t keptOddMax = 100000;

std::string keptHead(const wxString& path, const Stamp& s, size_t start, char sep)
{
    char nums[256];
    snprintf(nums, sizeof nums, "%llu %llu %llu %lld %lld %zu %d", s.device, s.inode, s.size, s.changed,
             s.statusChanged, start, (int)(unsigned char)sep);
    return std::string(keptOrderMark) + "\n" + std::string(path.utf8_str()) + "\n" + nums + "\n";
}

void keepOrder(const wxString& path, const Stamp& s, size_t start, char sep, const agdTOrder& order)
{
    const wxString file = keptOrderPath();
    if (file.empty() || order.odd().size() > keptOddMax)
        return;
    std::string out = keptHead(path, s, start, sep);
    out += order.unsorted() ? "unsorted\n" : "sorted\n";
    for (const agdTOrder::Odd& o : order.odd()) {
        char nums[64];
        snprintf(nums, sizeof nums, "%zu %zu %d ", o.offset, o.length, o.keyed ? 1 : 0);
        out += nums;
        out += o.key;
        out += "\n";
    }
    out += "end\n";
    wxLogNull quiet;
    const wxFileName name(file);
    if (!name.DirExists() && !wxFileName::Mkdir(name.GetPath(), 0700, wxPATH_MKDIR_FULL))
        return;
    const wxString temp = file + ".neu";
    wxFile f;
    if (!f.Create(temp, true, wxS_IRUSR | wxS_IWUSR) || f.Write(out.data(), out.size()) != out.size()
        || !f.Close() || !wxRenameFile(temp, file, true))
        wxRemoveFile(temp);
}

std::shared_ptr<const agdTOrder> keptOrder(const wxString& path, const Stamp& s, size_t start, char sep)
{
    const wxString file = keptOrderPath();
    if (file.empty() || !wxFileName::FileExists(file))
        return nullptr;
    agdFileBytes bytes;
    if (bytes.load(file) != agdFileBytes::Loaded)
        return nullptr;
    const std::string text(bytes.data(), bytes.size());
    const std::string head = keptHead(path, s, start, sep);
    if (text.compare(0, head.size(), head) != 0)
        return nullptr;
    size_t pos = head.size();
    auto line = [&](std::string* l) {
        const size_t lf = text.find('\n', pos);
        if (lf == std::string::npos)
            return false;
        l->assign(text, pos, lf - pos);
        pos = lf + 1;
        return true;
    };
    std::string l;
    if (!line(&l) || (l != "sorted" && l != "unsorted"))
        return nullptr;
    const bool unsorted = l == "unsorted";
    std::vector<agdTOrder::Odd> odd;
    while (line(&l)) {
        if (l == "end")
            return std::make_shared<agdTOrder>(agdTOrder::restored(unsorted, std::move(odd)));
        size_t offset, length;
        int keyed, used = 0;
        if (sscanf(l.c_str(), "%zu %zu %d %n", &offset, &length, &keyed, &used) != 3 || used <= 0)
            return nullptr;
        odd.push_back(agdTOrder::Odd{offset, length, keyed != 0, l.substr((size_t)used)});
    }
    return nullptr; // cut short
}

// Every line of the file from `start` on, read in pieces into one buffer that is used
// again (a fresh buffer the size of the file would cost a fault for each of its pages).
bool readOrder(const wxString& path, size_t start, char sep, agdTOrder* order)
{
    wxLogNull quiet;
    wxFile file;
    if (!file.Open(path, wxFile::read) || file.Seek((wxFileOffset)start) == wxInvalidOffset)
        return false;
    const wxFileOffset length = file.Length();
    // No bigger than the file: a small file costs no large buffer.
    size_t room = std::min<size_t>(1 << 20, length > 0 ? (size_t)length + 1 : 1);
    std::unique_ptr<char[]> buf(new char[room]);
    size_t kept = 0;        // bytes of a line begun in the piece before
    size_t offset = start;  // of buf's first byte in the file
    for (;;) {
        if (kept == room) { // one line longer than the buffer
            std::unique_ptr<char[]> bigger(new char[room * 2]);
            std::memcpy(bigger.get(), buf.get(), kept);
            buf = std::move(bigger);
            room *= 2;
        }
        const ssize_t got = file.Read(buf.get() + kept, room - kept);
        if (got == wxInvalidOffset)
            return false;
        const char* p = buf.get();
        const size_t n = kept + (size_t)got;
        // Most files hold no lone CR: then no line needs a look for one.
        const bool loneCR = agdTOrder::mayHoldLoneCR(p, n);
        size_t pos = 0;
        for (;;) {
            const void* lf = std::memchr(p + pos, '\n', n - pos);
            if (!lf)
                break;
            const size_t end = (size_t)(static_cast<const char*>(lf) - p) + 1;
            order->add(p + pos, end - pos, offset + pos, sep, loneCR);
            pos = end;
        }
        if (got == 0) {
            if (pos < n)
                order->add(p + pos, n - pos, offset + pos, sep, loneCR);
            break;
        }
        kept = n - pos;
        std::memmove(buf.get(), p + pos, kept);
        offset += pos;
    }
    order->finish();
    return true;
}

} // namespace

std::shared_ptr<const agdTDecodedFile> agdTFileCache::current(const wxString& path)
{
    Copy& c = theCopy();
    if (!c.text)
        return nullptr;
    Stamp s;
    if (path != c.path || !stampOf(path, &s) || !(s == c.stamp)) {
        drop();
        return nullptr;
    }
    return c.text;
}

std::shared_ptr<const agdTDecodedFile> agdTFileCache::whole(const wxString& path)
{
    if (std::shared_ptr<const agdTDecodedFile> kept = current(path))
        return kept;
    drop(); // its memory is free before the file is read again
    const Now began = now();
    Stamp before, after;
    const bool stamped = stampOf(path, &before);
    std::shared_ptr<agdTDecodedFile> text = std::make_shared<agdTDecodedFile>();
    if (text->map(path) != agdTDecodedFile::Loaded)
        return nullptr;
    // A file that changed while it was read, or may change without a new stamp, serves
    // this query only.
    if (stamped && stampOf(path, &after) && after == before && settled(before, began)) {
        Copy& c = theCopy();
        c.path = path;
        c.stamp = before;
        c.text = text;
    }
    return text;
}

void agdTFileCache::drop()
{
    theRawOrder().order.reset(); // kept on disk; read there again while the file is unchanged
    Copy& c = theCopy();
    c.text.reset();
    c.order.reset();
    c.path.clear();
    c.stamp = Stamp();
}

std::shared_ptr<const agdTOrder> agdTFileCache::order(const wxString& path, size_t start, char sep)
{
    RawOrder& r = theRawOrder();
    Stamp s;
    if (!stampOf(path, &s))
        return nullptr;
    if (r.order && r.path == path && r.stamp == s && r.start == start && r.sep == sep)
        return r.order;
    r.order.reset();
    const Now began = now();
    std::shared_ptr<const agdTOrder> order = keptOrder(path, s, start, sep);
    const bool wasKept = order != nullptr;
    if (!order) {
        auto read = std::make_shared<agdTOrder>();
        if (!readOrder(path, start, sep, read.get()))
            return nullptr;
        order = read;
    }
    Stamp after;
    if (stampOf(path, &after) && after == s && (wasKept || settled(s, began))) {
        r.path = path;
        r.stamp = s;
        r.start = start;
        r.sep = sep;
        r.order = order;
        if (!wasKept)
            keepOrder(path, s, start, sep, *order);
    }
    return order;
}

std::shared_ptr<const agdTOrder> agdTFileCache::orderOf(const std::shared_ptr<const agdTDecodedFile>& text,
                                                       char sep)
{
    if (!text)
        return nullptr;
    Copy& c = theCopy();
    if (c.text == text && c.order && c.sep == sep)
        return c.order;
    auto order = std::make_shared<agdTOrder>(agdTOrder::of(text->text(), text->size(), sep));
    if (c.text == text) {
        c.order = order;
        c.sep = sep;
    }
    return order;
}
