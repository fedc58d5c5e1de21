/*
 * Reads a WebDAV multistatus answer into agdDavMultistatus's responses and sync token in one of
 * two ways that give the same values. QuickReader walks the bytes once and writes results as
 * elements close; parseTree lets libxml2 build a tree and then walks that tree. parse tries
 * QuickReader first; when it meets anything it is not sure of, read() returns false, parseQuick
 * clears what was already written, and the tree reading starts again on the same bytes. Both
 * readings name a property by its namespace URI followed by its local name, and both keep
 * properties only from propstats whose status is 2xx. QuickReader keeps a stack of frames, one per
 * open element, each with the role that element plays and the namespace bindings in force. The
 * values of the current prop wait in a pending list and move into the response only when the
 * enclosing propstat closes and its status is known.
 */
#include "sync/data/dav_multistatus.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Joins the namespace URI and the local name with no separator, so "DAV:" and "getetag" give
// "DAV:getetag", the form of the agdDavProp constants; an element without a namespace gives its
// bare local name.
std::string nameOf(const xmlNode* n)
{
    std::string name = n->ns && n->ns->href ? (const char*)n->ns->href : "";
    return name + (const char*)n->name;
}

// Asked several times of every element of a large answer: compared in place.
bool is(const xmlNode* n, const char* davName)
{
    if (n->type != XML_ELEMENT_NODE)
        return false;
    // Matches when davName starts with the URI and the rest equals the local name. An element with
    // no namespace has an empty URI, so "DAV:href" never matches an unqualified "href".
    const char* ns = n->ns && n->ns->href ? (const char*)n->ns->href : "";
    const size_t nsLength = std::strlen(ns);
    return std::strncmp(davName, ns, nsLength) == 0 && std::strcmp(davName + nsLength, (const char*)n->name) == 0;
}

std::string textOf(const xmlNode* n)
{
    // Gives the text of all descendants joined together; libxml2 allocates the result, so it is
    // freed with xmlFree, and a null result becomes empty.
    xmlChar* t = xmlNodeGetContent(n);
    std::string s = t ? (const char*)t : "";
    xmlFree(t);
    return s;
}

