#include "sync/data/dav_multistatus.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>

namespace {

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
    const char* ns = n->ns && n->ns->href ? (const char*)n->ns->href : "";
    const size_t nsLength = std::strlen(ns);
    return std::strncmp(davName, ns, nsLength) == 0 && std::strcmp(davName + nsLength, (const char*)n->name) == 0;
}

std::string textOf(const xmlNode* n)
{
    xmlChar* t = xmlNodeGetContent(n);
    std::string s = t ? (const char*)t : "";
    xmlFree(t);
    return s;
}

std::string trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// "HTTP/1.1 404 Not Found" -> 404
int statusOf(const std::string& line)
{
    size_t blank = line.find(' ');
    return blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
}

std::string valueOf(const xmlNode* prop)
{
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

} // namespace

std::string agdDavResponse::prop(const char* name) const
{
    auto it = props.find(name);
    return it == props.end() ? std::string() : it->second;
}

bool agdDavMultistatus::parse(const std::string& body)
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
    xmlFreeDoc(doc);
    return ok;
}
