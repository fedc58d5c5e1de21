#ifndef ZK_TESTS_SUPPORT_XML_PARSER_H
#define ZK_TESTS_SUPPORT_XML_PARSER_H

// zkXmlProblems, zkXmlText: a written XML file as a standard parser (xmllint, libxml2)
// reads it.
#include <wx/string.h>

#include <cstdio>
#include <string>

inline std::string zkShellQuoted(const wxString& path)
{
    std::string q = "'";
    for (char c : std::string(path.utf8_str())) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Runs `command`; its output (stdout and stderr) and exit status.
inline int zkRun(const std::string& command, std::string& out)
{
    out.clear();
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    return pclose(p);
}

// Empty when the parser accepts the file as well-formed XML; else what it says.
inline std::string zkXmlProblems(const wxString& path)
{
    std::string out;
    const int rc = zkRun("xmllint --noout " + zkShellQuoted(path), out);
    if (rc == 0)
        return std::string();
    return out.empty() ? "xmllint failed with status " + std::to_string(rc) : out;
}

// The text of the element /Adresse/`element` as the parser gives it (UTF-8).
inline std::string zkXmlText(const wxString& path, const wxString& element)
{
    std::string out;
    const wxString xpath = "string(/Adresse/" + element + ")";
    zkRun("xmllint --xpath " + zkShellQuoted(xpath) + " " + zkShellQuoted(path), out);
    if (!out.empty() && out.back() == '\n')   // xmllint ends what it prints with a line feed
        out.pop_back();
    return out;
}

#endif
