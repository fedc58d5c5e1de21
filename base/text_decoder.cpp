#include "base/text_decoder.h"

#include "base/utf8.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(_MSC_VER)
#include <intrin.h>
#endif

namespace {

int lowestBit64(uint64_t m)
{
#if defined(_MSC_VER)
    unsigned long i;
    _BitScanForward64(&i, m);
    return (int)i;
#else
    return __builtin_ctzll(m);
#endif
}

// Checks one byte that is not ASCII against the UTF-8 sequence in progress.
// `need`: continuation bytes still expected; `lead`: the sequence's first byte, for the
// ranges of its second byte (no overlong forms, no surrogates, nothing above U+10FFFF).
inline bool highByte(unsigned char c, int& need, unsigned char& lead)
{
    if (need == 0) {
        if (c >= 0xC2 && c <= 0xDF)
            need = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            need = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            need = 3;
        else
            return false;
        lead = c;
        return true;
    }
    if ((c & 0xC0) != 0x80)
        return false;
    if (lead) { // the second byte of the sequence
        if ((lead == 0xE0 && c < 0xA0) || (lead == 0xED && c > 0x9F) || (lead == 0xF0 && c < 0x90)
            || (lead == 0xF4 && c > 0x8F))
            return false;
        lead = 0;
    }
    --need;
    return true;
}

// State of the validation between 64-byte chunks.
struct Utf8State
{
    int need = 0;           // continuation bytes still expected
    unsigned char lead = 0; // first byte of the sequence, while its second is checked
    size_t nextPos = 0;     // where the expected continuation byte must be
};

// One chunk of 64 bytes at `i`, given its bit masks: bytes that are not ASCII, continuation
// bytes, CRs and LFs; `odd`: the chunk holds a byte that cannot be part of a two-byte
// sequence (C0, C1, E0..FF).
inline bool chunk64(const unsigned char* s, size_t n, size_t i, uint64_t high, uint64_t cont,
                    bool odd, uint64_t crs, uint64_t lfs, Utf8State& st, bool* loneCR)
{
    // A CR not followed by LF; the byte after the chunk decides for its last CR.
    const uint64_t nextIsLf = (lfs >> 1) | ((i + 64 >= n || s[i + 64] == '\n') ? 1ull << 63 : 0);
    if (crs & ~nextIsLf)
        *loneCR = true;
    // ASCII and two-byte sequences (text with umlauts): the continuation bytes must be
    // exactly the bytes after the leads (one may come from the chunk before, one may go
    // on into the next).
    const bool carry = st.need == 1 && st.lead == 0 && st.nextPos == i;
    if ((st.need == 0 || carry) && !odd) {
        const uint64_t leads = high & ~cont;
        if (((leads << 1) | (carry ? 1u : 0u)) != cont)
            return false;
        st.need = (int)(leads >> 63);
        st.lead = 0;
        st.nextPos = i + 64;
        return true;
    }
    while (high) {
        const size_t at = i + (size_t)lowestBit64(high);
        if (st.need && at != st.nextPos)
            return false; // an ASCII byte where the sequence goes on
        if (!highByte(s[at], st.need, st.lead))
            return false;
        st.nextPos = at + 1;
        high &= high - 1;
    }
    return !(st.need && st.nextPos < i + 64);
}

bool tailUtf8(const unsigned char* s, size_t n, size_t i, Utf8State& st, bool* loneCR)
{
    for (; i < n; ++i) {
        const unsigned char c = s[i];
        if (c == '\r' && i + 1 < n && s[i + 1] != '\n')
            *loneCR = true;
        if (c < 0x80) {
            if (st.need)
                return false;
            continue;
        }
        if (!highByte(c, st.need, st.lead))
            return false;
    }
    return st.need == 0;
}

#if defined(__SSE2__) || defined(_M_X64)
bool validUtf8Sse2(const unsigned char* s, size_t n, bool* loneCR)
{
    Utf8State st;
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i top2 = _mm_set1_epi8((char)0xC0);
    const __m128i top7 = _mm_set1_epi8((char)0xFE);
    const __m128i contBits = _mm_set1_epi8((char)0x80);
    const __m128i e0 = _mm_set1_epi8((char)0xE0);
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        uint64_t high = 0, cont = 0, crs = 0, lfs = 0;
        __m128i odd = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16 * k));
            high |= (uint64_t)(unsigned)_mm_movemask_epi8(v) << (16 * k);
            cont |= (uint64_t)(unsigned)_mm_movemask_epi8(
                        _mm_cmpeq_epi8(_mm_and_si128(v, top2), contBits)) << (16 * k);
            crs |= (uint64_t)(unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)) << (16 * k);
            lfs |= (uint64_t)(unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)) << (16 * k);
            odd = _mm_or_si128(odd, _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, e0), v),
                                                 _mm_cmpeq_epi8(_mm_and_si128(v, top7), top2)));
        }
        if (!chunk64(s, n, i, high, cont, _mm_movemask_epi8(odd) != 0, crs, lfs, st, loneCR))
            return false;
    }
    return tailUtf8(s, n, i, st, loneCR);
}
#endif

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define AGD_HAVE_AVX2 1
__attribute__((target("avx2"))) bool validUtf8Avx2(const unsigned char* s, size_t n, bool* loneCR)
{
    Utf8State st;
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i top2 = _mm256_set1_epi8((char)0xC0);
    const __m256i top7 = _mm256_set1_epi8((char)0xFE);
    const __m256i contBits = _mm256_set1_epi8((char)0x80);
    const __m256i e0 = _mm256_set1_epi8((char)0xE0);
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        uint64_t high = 0, cont = 0, crs = 0, lfs = 0;
        __m256i odd = _mm256_setzero_si256();
        for (int k = 0; k < 2; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32 * k));
            high |= (uint64_t)(uint32_t)_mm256_movemask_epi8(v) << (32 * k);
            cont |= (uint64_t)(uint32_t)_mm256_movemask_epi8(
                        _mm256_cmpeq_epi8(_mm256_and_si256(v, top2), contBits)) << (32 * k);
            crs |= (uint64_t)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr)) << (32 * k);
            lfs |= (uint64_t)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)) << (32 * k);
            odd = _mm256_or_si256(odd, _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(v, e0), v),
                                                       _mm256_cmpeq_epi8(_mm256_and_si256(v, top7), top2)));
        }
        const bool oddChunk = !_mm256_testz_si256(odd, odd);
        // The upper halves of the vector registers must be clean whenever code without
        // AVX runs: with them dirty, every SSE instruction afterwards (memcpy and malloc
        // included) waits on them, and the whole program slows down.
        _mm256_zeroupper();
        if (!chunk64(s, n, i, high, cont, oddChunk, crs, lfs, st, loneCR))
            return false;
    }
    return tailUtf8(s, n, i, st, loneCR);
}
#endif

