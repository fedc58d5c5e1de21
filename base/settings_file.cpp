#include "base/settings_file.h"

#include "base/file_bytes.h"
#include "base/safe_write.h"
#include "base/utf8.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <string>

namespace {

struct Line
{
    std::string text;   // without its line end
    std::string end;    // "\n", "\r\n"; for the last line also "\r" or nothing
};

struct Parsed
{
    std::string bom;                        // a byte-order mark in front of the first line
    std::vector<Line> lines;
    size_t topEnd = 0;                      // lines before this index are outside any group
    std::map<std::string, size_t> keys;     // key -> its last line (the one that counts)
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// The key and the raw value of a "key=value" line; false for any other line.
bool splitLine(const std::string& text, std::string& key, std::string& value)
{
    if (text.find('\0') != std::string::npos)
        return false;
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i == text.size() || text[i] == ';' || text[i] == '#' || text[i] == '[')
        return false;
    const size_t eq = text.find('=', i);
    if (eq == std::string::npos)
        return false;
    size_t keyEnd = eq;
    while (keyEnd > i && isBlank(text[keyEnd - 1]))
        --keyEnd;
    if (keyEnd == i)
        return false;
    key = text.substr(i, keyEnd - i);
    size_t v = eq + 1;
    while (v < text.size() && isBlank(text[v]))
        ++v;
    value = text.substr(v);
    return true;
}

bool isGroupLine(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        return false;
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    // "[name]"; a "[" without its "]" is a damaged line, not a group.
    return i < text.size() && text[i] == '[' && text.find(']', i + 1) != std::string::npos;
}

Parsed parse(const std::string& bytes)
{
    Parsed p;
    size_t pos = 0;
    if (bytes.compare(0, 3, "\xef\xbb\xbf") == 0) {
        p.bom = bytes.substr(0, 3);
        pos = 3;
    }
    while (pos < bytes.size()) {
        const size_t nl = bytes.find('\n', pos);
        Line line;
        if (nl == std::string::npos) {
            line.text = bytes.substr(pos);
            pos = bytes.size();
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r";
            }
        } else {
            size_t end = nl;
            if (end > pos && bytes[end - 1] == '\r')
                --end;
            line.text = bytes.substr(pos, end - pos);
            line.end = bytes.substr(end, nl + 1 - end);
            pos = nl + 1;
        }
        p.lines.push_back(std::move(line));
    }
    p.topEnd = p.lines.size();
    for (size_t i = 0; i < p.lines.size(); ++i) {
        if (isGroupLine(p.lines[i].text)) {
            p.topEnd = i;
            break;
        }
        std::string key, value;
        if (splitLine(p.lines[i].text, key, value))
            p.keys[key] = i;
    }
    return p;
}

wxString decode(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    wxString s = wxString::FromUTF8(bytes.data(), bytes.size());
    // A value typed in an editor of another encoding is still read.
    if (s.empty())
        s = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return s;
}

// The stored form of a value, as wxFileConfig reads it.
wxString unescape(const wxString& stored)
{
    wxString out;
    if (stored.empty())
        return out;
    const bool quoted = stored[0] == '"';
    const size_t n = stored.length();
    for (size_t i = quoted ? 1 : 0; i < n; ++i) {
        const wxUniChar c = stored[i];
        if (c == '\\') {
            if (++i == n)
                break;
            switch ((wchar_t)stored[i].GetValue()) {
            case L'n': out += '\n'; break;
            case L'r': out += '\r'; break;
            case L't': out += '\t'; break;
            case L'\\': out += '\\'; break;
            case L'"': out += '"'; break;
            default: break;
            }
        } else if (c != '"' || !quoted) {
            out += c;
        }
    }
    return out;
}

// The stored form of a value, as wxFileConfig writes it.
wxString escape(const wxString& value)
{
    wxString out;
    if (value.empty())
        return out;
    const bool quote = wxIsspace(value[0]) || value[0] == '"';
    if (quote)
        out += '"';
    for (const wxUniChar c : value) {
        switch ((wchar_t)c.GetValue()) {
        case L'\n': out += "\\n"; break;
        case L'\r': out += "\\r"; break;
        case L'\t': out += "\\t"; break;
        case L'\\': out += "\\\\"; break;
        case L'"': out += quote ? "\\\"" : "\""; break;
        default: out += c; break;
        }
    }
    if (quote)
        out += '"';
    return out;
}

void takeValues(const std::string& bytes, std::map<wxString, wxString>& values)
{
    const Parsed p = parse(bytes);
    for (const auto& k : p.keys) {
        std::string key, value;
        splitLine(p.lines[k.second].text, key, value);
        values[decode(key)] = unescape(decode(value));
    }
}

} // namespace

agdConfFile::agdConfFile(const wxString& localFile, const wxString& globalFile)
    : local(localFile)
{
    std::string bytes;
    if (agdFileBytes::read(globalFile, bytes) == agdFileBytes::Loaded)
        takeValues(bytes, values);
    if (agdFileBytes::read(local, bytes) == agdFileBytes::Loaded)
        takeValues(bytes, values);
}

bool agdConfFile::read(const wxString& key, wxString& value) const
{
    const auto it = values.find(key);
    if (it == values.end())
        return false;
    value = it->second;
    return true;
}

agdResult agdConfFile::write(const Entries& entries)
{
    // The file as it is now, so that whatever was put there since the start stays.
    std::string bytes;
    if (agdFileBytes::read(local, bytes) == agdFileBytes::Unreadable)
        return agdResult::unreadable(local);
    Parsed p = parse(bytes);
    std::string eol = "\n";
    for (const Line& l : p.lines)
        if (l.end == "\n" || l.end == "\r\n") {
            eol = l.end;
            break;
        }
    for (const auto& e : entries) {
        const std::string key = agdUtf8::of(e.first);
        const std::string text = key + "=" + agdUtf8::of(escape(e.second));
        const auto it = p.keys.find(key);
        if (it != p.keys.end()) {
            p.lines[it->second].text = text;
            continue;
        }
        // The line before a new one must end, or the two would be read as one.
        if (p.topEnd > 0) {
            std::string& end = p.lines[p.topEnd - 1].end;
            if (end.empty())
                end = eol;
            else if (end == "\r")
                end = "\r\n";
        }
        p.lines.insert(p.lines.begin() + (std::ptrdiff_t)p.topEnd, Line{text, eol});
        p.keys[key] = p.topEnd++;
    }
    std::string out = p.bom;
    for (const Line& l : p.lines)
        out += l.text + l.end;
    // A file that already says all this is left alone: no rewrite, no flush (the program
    // stores its counter and prefix at every quit, mostly unchanged).
    if (out == bytes) {
        for (const auto& e : entries)
            values[e.first] = e.second;
        return agdResult::success();
    }

    const wxString dir = wxFileName(local).GetPath();
    if (!dir.empty() && !wxFileName::DirExists(dir)) {
        wxLogNull quiet;
        wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    }
    const agdResult written = agdSafeWrite(local, out, false);
    if (written.done())
        for (const auto& e : entries)
            values[e.first] = e.second;
    return written;
}
