/*
 * Turns vCard values into their escaped form and back. On the writing side, putEscaped escapes
 * into a buffer sized at twice the value, and appendEscaped and appendFolded wrap it for strings.
 * On the reading side, unescape, components, quotedPrintable, toUtf8 and unifyLineBreaks turn a
 * raw value into UTF-8 text with line feeds. The only shared state is the constant table of
 * escaped bytes.
 */
#include "address/data/vcard_format.h"

#include "base/content_line.h"
#include "base/text_decoder.h"
#include "base/utf8.h"

#include <wx/strconv.h>

#include <cstdint>
#include <cstring>

namespace {

// The bytes a text value escapes.
struct Escaped
{
    // Indexed by the byte as unsigned char; it is built once, when the program starts.
    bool byte[256] = {};
    Escaped()
    {
        for (unsigned char c : {'\\', ',', ';', '\n', '\r'})
            byte[c] = true;
    }
};
const Escaped escaped;

} // namespace

void agdVcardFormat::appendEscaped(std::string& out, std::string_view value)
{
    const size_t start = out.size();
    // Each byte becomes at most two, a backslash and one character, so twice the size is enough.
    // The string is then cut back to the true end, which is shorter where CR LF became a single
    // escape.
    out.resize(start + 2 * value.size());
    out.resize((size_t)(putEscaped(&out[start], value) - out.data()));
}

char* agdVcardFormat::putEscaped(char* out, std::string_view value)
{
    const char* p = value.data();
    const char* end = p + value.size();
    // Eight bytes at a time while none of them is escaped (the test for a byte in a word is
    // the usual one for a zero byte, after an exclusive or with that byte in every place).
    const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const auto has = [&](uint64_t w, unsigned char b) {
        // Bytes equal to b become zero in x. Subtracting one from each byte sets the high bit of a
        // zero byte, and ~x drops bytes whose own high bit was set. The result is non-zero exactly
        // when some byte equals b.
        const uint64_t x = w ^ (ones * b);
        return (x - ones) & ~x & highs;
    };
    // Stops at the first word holding any escaped byte, and the byte loop goes on from there. A
    // value shorter than eight bytes goes entirely through the byte loop.
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        if (has(w, '\\') | has(w, ',') | has(w, ';') | has(w, '\n') | has(w, '\r'))
            break;
        std::memcpy(out, p, 8);
        out += 8;
        p += 8;
    }
    for (; p < end; ++p) {
        const char c = *p;
        if (!escaped.byte[(unsigned char)c]) {
            *out++ = c;
            continue;
        }
        *out++ = '\\';
        // CR LF is written as a single escape: "a", CR, LF, "b" becomes the four bytes a,
        // backslash, n, b.
        if (c == '\r') {
            *out++ = 'n';
            if (p + 1 < end && p[1] == '\n')
                ++p;
        } else {
            *out++ = c == '\n' ? 'n' : c;
        }
    }
    return out;
}

void agdVcardFormat::appendFolded(std::string& out, const std::string& line)
{
    agdAppendFolded(out, line);
}

std::string agdVcardFormat::unescape(const char* s, size_t n, bool onlySemicolon)
{
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        // A backslash as the last byte has nothing to escape, so it is kept.
        if (c != '\\' || i + 1 == n) {
            out += c;
            continue;
        }
        const char e = s[i + 1];
        if (e == ';') {
            out += ';';
            ++i;
        } else if (onlySemicolon) {
            out += c;
        } else if (e == 'n' || e == 'N') {
            out += '\n';
            ++i;
        } else if (e == '\\' || e == ',') {
            out += e;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> agdVcardFormat::components(const std::string& value, bool onlySemicolon)
{
    std::vector<std::string> parts;
    const size_t n = value.size();
    size_t start = 0;
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && value[i] == '\\') {
            // Skipping the byte after a backslash keeps an escaped ";" inside the component.
            ++i;   // the escaped character belongs to this component
            continue;
        }
        // i == n closes the last component, so an empty value gives one empty component and "a;;b"
        // gives three.
        if (i == n || value[i] == ';') {
            parts.push_back(unescape(value.data() + start, i - start, onlySemicolon));
            start = i + 1;
        }
    }
    return parts;
}

std::string agdVcardFormat::quotedPrintable(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    const size_t n = value.size();
    for (size_t i = 0; i < n; ++i) {
        // Both hex digits must be present: "=C3=A4" gives the bytes 0xC3 0xA4, while a trailing
        // "=4" stays as it is.
        if (value[i] == '=' && i + 2 < n) {
            const int hi = agdHexValue(value[i + 1]);
            const int lo = agdHexValue(value[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += (char)(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

std::string agdVcardFormat::toUtf8(const std::string& bytes, const std::string& charset)
{
    const std::string cs = upper(charset);
    const bool western = cs == "ISO-8859-1" || cs == "ISO8859-1" || cs == "LATIN1" || cs == "WINDOWS-1252"
                         || cs == "CP1252" || cs == "ISO-8859-15" || cs == "US-ASCII" || cs == "ASCII";
    // ISO-8859-15 is grouped with the western names, but it is left to the converter below rather
    // than read as Windows-1252.
    if (western && cs != "ISO-8859-15") {
        std::string out;
        agdTextDecoder::appendWindows1252(out, bytes.data(), bytes.size());
        return out;
    }
    // A name as character sets are named (a file may give anything): only then is it asked about.
    const bool plainName = !cs.empty() && cs.size() <= 40
                           && cs.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.:") == std::string::npos;
    if (plainName && cs != "UTF-8" && cs != "UTF8") {
        wxCSConv conv(wxString::FromAscii(cs.c_str()));
        if (conv.IsOk()) {
            const wxWCharBuffer wide = conv.cMB2WC(bytes.data(), bytes.size(), nullptr);
            // An empty result from non-empty bytes counts as a failed conversion, so the value
            // falls through to the UTF-8 check.
            if (wide.data() && (wide.length() > 0 || bytes.empty()))
                return agdUtf8::of(wxString(wide.data(), wide.length()));
        }
    }
    if (agdTextDecoder::validUtf8(bytes.data(), bytes.size()))
        return bytes;
    std::string out;
    agdTextDecoder::appendWindows1252(out, bytes.data(), bytes.size());
    return out;
}

void agdVcardFormat::unifyLineBreaks(std::string& text)
{
    // Without any CR nothing changes, and no copy is made.
    if (text.find('\r') == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // CR LF counts as one break: "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    text.swap(out);
}

std::string agdVcardFormat::upper(const std::string& s)
{
    std::string out(s);
    // Only ASCII letters change. Bytes of multibyte UTF-8 are all above 0x7F and stay as they are.
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return out;
}