int vectorLimit = 2;

// Strict UTF-8 validation, and whether some CR is not followed by LF, in one pass.
bool validUtf8Bytes(const unsigned char* s, size_t n, bool* loneCR)
{
    *loneCR = false;
#if defined(AGD_HAVE_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && vectorLimit >= 2)
        return validUtf8Avx2(s, n, loneCR);
#endif
#if defined(__SSE2__) || defined(_M_X64)
    if (vectorLimit >= 1)
        return validUtf8Sse2(s, n, loneCR);
#endif
    Utf8State st;
    return tailUtf8(s, n, 0, st, loneCR);
}

bool hasLoneCR(const std::string& t)
{
    for (size_t i = t.find('\r'); i != std::string::npos; i = t.find('\r', i + 1))
        if (i + 1 < t.size() && t[i + 1] != '\n')
            return true;
    return false;
}

std::string fromUtf16(const unsigned char* s, size_t n, bool big)
{
    std::string out;
    out.reserve(n);
    auto unit = [&](size_t i) -> uint32_t {
        return big ? (uint32_t)(s[i] << 8 | s[i + 1]) : (uint32_t)(s[i + 1] << 8 | s[i]);
    };
    size_t i = 0;
    while (i + 1 < n) {
        uint32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const uint32_t lo = unit(i);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                i += 2;
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            }
        }
        agdUtf8::appendCodePoint(out, u); // a lone surrogate becomes U+FFFD
    }
    if (i < n)
        agdUtf8::appendCodePoint(out, 0xFFFD); // a cut-off last unit
    return out;
}

