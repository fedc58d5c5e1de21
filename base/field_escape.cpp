/*
 * Turns field values into the marked escape form and back, for wide strings and UTF-8 bytes alike
 * through shared templates. escapeOne maps each character, and unescapeInto reads from after the
 * mark and maps each known backslash pair back.
 */
#include "base/field_escape.h"

bool agdFieldEscape::marked(const wxString& text)
{
    return text.length() >= 2 && text[0] == '\\' && text[1] == '~';
}

namespace {

// One character of a value in the escaped form; the same for characters and bytes.
template <typename Out, typename C>
void escapeOne(Out& out, C c, C sep)
{
    if (c == '\\')
        out += "\\\\";
    else if (c == sep)
        out += "\\s";
    else if (c == '"')
        out += "\\q";
    else if (c == '\n')
        out += "\\n";
    else if (c == '\r')
        out += "\\r";
    else
        out += c;
}

// The value of the `n` characters of an escaped field, at(i) giving the i-th; an unknown
// escape stays as it is.
template <typename Out, typename C, typename At>
void unescapeInto(Out& out, size_t n, C sep, At at)
{
    // Starting at 2 takes the first two characters as the mark without reading them, so the caller
    // passes a marked text.
    for (size_t i = 2; i < n; ++i) {
        const C c = at(i);
        // A lone backslash at the end has no partner and is copied as it is.
        if (c == '\\' && i + 1 < n) {
            const C e = at(i + 1);
            // Zero marks an unknown escape: only the backslash is copied and the next character is
            // read on its own, so "\x" stays "\x".
            C r = C(0);
            if (e == '\\')
                r = C('\\');
            else if (e == 's')
                r = sep;
            else if (e == 'q')
                r = C('"');
            else if (e == 'n')
                r = C('\n');
            else if (e == 'r')
                r = C('\r');
            if (r != C(0)) {
                out += r;
                ++i;
                continue;
            }
        }
        out += c;
    }
}

} // namespace

wxString agdFieldEscape::escape(const wxString& value, wxUniChar sep)
{
    wxString out;
    // Eight more than the value leaves room for the mark and a few escapes before the string has
    // to grow.
    out.reserve(value.length() + 8);
    out += "\\~";
    for (wxUniChar c : value)
        escapeOne(out, c, sep);
    return out;
}

wxString agdFieldEscape::unescape(const wxString& text, wxUniChar sep)
{
    wxString out;
    out.reserve(text.length());
    unescapeInto(out, text.length(), sep, [&](size_t i) { return wxUniChar(text[i]); });
    return out;
}

void agdFieldEscape::escapeTo(std::string& out, const char* value, size_t n, char sep)
{
    // Every byte of a multibyte UTF-8 sequence is at least 0x80, so none matches an ASCII escape
    // or separator and each passes through unchanged.
    out += "\\~";
    for (size_t i = 0; i < n; ++i)
        escapeOne(out, value[i], sep);
}

void agdFieldEscape::unescapeTo(std::string& out, const char* text, size_t n, char sep)
{
    unescapeInto(out, n, sep, [&](size_t i) { return text[i]; });
}
