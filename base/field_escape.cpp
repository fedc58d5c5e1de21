#include "base/field_escape.h"

bool agdFieldEscape::marked(const wxString& text)
{
    return text.length() >= 2 && text[0] == '\\' && text[1] == '~';
}

wxString agdFieldEscape::escape(const wxString& value, wxUniChar sep)
{
    wxString out;
    out.reserve(value.length() + 8);
    out += "\\~";
    for (wxUniChar c : value) {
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
    return out;
}

wxString agdFieldEscape::unescape(const wxString& text, wxUniChar sep)
{
    wxString out;
    out.reserve(text.length());
    const size_t n = text.length();
    for (size_t i = 2; i < n; ++i) {
        const wxUniChar c = text[i];
        if (c == '\\' && i + 1 < n) {
            const wxUniChar e = text[i + 1];
            wxUniChar r = 0;
            if (e == '\\')
                r = '\\';
            else if (e == 's')
                r = sep;
            else if (e == 'q')
                r = '"';
            else if (e == 'n')
                r = '\n';
            else if (e == 'r')
                r = '\r';
            if (r != 0) {
                out += r;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void agdFieldEscape::escapeTo(std::string& out, const char* value, size_t n, char sep)
{
    out += "\\~";
    for (size_t i = 0; i < n; ++i) {
        const char c = value[i];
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
}

void agdFieldEscape::unescapeTo(std::string& out, const char* text, size_t n, char sep)
{
    for (size_t i = 2; i < n; ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < n) {
            const char e = text[i + 1];
            char r = 0;
            if (e == '\\')
                r = '\\';
            else if (e == 's')
                r = sep;
            else if (e == 'q')
                r = '"';
            else if (e == 'n')
                r = '\n';
            else if (e == 'r')
                r = '\r';
            if (r != 0) {
                out += r;
                ++i;
                continue;
            }
        }
        out += c;
    }
}
