#include "appointments/data/icalendar_fields.h"

#include "base/content_line.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define AGD_ICAL_SSE2 1
#endif

namespace {

const char* const stXNames[agdICalFields::count] = {
    "X-ZEITKONTOR-VON",   "X-ZEITKONTOR-BIS", "X-ZEITKONTOR-TERMIN",  "X-ZEITKONTOR-BETRIFFT",
    "X-ZEITKONTOR-SY",    "X-ZEITKONTOR-WO",  "X-ZEITKONTOR-ORT",     "X-ZEITKONTOR-PLZ",
    "X-ZEITKONTOR-STRASSE", "X-ZEITKONTOR-LAND", "X-ZEITKONTOR-BEMERKUNG"};

} // namespace

const char agdICalFields::zone[] = "Europe/Berlin";

const char* agdICalFields::xName(int i)
{
    return i >= 0 && i < count ? stXNames[i] : "";
}

int agdICalFields::fieldOfX(const char* name)
{
    for (int i = 0; i < count; ++i)
        if (strcasecmp(name, stXNames[i]) == 0)
            return i;
    return -1;
}

namespace {

// Bytes that a value of each kind cannot carry as they are.
struct ByteClasses
{
    bool inX[256] = {};       // written as "%XX" in an X- value (blanks only at its ends)
    bool inText[256] = {};    // escaped with a backslash in a TEXT value
    bool notCarried[256] = {}; // no TEXT value carries them
    ByteClasses()
    {
        for (int c = 0; c < 0x20; ++c)
            inX[c] = notCarried[c] = c != '\n' && c != '\t';
        inX['\n'] = inX['\t'] = true;
        inX[0x7F] = notCarried[0x7F] = true;
        for (unsigned char c : {'%', '\\', ';', ','})
            inX[c] = true;
        for (unsigned char c : {'\\', ';', ',', '\n'})
            inText[c] = true;
    }
};

const ByteClasses stClasses;
const char stHex[] = "0123456789ABCDEF";

// The kinds of bytes looked for: those of ByteClasses::inX, ::inText and ::notCarried.
enum Kind { inX, inText, notCarried };

#if defined(AGD_ICAL_SSE2)
// The bytes of `v` of kind `K`, as a mask of 16 bits.
template <Kind K> int marks(__m128i v)
{
    const auto is = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    // Bytes up to 0x1F (compared without sign): the control characters.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
    __m128i m;
    if (K == inX)
        m = _mm_or_si128(_mm_or_si128(_mm_or_si128(control, is(0x7F)), _mm_or_si128(is('%'), is('\\'))),
                         _mm_or_si128(is(';'), is(',')));
    else if (K == inText)
        m = _mm_or_si128(_mm_or_si128(is('\\'), is(';')), _mm_or_si128(is(','), is('\n')));
    else
        m = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(is('\n'), is('\t')), control), is(0x7F));
    return _mm_movemask_epi8(m);
}
#endif

// The first byte of kind `K` from `i` on, or `n`; 16 bytes a step where the processor can.
template <Kind K> size_t firstOf(const unsigned char* p, size_t i, size_t n)
{
#if defined(AGD_ICAL_SSE2)
    while (n - i >= 16) {
        const int m = marks<K>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        if (m != 0)
            return i + (size_t)__builtin_ctz((unsigned)m);
        i += 16;
    }
#endif
    const bool* cls = K == inX ? stClasses.inX : K == inText ? stClasses.inText : stClasses.notCarried;
    while (i < n && !cls[p[i]])
        ++i;
    return i;
}

char* percent(char* out, unsigned char c)
{
    out[0] = '%';
    out[1] = stHex[c >> 4];
    out[2] = stHex[c & 15];
    return out + 3;
}

} // namespace

char* agdICalFields::writeX(char* out, std::string_view text)
{
    // A property without a value is no property to most readers: an empty text is a
    // lone "%" (a "%" of the text itself is "%25").
    if (text.empty()) {
        *out++ = '%';
        return out;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    // Readers trim blanks at the ends of a value: those are written as "%20" too.
    size_t lead = 0, trail = n;
    while (lead < n && p[lead] == ' ')
        ++lead;
    while (trail > lead && p[trail - 1] == ' ')
        --trail;
    for (size_t i = 0; i < lead; ++i)
        out = percent(out, ' ');
    size_t i = lead;
    while (i < trail) {
        // A run of bytes that go as they are, then one that does not.
        const size_t run = i;
        i = firstOf<inX>(p, i, trail);
        std::memcpy(out, p + run, i - run);
        out += i - run;
        if (i < trail)
            out = percent(out, p[i++]);
    }
    for (size_t k = trail; k < n; ++k)
        out = percent(out, ' ');
    return out;
}

std::string agdICalFields::decodeX(const std::string& value)
{
    if (value == "%")
        return std::string();
    if (value.find('%') == std::string::npos)
        return value;
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        int h, l;
        if (value[i] == '%' && i + 2 < value.size() && (h = agdHexValue(value[i + 1])) >= 0
            && (l = agdHexValue(value[i + 2])) >= 0) {
            out += (char)(h * 16 + l);
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

bool agdICalFields::textCarries(std::string_view text)
{
    // Readers trim blanks at the ends of a value.
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' '
                          || text.back() == '\t'))
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    return firstOf<notCarried>(p, 0, text.size()) == text.size();
}

char* agdICalFields::writeText(char* out, std::string_view text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const size_t run = i;
        i = firstOf<inText>(p, i, n);
        std::memcpy(out, p + run, i - run);
        out += i - run;
        if (i < n) {
            const char c = (char)p[i++];
            *out++ = '\\';
            *out++ = c == '\n' ? 'n' : c;
        }
    }
    return out;
}