std::string fromUtf32(const unsigned char* s, size_t n, bool big)
{
    std::string out;
    out.reserve(n / 2);
    size_t i = 0;
    for (; i + 3 < n; i += 4) {
        const uint32_t cp = big ? (uint32_t)s[i] << 24 | (uint32_t)s[i + 1] << 16
                                      | (uint32_t)s[i + 2] << 8 | s[i + 3]
                                : (uint32_t)s[i + 3] << 24 | (uint32_t)s[i + 2] << 16
                                      | (uint32_t)s[i + 1] << 8 | s[i];
        agdUtf8::appendCodePoint(out, cp);
    }
    if (i < n)
        agdUtf8::appendCodePoint(out, 0xFFFD); // a cut-off last unit
    return out;
}


// Windows-1252 for 0x80..0x9F; the five bytes it leaves open keep their C1 code points, so
// no byte is lost. 0xA0..0xFF are the same code points in ISO-8859-1 and Unicode.
const uint16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void appendCp1252(std::string& out, const unsigned char* s, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        if (c < 0x80)
            out += (char)c;
        else
            agdUtf8::appendCodePoint(out, c < 0xA0 ? cp1252High[c - 0x80] : c);
    }
}

// Text without a byte-order mark that is not UTF-8 as a whole: each line on its own.
// CR and LF never occur inside a UTF-8 sequence, so a line is valid exactly when its bytes
// between line ends are.
std::string byLines(const unsigned char* s, size_t n)
{
    std::string out;
    out.reserve(n + n / 8);
    size_t i = 0;
    while (i < n) {
        const void* lf = std::memchr(s + i, '\n', n - i);
        size_t end = lf ? (size_t)(static_cast<const unsigned char*>(lf) - s) : n;
        if (const void* cr = std::memchr(s + i, '\r', end - i))
            end = (size_t)(static_cast<const unsigned char*>(cr) - s);
        bool ignored;
        if (validUtf8Bytes(s + i, end - i, &ignored))
            out.append(reinterpret_cast<const char*>(s + i), end - i);
        else
            appendCp1252(out, s + i, end - i);
        if (end < n)
            out += (char)s[end];
        i = end + 1;
    }
    return out;
}

// Length of the valid UTF-8 sequence at p (at most `left` bytes), 0 when invalid.
inline size_t utf8Seq(const unsigned char* p, size_t left, unsigned& cp)
{
    const unsigned c = p[0];
    size_t n;
    unsigned min;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (left < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// UTF-8 to wchar_t; `w` has room for n units (never more units than bytes).
size_t toWide(const char* s, size_t n, wchar_t* w)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    size_t i = 0, k = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            w[k++] = (wchar_t)p[i++];
            continue;
        }
        unsigned cp;
        const size_t len = utf8Seq(p + i, n - i, cp);
        if (len == 0) {
            w[k++] = (wchar_t)0xFFFD;
            ++i;
            continue;
        }
        i += len;
#if WCHAR_MAX <= 0xFFFF
        if (cp >= 0x10000) {
            cp -= 0x10000;
            w[k++] = (wchar_t)(0xD800 + (cp >> 10));
            w[k++] = (wchar_t)(0xDC00 + (cp & 0x3FF));
            continue;
        }
#endif
        w[k++] = (wchar_t)cp;
    }
    return k;
}

// Lines are decoded into this buffer before they become strings; a huge line gets a buffer
// of its own, so the program does not keep its size for good.
const size_t reusedWideMax = 1 << 16;

} // namespace

void agdTextDecoder::limitVectors(int level)
{
    vectorLimit = level;
}

bool agdTextDecoder::validUtf8(const char* s, size_t n)
{
    bool ignored;
    return validUtf8Bytes(reinterpret_cast<const unsigned char*>(s), n, &ignored);
}

int agdTextDecoder::load(const wxString& path)
{
    return read(path, false);
}

int agdTextDecoder::map(const wxString& path)
{
    return read(path, true);
}

int agdTextDecoder::mapPassing(const wxString& path)
{
    return read(path, true, true);
}

int agdTextDecoder::mapUnchecked(const wxString& path)
{
    return read(path, true, false, true);
}