std::string trimmed(const std::string& s)
{
    // Only space, tab, CR and LF count as blanks; a string of nothing but blanks gives an empty
    // string.
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// "HTTP/1.1 404 Not Found" -> 404
int statusOf(const std::string& line)
{
    // atoi reads the digits after the first blank, so a line without a blank, or with no number
    // after it, gives 0, which the 2xx checks treat as a failure.
    size_t blank = line.find(' ');
    return blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
}

std::string valueOf(const xmlNode* prop)
{
    // Example: a resourcetype holding <collection/> and a CalDAV <calendar/> gives "DAV:collection
    // urn:ietf:params:xml:ns:caldavcalendar". The first DAV:href among the children wins even when
    // other elements came before it. With no child elements at all, the whole text is returned
    // untrimmed.
    std::string children;
    for (const xmlNode* c = prop->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (is(c, "DAV:href"))
            return trimmed(textOf(c));
        children += (children.empty() ? "" : " ") + nameOf(c);
    }
    return children.empty() ? textOf(prop) : children;
}

void readResponse(const xmlNode* r, agdDavResponse& out)
{
    for (const xmlNode* c = r->children; c; c = c->next) {
        if (is(c, "DAV:href"))
            out.href = trimmed(textOf(c));
        else if (is(c, "DAV:status"))
            out.status = statusOf(trimmed(textOf(c)));
        else if (is(c, "DAV:propstat")) {
            // A propstat with several status or prop children keeps the last of each; later
            // propstats overwrite properties of the same name.
            int status = 0;
            const xmlNode* props = nullptr;
            for (const xmlNode* p = c->children; p; p = p->next) {
                if (is(p, "DAV:status"))
                    status = statusOf(trimmed(textOf(p)));
                else if (is(p, "DAV:prop"))
                    props = p;
            }
            if (status / 100 != 2 || !props)
                continue;
            for (const xmlNode* p = props->children; p; p = p->next)
                if (p->type == XML_ELEMENT_NODE)
                    out.props[nameOf(p)] = valueOf(p);
        }
    }
}

// Byte classes of text between tags: plain ASCII text, or what the quick scan looks at.
enum ByteClass : unsigned char { plainByte, markupByte, entityByte, crByte, bracketByte, highByte, badByte };

// Built once at static initialisation. Tab and LF stay plain, other controls are bad, CR gets its
// own class for line-end handling, '<' and '&' end a text run, ']' is watched for "]]>", and bytes
// from 0x80 up need a UTF-8 check.
struct ByteClasses
{
    unsigned char of[256];
    ByteClasses()
    {
        for (int c = 0; c < 256; ++c)
            of[c] = c >= 0x80 ? highByte : c < 0x20 ? badByte : plainByte;
        of[(unsigned char)'\t'] = of[(unsigned char)'\n'] = plainByte;
        of[(unsigned char)'\r'] = crByte;
        of[(unsigned char)'<'] = markupByte;
        of[(unsigned char)'&'] = entityByte;
        of[(unsigned char)']'] = bracketByte;
    }
};
const ByteClasses classes;

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Only ASCII letters and '_' may start a name, so any name with other characters sends the
// document to libxml2.
bool nameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool nameByte(char c)
{
    return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Encodes one code point; reference() range-checks it first, so it never exceeds 0x10FFFF.
// Example: U+00E9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, unsigned long c)
{
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

// Appends text with its line ends as XML reads them: CR LF and a lone CR become LF.
void appendLines(std::string& out, const char* from, const char* to, bool hasCr)
{
    if (!hasCr) {
        out.append(from, to);
        return;
    }
    while (from < to) {
        // Example: "a\r\nb\rc" becomes "a\nb\nc".
        const char* cr = static_cast<const char*>(std::memchr(from, '\r', (size_t)(to - from)));
        if (!cr) {
            out.append(from, to);
            return;
        }
        out.append(from, cr);
        out += '\n';
        from = cr + 1;
        // Skipping the LF after a CR turns a CR LF pair into a single LF.
        if (from < to && *from == '\n')
            ++from;
    }
}

// The WebDAV answer read straight from its bytes into what the tree reading gives. Anything
// it is not sure of makes read() give up, and the caller hands the document to libxml2; so
// the rules below are those of a well-formed, namespace-correct document in UTF-8 and, where
// libxml2 drops blank text between tags, libxml2's own.
class QuickReader
{
public:
    // The string_views kept in frames and bindings point into `body`, so body must outlive the
    // reader.
    QuickReader(const std::string& body, agdDavMultistatus& out)
        : p(body.data()), end(body.data() + body.size()), out(out)
    {
    }

    bool read();

private:
    // Roles from `value` on collect text (see collects), so the order of this enum matters.
    enum Role {
        skipped,
        multistatus,
        response,
        propstat,
        prop,
        value,          // a property: its text, the names of its elements or its first href
        valueHref,
        responseHref,
        responseStatus,
        propstatStatus,
        syncToken,
    };

    // A frame is reused for every element later opened at the same depth; opened() resets the text
    // fields each time, and resets the property fields only for a value.
    struct Frame
    {
        // Points into the body; endTag compares the closing name with it byte for byte, prefix
        // included.
        std::string_view qname;
        size_t bindings = 0;   // the namespace bindings in force outside this element
        Role role = skipped;
        // Its text as the tree gives it: whether it has children yet, whether the first and
        // the last of them are text (which decides whether libxml2 keeps blank text).
        std::string text;
        bool any = false, firstText = false, lastText = false;
        // A property only.
        std::string name, names, href;
        bool elements = false, hrefTaken = false;
    };

    struct Attribute
    {
        std::string_view prefix, local, value;
    };

    static bool collects(Role r) { return r >= value; }
    // The URI must be exactly "DAV:"; a namespace that merely starts with it does not match.
    static bool isDav(std::string_view uri, std::string_view local, const char* name)
    {
        return uri == "DAV:" && local == name;
    }

    bool declaration();
    bool startTag();
    bool endTag();
    bool opened(std::string_view qname, std::string_view prefix, std::string_view local);
    bool closed();
    bool text();
    bool reference();
    bool cdata();
    bool validUtf8(const char*& at) const;
    bool lookup(std::string_view prefix, std::string_view& uri) const;
    // The first child of an element decides firstText once; every later text child sets lastText
    // again.
    void keepText(Frame& f)
    {
        if (!f.any)
            f.firstText = true;
        f.any = f.lastText = true;
    }
    // A name: letters, digits, "_", "-", "." and one colon; false for anything else.
    bool qname(std::string_view& whole, std::string_view& prefix, std::string_view& local);
    void skipBlanks()
    {
        while (p < end && blank(*p))
            ++p;
    }
    bool expect(const char* s)
    {
        const size_t n = std::strlen(s);
        if ((size_t)(end - p) < n || std::memcmp(p, s, n) != 0)
            return false;
        p += n;
        return true;
    }

    const char* p;
    const char* end;
    agdDavMultistatus& out;
    // Bindings are pushed in document order and cut back when their element closes, so the
    // innermost declaration of a prefix is the last one in the list.
    std::vector<Frame> frames;   // kept between elements: their strings keep their room
    size_t depth = 0;
    std::vector<std::pair<std::string_view, std::string_view>> bindings;   // prefix, URI
    // Status and prop seen in the current propstat. Its values wait in `pending` until the
    // propstat closes, because the status may come after the prop.
    int statusOfPropstat = 0;
    bool propSeen = false;
    std::vector<std::pair<std::string, std::string>> pending;   // the last prop's values
};

// Text longer than this in one piece is libxml2's to judge (it has a limit of its own).
const size_t longestText = 8000000;
const size_t deepest = 128;

// `at` points at a byte from 0x80 up. The method steps over exactly one well-formed sequence, and
// refuses overlong forms, surrogates, values beyond U+10FFFF, U+FFFE, U+FFFF and sequences cut off
// by the end of the body.
bool QuickReader::validUtf8(const char*& at) const
{
    const unsigned char* u = (const unsigned char*)at;
    const size_t left = (size_t)(end - at);
    auto cont = [&](size_t i) { return i < left && (u[i] & 0xC0) == 0x80; };
    if (u[0] >= 0xC2 && u[0] <= 0xDF && cont(1)) {
        at += 2;
        return true;
    }
    if (u[0] >= 0xE0 && u[0] <= 0xEF && cont(1) && cont(2)) {
        if ((u[0] == 0xE0 && u[1] < 0xA0) || (u[0] == 0xED && u[1] >= 0xA0))
            return false;   // too long a form; a surrogate
        if (u[0] == 0xEF && u[1] == 0xBF && u[2] >= 0xBE)
            return false;   // U+FFFE, U+FFFF: no XML characters
        at += 3;
        return true;
    }
    if (u[0] >= 0xF0 && u[0] <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        // F0 with a second byte below 0x90 is an overlong form; F4 with 0x90 or more lies beyond
        // U+10FFFF.
        if ((u[0] == 0xF0 && u[1] < 0x90) || (u[0] == 0xF4 && u[1] >= 0x90))
            return false;
        at += 4;
        return true;
    }
    return false;
}

bool QuickReader::lookup(std::string_view prefix, std::string_view& uri) const
{
    // Searching from the back finds the innermost declaration first. An unprefixed name with no
    // default binding has no namespace, given as an empty URI, and xmlns="" binds that same empty
    // URI.
    for (size_t i = bindings.size(); i-- > 0;)
        if (bindings[i].first == prefix) {
            uri = bindings[i].second;
            return true;
        }
    if (!prefix.empty())
        return false;
    uri = std::string_view();
    return true;
}

bool QuickReader::qname(std::string_view& whole, std::string_view& prefix, std::string_view& local)
{
    const char* from = p;
    if (p >= end || !nameStart(*p))
        return false;
    while (p < end && nameByte(*p))
        ++p;
    const char* colon = nullptr;
    if (p < end && *p == ':') {
        colon = p++;
        if (p >= end || !nameStart(*p))
            return false;
        while (p < end && nameByte(*p))
            ++p;
    }
    // A name must not run into the end of the body, a second colon or a non-ASCII byte that would
    // continue it. Names longer than 200 bytes are also left to libxml2.
    if (p >= end || *p == ':' || (unsigned char)*p >= 0x80 || p - from > 200)
        return false;
    whole = std::string_view(from, (size_t)(p - from));
    prefix = colon ? std::string_view(from, (size_t)(colon - from)) : std::string_view();
    local = colon ? std::string_view(colon + 1, (size_t)(p - colon - 1)) : whole;
    return true;
}

bool QuickReader::declaration()
{
    // <?xml version="1.0" encoding="utf-8" standalone="yes"?>, each but the version optional.
    if (!expect("<?xml") || p >= end || !blank(*p))
        return false;
    auto pseudo = [&](const char* name, std::string_view& v) {
        skipBlanks();
        if (!expect(name))
            return false;
        skipBlanks();
        if (!expect("="))
            return false;
        skipBlanks();
        if (p >= end || (*p != '"' && *p != '\''))
            return false;
        const char q = *p++;
        const char* from = p;
        // Pseudo-attribute values may hold only name bytes and colons; anything else is refused.
        while (p < end && *p != q && (nameByte(*p) || *p == ':'))
            ++p;
        if (p >= end || *p != q)
            return false;
        v = std::string_view(from, (size_t)(p - from));
        ++p;
        return true;
    };
    std::string_view v;
    if (!pseudo("version", v) || v != "1.0")
        return false;
    // Each later pseudo-attribute must follow at least one blank, which `at` and the check p > at
    // enforce.
    const char* at = p;
    skipBlanks();
    if (p > at && p < end && *p == 'e') {
        // The only encoding accepted is "utf-8", with its letters in either case; any other
        // encoding goes to libxml2.
        if (!pseudo("encoding", v) || v.size() != 5 || (v[0] | 0x20) != 'u' || (v[1] | 0x20) != 't' ||
            (v[2] | 0x20) != 'f' || v[3] != '-' || v[4] != '8')
            return false;
        at = p;
        skipBlanks();
    }
    if (p > at && p < end && *p == 's') {
        if (!pseudo("standalone", v) || (v != "yes" && v != "no"))
            return false;
        skipBlanks();
    }
    return expect("?>");
}

bool QuickReader::read()
{
    // A declaration counts only as the very first bytes. "<?xml-stylesheet" fails the blank check,
    // and a declaration after blanks fails as a start tag, so both go to libxml2.
    if (end - p >= 5 && std::memcmp(p, "<?xml", 5) == 0 && !declaration())
        return false;
    skipBlanks();
    if (p >= end || *p != '<' || !startTag())
        return false;
    // The loop runs until the root element has closed; after the root only blanks may follow.
    while (depth > 0) {
        if (p >= end)
            return false;   // cut off
        if (*p == '&') {
            if (!reference())
                return false;
        } else if (*p != '<') {
            if (!text())
                return false;
        } else if (end - p >= 2 && p[1] == '/') {
            if (!endTag())
                return false;
        } else if (end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
            if (!cdata())
                return false;
        } else if (!startTag()) {
            return false;   // comments, processing instructions, anything else
        }
    }
    skipBlanks();
    return p == end;
}

bool QuickReader::startTag()
{
    ++p;   // '<'
    std::string_view whole, prefix, local;
    // The element prefixes "xml" and "xmlns" are reserved by XML namespaces, so such names are
    // refused.
    if (!qname(whole, prefix, local) || prefix == "xml" || prefix == "xmlns")
        return false;
    // The number of bindings before this tag's own declarations; restored when the element closes.
    const size_t outer = bindings.size();
    Attribute attributes[16];
    size_t count = 0;
    bool empty = false;
    for (;;) {
        const char* before = p;
        skipBlanks();
        if (p >= end)
            return false;
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (!expect("/>"))
                return false;
            empty = true;
            break;
        }
        Attribute a;
        std::string_view aWhole;
        // An attribute must follow a blank; a tag with more than 16 attributes is left to libxml2.
        if (p == before || count == 16 || !qname(aWhole, a.prefix, a.local))
            return false;
        skipBlanks();
        if (!expect("="))
            return false;
        skipBlanks();
        if (p >= end || (*p != '"' && *p != '\''))
            return false;
        const char q = *p++;
        const char* from = p;
        while (p < end && *p != q) {
            const unsigned char c = (unsigned char)*p;
            if (c == '<' || c == '&' || c < 0x20)
                return false;   // entities, and blanks that attribute values turn into spaces
            if (c >= 0x80) {
                if (!validUtf8(p))
                    return false;
            } else {
                ++p;
            }
        }
        if (p >= end)
            return false;
        a.value = std::string_view(from, (size_t)(p - from));
        ++p;
        for (size_t i = 0; i < count; ++i)
            if (attributes[i].local == a.local)
                return false;   // possibly the same attribute twice
        if (a.prefix == "xml")
            return false;   // xml:space changes which blanks count
        if (a.prefix.empty() && a.local == "xmlns") {
            bindings.push_back({std::string_view(), a.value});
        } else if (a.prefix == "xmlns") {
            // An empty prefixed binding, or a redeclaration of "xml" or "xmlns", is refused.
            if (a.value.empty() || a.local == "xml" || a.local == "xmlns")
                return false;
            bindings.push_back({a.local, a.value});
        }
        attributes[count++] = a;
    }
    std::string_view uri;
    // Attribute prefixes are checked only after the whole tag is read, since an xmlns attribute
    // may come after the attribute that uses it.
    for (size_t i = 0; i < count; ++i)
        if (!attributes[i].prefix.empty() && attributes[i].prefix != "xmlns" && !lookup(attributes[i].prefix, uri))
            return false;
    if (depth == 0 && !(lookup(prefix, uri) && isDav(uri, local, "multistatus")))
        return false;   // no multistatus answer: libxml2 says whether it is XML at all
    // The element's own bindings stay until its end.
    if (!opened(whole, prefix, local))
        return false;
    // Set after opened(), which pushes the frame, so that closed() drops exactly this element's
    // declarations.
    frames[depth - 1].bindings = outer;
    // A self-closing element opens and closes at once.
    return !empty || closed();
}

bool QuickReader::opened(std::string_view whole, std::string_view prefix, std::string_view local)
{
    std::string_view uri;
    // Documents nested deeper than `deepest` are left to libxml2.
    if (!lookup(prefix, uri) || depth >= deepest)
        return false;
    // Children of a skipped element stay skipped. Only the path multistatus, response, propstat,
    // prop, property gets a role of its own.
    const Role parent = depth == 0 ? skipped : frames[depth - 1].role;
    Role role = skipped;
    if (depth == 0)
        role = multistatus;
    else if (collects(parent) && parent != value)
        return false;   // an element inside a text the tree would read whole
    else if (parent == multistatus)
        role = isDav(uri, local, "response") ? response : isDav(uri, local, "sync-token") ? syncToken : skipped;
    else if (parent == response)
        role = isDav(uri, local, "href")       ? responseHref
               : isDav(uri, local, "status")   ? responseStatus
               : isDav(uri, local, "propstat") ? propstat
                                               : skipped;
    else if (parent == propstat)
        role = isDav(uri, local, "status") ? propstatStatus : isDav(uri, local, "prop") ? prop : skipped;
    else if (parent == prop)
        role = value;
    else if (parent == value) {
        // A child element marks the property as holding elements and ends its text run. Example:
        // <resourcetype><collection/></resourcetype> gives the names "DAV:collection". The first
        // DAV:href child becomes the value instead, and names after it are no longer collected.
        Frame& v = frames[depth - 1];
        v.any = v.elements = true;
        v.lastText = false;
        if (!v.hrefTaken && isDav(uri, local, "href"))
            role = valueHref;
        else if (!v.hrefTaken) {
            if (!v.names.empty())
                v.names += ' ';
            v.names.append(uri).append(local);
        }
    }
    // The vector grows only the first time a depth is reached; after that, frames and the room in
    // their strings are reused.
    if (frames.size() <= depth)
        frames.emplace_back();
    Frame& f = frames[depth++];
    f.qname = whole;
    f.role = role;
    f.text.clear();
    f.any = f.firstText = f.lastText = false;
    switch (role) {
    case response:
        // Each response starts a new entry; its href and status children write into back().
        out.responses.emplace_back();
        break;
    case propstat:
        statusOfPropstat = 0;
        propSeen = false;
        pending.clear();
        break;
    // A second prop in the same propstat replaces the first one's values, as the tree reading
    // keeps the last prop.
    case prop:
        propSeen = true;
        pending.clear();
        break;
    case value:
        // Example: getetag in the DAV: namespace becomes "DAV:getetag".
        f.name.assign(uri).append(local);
        f.names.clear();
        f.href.clear();
        f.elements = f.hrefTaken = false;
        break;
    default:
        break;
    }
    return true;
}

bool QuickReader::endTag()
{
    p += 2;   // "</"
    std::string_view whole, prefix, local;
    // The end tag must repeat the open element's name exactly, prefix included; only blanks may
    // come before '>'.
    if (!qname(whole, prefix, local) || whole != frames[depth - 1].qname)
        return false;
    skipBlanks();
    if (!expect(">"))
        return false;
    return closed();
}

bool QuickReader::closed()
{
    Frame& f = frames[--depth];
    bindings.resize(f.bindings);
    switch (f.role) {
    case value:
        // A property's value is its first href, else the names of its child elements, else its
        // untrimmed text, as valueOf gives it.
        pending.emplace_back(std::move(f.name), f.hrefTaken ? std::move(f.href)
                                                : f.elements ? std::move(f.names)
                                                             : std::move(f.text));
        break;
    case valueHref: {
        Frame& v = frames[depth - 1];
        v.hrefTaken = true;
        v.href = trimmed(f.text);
        break;
    }
    case responseHref:
        out.responses.back().href = trimmed(f.text);
        break;
    case responseStatus:
        out.responses.back().status = statusOf(trimmed(f.text));
        break;
    case propstatStatus:
        statusOfPropstat = statusOf(trimmed(f.text));
        break;
    case syncToken:
        out.syncToken = trimmed(f.text);
        break;
    case propstat:
        // Values move only when the propstat had a 2xx status and a prop. A name seen twice keeps
        // its later value, as map assignment does in the tree reading.
        if (statusOfPropstat / 100 == 2 && propSeen)
            for (auto& v : pending)
                out.responses.back().props[v.first] = std::move(v.second);
        pending.clear();
        break;
    default:
        break;
    }
    return true;
}

bool QuickReader::text()
{
    const char* from = p;
    // The leading blanks are measured on their own, because whether they are kept depends on what
    // follows them.
    while (p < end && blank(*p))
        ++p;
    const char* blanksEnd = p;
    bool hasCr = std::memchr(from, '\r', (size_t)(blanksEnd - from)) != nullptr;
    const unsigned char* const of = classes.of;
    for (;;) {
        // The inner loop skips plain bytes fast; the switch stops only on bytes that need a check.
        while (p < end && of[(unsigned char)*p] == plainByte)
            ++p;
        if (p >= end)
            return false;   // cut off
        switch (of[(unsigned char)*p]) {
        case crByte:
            hasCr = true;
            ++p;
            continue;
        case bracketByte:
            if (end - p >= 3 && p[1] == ']' && p[2] == '>')
                return false;   // "]]>" is not allowed in text
            ++p;
            continue;
        case highByte:
            if (!validUtf8(p))
                return false;
            continue;
        case badByte:
            return false;
        default:
            break;   // '<' or '&'
        }
        break;
    }
    if ((size_t)(p - from) > longestText)
        return false;
    Frame& f = frames[depth - 1];
    // Text of elements that collect nothing is still checked, then dropped.
    if (!collects(f.role))
        return true;
    // libxml2 drops blank text right before a tag unless it is all the element holds or text
    // came before it; blanks before a CR it cuts in pieces of its own: left to it.
    const bool afterText = f.lastText || f.firstText;
    if (blanksEnd > from && hasCr && !afterText)
        return false;
    // A run of nothing but blanks before a tag is dropped, unless it is all the element holds so
    // far and its end tag follows, or text came before it. Example: "<href>\n </href>" keeps "\n
    // ", which trimming later empties.
    if (blanksEnd == p && *p == '<' && !((!f.any && p + 1 < end && p[1] == '/') || afterText))
        return true;
    if (f.text.empty()) {
        // A property's text ends at the next tag at the latest (entities only shorten it):
        // room for all of it at once, so that the bytes are copied once and never moved.
        const void* tag = std::memchr(from, '<', (size_t)(end - from));
        f.text.reserve(tag ? (size_t)(static_cast<const char*>(tag) - from) : 0);
    }
    appendLines(f.text, from, p, hasCr);
    keepText(f);
    return f.text.size() <= longestText;
}

bool QuickReader::reference()
{
    ++p;   // '&'
    // Only the five predefined entities and character references are read; anything else goes to
    // libxml2.
    unsigned long c = 0;
    if (expect("lt;"))
        c = '<';
    else if (expect("gt;"))
        c = '>';
    else if (expect("amp;"))
        c = '&';
    else if (expect("quot;"))
        c = '"';
    else if (expect("apos;"))
        c = '\'';
    else if (expect("#")) {
        const bool hex = expect("x");
        const char* from = p;
        // At most 8 digits, so `c` cannot overflow. A longer number leaves a digit where ';' must
        // be, and the reference fails.
        while (p < end && p - from < 8 && (hex ? std::isxdigit((unsigned char)*p) : std::isdigit((unsigned char)*p))) {
            // Decimal digits lie below 'A', so the letter branches are reached only by hex digits.
            const int d = *p >= 'a' ? *p - 'a' + 10 : *p >= 'A' ? *p - 'A' + 10 : *p - '0';
            c = c * (hex ? 16 : 10) + (unsigned long)d;
            ++p;
        }
        if (p == from || !expect(";"))
            return false;
        // Only code points that XML allows as characters. A reference to CR is appended as CR,
        // since line ends written as references are not converted.
        const bool xmlChar = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!xmlChar)
            return false;
    } else {
        return false;   // an entity of a DOCTYPE, or none
    }
    Frame& f = frames[depth - 1];
    // A reference counts as text for the blank rule, like a plain run.
    if (collects(f.role)) {
        appendUtf8(f.text, c);
        keepText(f);
    }
    return true;
}

bool QuickReader::cdata()
{
    p += 9;   // "<![CDATA["
    const char* from = p;
    bool hasCr = false;
    for (;;) {
        if (p >= end)
            return false;
        const unsigned char c = (unsigned char)*p;
        if (c == ']' && end - p >= 3 && p[1] == ']' && p[2] == '>')
            break;
        if (c >= 0x80) {
            if (!validUtf8(p))
                return false;
            continue;
        }
        // Controls other than tab, LF and CR are refused, as in plain text.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
        hasCr = hasCr || c == '\r';
        ++p;
    }
    const char* to = p;
    p += 3;
    if (to == from || (size_t)(to - from) > longestText)
        return false;   // an empty section is left to libxml2
    Frame& f = frames[depth - 1];
    if (collects(f.role)) {
        appendLines(f.text, from, to, hasCr);
        // CDATA counts as a child but not as text. A blank run right after it, followed by a tag,
        // is dropped unless text came earlier.
        f.any = true;
        f.lastText = false;
    }
    return true;
}

} // namespace

