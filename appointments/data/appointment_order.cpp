#include "appointments/data/appointment_order.h"

#include <algorithm>
#include <cstring>

namespace {

// Fewer odd lines than this never make a file unsorted; more make it so when they are more
// than an eighth of the lines with a key.
const size_t oddAlways = 256;

int compareKeys(const std::string& a, const std::string& b)
{
    return a.compare(b);
}

// A CR that the readers take for a line end of its own (not the CR of the CR LF at the end).
bool hasInnerCR(const char* p, size_t n)
{
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\r', n - (size_t)(q - p))));
         ++q) {
        const size_t i = (size_t)(q - p);
        if (i + 1 < n && p[i + 1] != '\n')
            return true;
    }
    return false;
}

} // namespace

bool agdTOrder::keyOf(const char* p, size_t n, char sep, size_t* keyLen)
{
    size_t i = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9')
        ++i;
    if (i == 0 || i >= n || p[i] != sep)
        return false;
    *keyLen = i;
    return true;
}

void agdTOrder::add(const char* p, size_t n, size_t offset, char sep)
{
    if (hasInnerCR(p, n)) {
        odds.push_back(Odd{offset, n, false, std::string()});
        return;
    }
    size_t k;
    if (!keyOf(p, n, sep, &k))
        return;
    ++keyed;
    std::string key(p, k);
    if (!last.valid || compareKeys(key, last.key) >= 0) {
        beforeLast = std::move(last);
        last = Kept{true, std::move(key), offset, n};
        return;
    }
    // Out of order: either this line is, or the one taken last was (a single line far
    // after its place would otherwise make every following line odd).
    if (!beforeLast.valid || compareKeys(beforeLast.key, key) <= 0) {
        odds.push_back(Odd{last.offset, last.length, true, std::move(last.key)});
        last = Kept{true, std::move(key), offset, n};
        return;
    }
    odds.push_back(Odd{offset, n, true, std::move(key)});
}

void agdTOrder::finish()
{
    std::sort(odds.begin(), odds.end(),
              [](const Odd& a, const Odd& b) { return a.offset < b.offset; });
    tooOdd = odds.size() > oddAlways && odds.size() * 8 > keyed;
    if (tooOdd)
        std::vector<Odd>().swap(odds);
}

agdTOrder agdTOrder::of(const char* text, size_t n, char sep)
{
    agdTOrder o;
    size_t pos = 0;
    while (pos < n) {
        const void* lf = std::memchr(text + pos, '\n', n - pos);
        const size_t end = lf ? (size_t)(static_cast<const char*>(lf) - text) + 1 : n;
        o.add(text + pos, end - pos, pos, sep);
        pos = end;
    }
    o.finish();
    return o;
}

agdTOrder agdTOrder::restored(bool unsorted, std::vector<Odd> odd)
{
    agdTOrder o;
    o.tooOdd = unsorted;
    if (!unsorted)
        o.odds = std::move(odd);
    return o;
}

bool agdTOrder::isOdd(size_t offset) const
{
    auto it = std::lower_bound(odds.begin(), odds.end(), offset,
                               [](const Odd& o, size_t off) { return o.offset < off; });
    return it != odds.end() && it->offset == offset;
}