bool agdTextDecoder::changedInPlace() const
{
    if (mappedPath.empty() || !raw.isMapped())
        return false;
    // Changed while it was mapped: which content the pages hold is not known.
    if (!mappedStamp.exists)
        return true;
    const agdFileStamp now = agdFileStamp::of(mappedPath);
    return now.exists && now.device == mappedStamp.device && now.inode == mappedStamp.inode
           && now != mappedStamp;
}

void agdTextDecoder::giveBack(size_t begin, size_t end)
{
    if (!raw.isMapped() || txt < raw.data() || txt > raw.data() + raw.size())
        return;
    const size_t offset = (size_t)(txt - raw.data());
    raw.release(offset + begin, offset + (end < len ? end : len));
}

int agdTextDecoder::read(const wxString& path, bool mapped, bool pass, bool unchecked)
{
    viewed.reset();
    passing = pass;
    checked = !unchecked;
    given = 0;
    rawLen = 0;
    converted.clear();
    txt = "";
    len = pos = 0;
    loneCR = false;
    lfTxt = nullptr;
    mappedPath.clear();
    mappedStamp = agdFileStamp();
    // The stamp on both sides of the mapping: the same twice, it is the mapped file's.
    const agdFileStamp before = mapped && unchecked ? agdFileStamp::of(path) : agdFileStamp();
    const int status = mapped ? raw.map(path) : raw.load(path);
    if (status != Loaded)
        return status;
    if (mapped && unchecked && raw.isMapped()) {
        mappedPath = path;
        if (agdFileStamp::of(path) == before)
            mappedStamp = before;
    }
    rawLen = raw.size();
    decode();
    return Loaded;
}

void agdTextDecoder::setBytes(const std::string& bytes)
{
    viewed.reset();
    passing = false;
    checked = true;
    raw.assign(bytes.data(), bytes.size());
    rawLen = bytes.size();
    converted.clear();
    pos = 0;
    decode();
}

void agdTextDecoder::view(std::shared_ptr<const agdTextDecoder> whole, size_t begin, size_t end)
{
    raw.clear();
    passing = false;
    converted.clear();
    viewed = std::move(whole);
    checked = !viewed || viewed->checked;
    const size_t n = viewed ? viewed->len : 0;
    end = end < n ? end : n;
    begin = begin < end ? begin : end;
    txt = viewed ? viewed->txt + begin : "";
    len = end - begin;
    rawLen = len;
    pos = 0;
    loneCR = viewed && viewed->loneCR;
    lfTxt = nullptr;
}

void agdTextDecoder::adopt(std::string text)
{
    converted = std::move(text);
    raw.clear();
    passing = false;
    checked = true;
    txt = converted.c_str();
    len = converted.size();
    loneCR = hasLoneCR(converted);
    lfTxt = nullptr;
}

void agdTextDecoder::decode()
{
    const auto* s = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t n = rawLen;
    txt = raw.data();
    len = n;
    loneCR = false;
    lfTxt = nullptr;
    if (n >= 4 && s[0] == 0xFF && s[1] == 0xFE && s[2] == 0 && s[3] == 0)
        adopt(fromUtf32(s + 4, n - 4, false));
    else if (n >= 4 && s[0] == 0 && s[1] == 0 && s[2] == 0xFE && s[3] == 0xFF)
        adopt(fromUtf32(s + 4, n - 4, true));
    else if (n >= 2 && s[0] == 0xFF && s[1] == 0xFE)
        adopt(fromUtf16(s + 2, n - 2, false));
    else if (n >= 2 && s[0] == 0xFE && s[1] == 0xFF)
        adopt(fromUtf16(s + 2, n - 2, true));
    else {
        const size_t bom = n >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF ? 3 : 0;
        if (!checked) {
            // Left to the reader line by line; any CR may end a line.
            txt += bom;
            len -= bom;
            loneCR = true;
        } else if (passing ? validPassing(s + bom, n - bom) : validUtf8Bytes(s + bom, n - bom, &loneCR)) {
            txt += bom;
            len -= bom;
        } else {
            adopt(byLines(s + bom, n - bom));
        }
    }
}

