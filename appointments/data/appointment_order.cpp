#include "appointments/data/appointment_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Fewer odd lines than this never make a file unsorted; more make it so when they are more
// than an eighth of the lines with a key.
const size_t oddAlways = 256;

// Three-way comparison of the key `p[0..n)` with `key`, as strings.
int compareKey(const char* p, size_t n, const std::string& key)
{
    const size_t m = n < key.size() ? n : key.size();
    const int c = m ? std::memcmp(p, key.data(), m) : 0;
    if (c != 0)
        return c;
    return n < key.size() ? -1 : (n > key.size() ? 1 : 0);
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

namespace {

// The high bit of every byte of `w` that is zero (exact: no borrow between bytes).
inline uint64_t zeroBytes(uint64_t w)
{
    const uint64_t low7 = 0x7f7f7f7f7f7f7f7full;
    return ~(((w & low7) + low7) | w | low7);
}

inline uint64_t bytesEqual(uint64_t w, unsigned char c)
{
    return zeroBytes(w ^ (0x0101010101010101ull * c));
}

} // namespace

bool agdTOrder::mayHoldLoneCR(const char* p, size_t n)
{
    if (n == 0)
        return false;
    // Eight bytes at a time: a CR whose next byte is no LF.
    size_t i = 0;
    for (; i + 9 <= n; i += 8) {
        uint64_t w, next;
        std::memcpy(&w, p + i, 8);
        std::memcpy(&next, p + i + 1, 8);
        if (bytesEqual(w, '\r') & ~bytesEqual(next, '\n'))
            return true;
    }
    for (; i + 1 < n; ++i)
        if (p[i] == '\r' && p[i + 1] != '\n')
            return true;
    return p[n - 1] == '\r';
}

void agdTOrder::add(const char* p, size_t n, size_t offset, char sep, bool loneCR)
{
    if (loneCR && hasInnerCR(p, n)) {
        odds.push_back(Odd{offset, n, false, std::string()});
        return;
    }
    size_t k;
    if (!keyOf(p, n, sep, &k))
        return;
    ++keyed;
    // Called for every line of the file: the keys taken last are overwritten in place.
    if (!last.valid || compareKey(p, k, last.key) >= 0) {
        std::swap(beforeLast, last);
        last.valid = true;
        last.key.assign(p, k);
        last.offset = offset;
        last.length = n;
        return;
    }
    // Out of order: either this line is, or the one taken last was (a single line far
    // after its place would otherwise make every following line odd).
    if (!beforeLast.valid || compareKey(p, k, beforeLast.key) >= 0) {
        odds.push_back(Odd{last.offset, last.length, true, last.key});
        last.key.assign(p, k);
        last.offset = offset;
        last.length = n;
        return;
    }
    odds.push_back(Odd{offset, n, true, std::string(p, k)});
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
    const bool loneCR = mayHoldLoneCR(text, n);
    size_t pos = 0;
    while (pos < n) {
        const void* lf = std::memchr(text + pos, '\n', n - pos);
        const size_t end = lf ? (size_t)(static_cast<const char*>(lf) - text) + 1 : n;
        o.add(text + pos, end - pos, pos, sep, loneCR);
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
