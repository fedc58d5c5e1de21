// agdFieldEscape: the escape form of field values that the plain CSV form cannot carry,
// shared by the address file and the appointment file.
#ifndef AGD_FIELD_ESCAPE_H
#define AGD_FIELD_ESCAPE_H

#include <wx/string.h>

#include <string>

// The plain form writes a value as it is, in double quotes when it holds the separator;
// a value with a line break, or with a double quote where a reader would take it for
// the quoting, or one that begins with the mark, is written instead as the mark "\~"
// followed by the value with backslash escapes: "\\" backslash, "\s" separator, "\q"
// double quote, "\n" line feed, "\r" carriage return. Such a field holds no separator, no
// double quote and no line break, so every reader of the plain form still finds the
// fields where they are; other programs show the escaped text.
class agdFieldEscape
{
public:
    // Whether `text` begins with the mark.
    static bool marked(const wxString& text);
    static bool marked(const char* s, size_t n) { return n >= 2 && s[0] == '\\' && s[1] == '~'; }
    // The escaped form of `value` (with the mark).
    static wxString escape(const wxString& value, wxUniChar sep);
    // The value of an escaped field (with the mark); an unknown escape stays as it is.
    static wxString unescape(const wxString& text, wxUniChar sep);
    // The same for UTF-8 bytes (an ASCII separator), without a detour through wxString.
    static void escapeTo(std::string& out, const char* value, size_t n, char sep);
    static void unescapeTo(std::string& out, const char* text, size_t n, char sep);
};

#endif