// Pages go back in steps of this many bytes.
static const size_t kPassStep = 8u << 20;

// validUtf8Bytes over the whole text, in pieces that end after a line feed (no character
// and no CR LF spans two), each piece's pages given back once it is checked.
bool agdTextDecoder::validPassing(const unsigned char* s, size_t n)
{
    const size_t offset = (size_t)(reinterpret_cast<const char*>(s) - raw.data());
    loneCR = false;
    for (size_t at = 0; at < n;) {
        size_t end = at + kPassStep < n ? at + kPassStep : n;
        if (end < n) {
            const void* lf = std::memchr(s + end, '\n', n - end);
            end = lf ? (size_t)(static_cast<const unsigned char*>(lf) - s) + 1 : n;
        }
        bool lone = false;
        const bool valid = validUtf8Bytes(s + at, end - at, &lone);
        loneCR = loneCR || lone;
        raw.release(offset + at, offset + end);
        if (!valid)
            return false;
        at = end;
    }
    return true;
}

void agdTextDecoder::passOn()
{
    const size_t offset = (size_t)(txt - raw.data());
    raw.release(offset + given, offset + pos);
    given = pos;
}

bool agdTextDecoder::next(Line& line)
{
    if (pos >= len)
        return false;
    // The reading is past the lines handed out before the last one.
    if (passing && pos - given >= kPassStep)
        passOn();
    const char* start = txt + pos;
    const size_t rest = len - pos;
    line.p = start;
    if (!loneCR) {
        // Every CR ends a CR LF: one search for LF per line.
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
        const size_t seg = lf ? (size_t)(lf - start) : rest;
        line.n = seg > 0 && start[seg - 1] == '\r' ? seg - 1 : seg;
        pos += seg + (lf ? 1 : 0);
        return true;
    }
    // The line ends at its first CR or LF; a CR LF is one line end. The next LF is looked
    // for again only once the reading has passed it.
    if (lfTxt != txt || lfLen != len || pos < lfFrom || pos > lfAt) {
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
        lfTxt = txt;
        lfLen = len;
        lfFrom = pos;
        lfAt = lf ? (size_t)(lf - txt) : len;
    }
    const size_t seg = lfAt - pos;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', seg));
    size_t i = cr ? (size_t)(cr - start) : seg;
    line.n = i;
    if (i < rest && start[i] == '\r' && i + 1 < rest && start[i + 1] == '\n')
        ++i;
    pos += i < rest ? i + 1 : i;
    return true;
}

// The number of line feeds in n bytes: 16 bytes a step where the processor has SSE2.
static size_t countLineFeeds(const char* s, size_t n)
{
    size_t count = 0, i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        unsigned mask = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf));
        while (mask) {
            mask &= mask - 1;
            ++count;
        }
    }
#endif
    for (; i < n; ++i)
        count += s[i] == '\n';
    return count;
}

size_t agdTextDecoder::linesLeft() const
{
    if (pos >= len)
        return 0;
    const char* end = txt + len;
    size_t n = 0;
    if (!loneCR) {
        // Every line but a last one without its line end ends at a line feed.
        return countLineFeeds(txt + pos, len - pos) + (end[-1] != '\n' ? 1 : 0);
    }
    for (size_t i = pos; i < len; ++n) {
        while (i < len && txt[i] != '\n' && txt[i] != '\r')
            ++i;
        if (i < len && txt[i] == '\r' && i + 1 < len && txt[i + 1] == '\n')
            ++i;
        if (i < len)
            ++i;
    }
    return n;
}

void agdTextDecoder::toWx(const char* s, size_t n, wxString& out)
{
    if (n > reusedWideMax) {
        std::vector<wchar_t> w(n);
        out.assign(w.data(), toWide(s, n, w.data()));
        return;
    }
    static thread_local std::vector<wchar_t> wide(reusedWideMax);
    out.assign(wide.data(), toWide(s, n, wide.data()));
}

void agdTextDecoder::appendWindows1252(std::string& out, const char* s, size_t n)
{
    appendCp1252(out, reinterpret_cast<const unsigned char*>(s), n);
}

wxString agdTextDecoder::toWx(const char* s, size_t n)
{
    wxString out;
    toWx(s, n, out);
    return out;
}