std::string agdDavResponse::prop(const char* name) const
{
    // An absent property and one with an empty value both give an empty string; has() tells them
    // apart.
    auto it = props.find(name);
    return it == props.end() ? std::string() : it->second;
}

bool agdDavMultistatus::parse(const std::string& body)
{
    // The tree is built only when the quick scan gives up.
    return parseQuick(body) || parseTree(body);
}

bool agdDavMultistatus::parseQuick(const std::string& body)
{
    responses.clear();
    syncToken.clear();
    // The reader writes into this object as it goes, so a failure leaves partial results; these
    // are cleared before returning false.
    if (QuickReader(body, *this).read())
        return true;
    responses.clear();
    syncToken.clear();
    return false;
}

bool agdDavMultistatus::parseTree(const std::string& body)
{
    responses.clear();
    syncToken.clear();
    // No network access while parsing and no entity expansion beyond libxml2's limits.
    xmlDoc* doc = xmlReadMemory(body.data(), (int)body.size(), "", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR |
                                    XML_PARSE_NOWARNING);
    if (!doc)
        return false;
    const xmlNode* root = xmlDocGetRootElement(doc);
    // Anything but a DAV:multistatus root counts as no answer. Only the root's direct children are
    // read; others are ignored.
    bool ok = root && is(root, "DAV:multistatus");
    if (ok) {
        for (const xmlNode* c = root->children; c; c = c->next) {
            if (is(c, "DAV:response")) {
                responses.emplace_back();
                readResponse(c, responses.back());
            } else if (is(c, "DAV:sync-token")) {
                syncToken = trimmed(textOf(c));
            }
        }
    }
    // Every value has been copied into std::string by now, so the document can be freed.
    xmlFreeDoc(doc);
    return ok;
}
