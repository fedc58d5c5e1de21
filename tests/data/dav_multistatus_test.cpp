#include "sync/data/dav_multistatus.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

// Everything a reading gave, in one comparable text.
std::string dump(bool ok, const agdDavMultistatus& m)
{
    std::ostringstream out;
    out << (ok ? "ok" : "refused") << "|token=" << m.syncToken << "\n";
    for (const agdDavResponse& r : m.responses) {
        out << "href=" << r.href << " status=" << r.status << "\n";
        for (const auto& p : r.props)
            out << "  " << p.first << "=[" << p.second << "]\n";
    }
    return out.str();
}

std::string treeOf(const std::string& doc)
{
    agdDavMultistatus m;
    const bool ok = m.parseTree(doc);
    return dump(ok, m);
}

// The quick reading, or "" when it left the document to the tree.
std::string quickOf(const std::string& doc)
{
    agdDavMultistatus m;
    if (!m.parseQuick(doc))
        return "";
    return dump(true, m);
}

// The quick scan reads what it takes exactly as the tree does, and the reading the sync uses
// (quick where it can) always gives the tree's result.
void expectSameAsTree(const std::string& doc)
{
    const std::string tree = treeOf(doc);
    const std::string quick = quickOf(doc);
    if (!quick.empty()) {
        EXPECT_EQ(quick, tree) << "document:\n" << doc;
    }
    agdDavMultistatus m;
    const bool ok = m.parse(doc);
    EXPECT_EQ(dump(ok, m), tree) << "document:\n" << doc;
}

const char* const event = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a&b<c>\r\n"
                          "SUMMARY:Grüße an \"Ämter\" ]] ]>\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

std::string escaped(const std::string& s, bool crAsReference)
{
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '\r' && crAsReference)
            out += "&#13;";
        else
            out += c;
    }
    return out;
}

// A multistatus answer in one of the shapes servers send: prefixes of their own or a default
// namespace, declared on the root or further in; calendar data escaped, in CDATA or with its
// CRs as references; laid out on one line or indented.
std::string answer(std::mt19937& rng, int shape)
{
    auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
    const bool indent = shape & 1;
    const std::string nl = indent ? "\n  " : "";
    std::string d, c, root;
    switch ((shape >> 1) % 4) {
    case 0:   // the prefixes of the sync's own requests
        d = "d:", c = "c:";
        root = "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">";
        break;
    case 1:   // DAV: as the default namespace
        d = "", c = "C:";
        root = "<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">";
        break;
    case 2:   // many prefixes, the CalDAV one declared only where it is used
        d = "d:", c = "cal:";
        root = "<d:multistatus xmlns:d=\"DAV:\" xmlns:s=\"http://sabredav.org/ns\" "
               "xmlns:cs='http://calendarserver.org/ns/' xmlns:oc=\"http://owncloud.org/ns\">";
        break;
    default:   // DAV: under another prefix, redeclared inside
        d = "D:", c = "";
        root = "<D:multistatus xmlns:D=\"DAV:\">";
        break;
    }
    std::string out;
    if (pick(3) != 0)
        out += pick(2) ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" : "<?xml version='1.0' encoding='UTF-8'?>";
    out += root;
    const int n = 1 + pick(4);
    for (int i = 0; i < n; ++i) {
        const std::string href = "/anna/kalender/" + std::to_string(i) + (pick(2) ? "%20x.ics" : ".ics");
        out += nl + "<" + d + "response>" + nl + "<" + d + "href>" + (pick(4) ? "" : " ") + href + "</" + d +
               "href>";
        if (pick(5) == 0) {
            out += "<" + d + "status>HTTP/1.1 404 Not Found</" + d + "status></" + d + "response>";
            continue;
        }
        std::string data;
        const std::string ns = c.empty() ? " xmlns=\"urn:ietf:params:xml:ns:caldav\""
                               : c == "cal:" ? " xmlns:cal=\"urn:ietf:params:xml:ns:caldav\""
                                             : "";
        switch (pick(4)) {
        case 0:
            data = escaped(event, true);
            break;
        case 1:
            data = escaped(event, false);
            break;
        case 2:
            data = "<![CDATA[" + std::string(event).replace(std::string(event).find("]]"), 2, "] ]") + "]]>";
            break;
        default:
            data = "<![CDATA[BEGIN:VCALENDAR\r\n]]>" + escaped(std::string(event).substr(17), true);
            break;
        }
        out += nl + "<" + d + "propstat><" + d + "prop>" + nl + "<" + d + "getetag>\"v" + std::to_string(i) +
               "&amp;1\"</" + d + "getetag>" + nl + "<" + c + "calendar-data" + ns + ">" + data + "</" + c +
               "calendar-data>";
        if (pick(2))
            out += "<" + d + "resourcetype/><" + d + "displayname>Kalender " + (pick(2) ? "  " : "&#x1F4C5;") +
                   "</" + d + "displayname>";
        if (pick(3) == 0)
            out += "<" + d + "current-user-principal>" + nl + "<" + d + "href>/anna/</" + d + "href>" + nl + "</" +
                   d + "current-user-principal>";
        if (pick(3) == 0)
            out += "<" + d + "resourcetype>" + nl + "<" + d + "collection/>" + (c.empty() ? "" : "<" + c +
                   "calendar" + ns + "/>") + nl + "</" + d + "resourcetype>";
        out += "</" + d + "prop>" + nl + "<" + d + "status>HTTP/1.1 200 OK</" + d + "status></" + d + "propstat>";
        if (pick(3) == 0)
            out += "<" + d + "propstat><" + d + "prop><" + d + "getcontentlength/></" + d + "prop><" + d +
                   "status>HTTP/1.1 404 Not Found</" + d + "status></" + d + "propstat>";
        out += nl + "</" + d + "response>";
    }
    if (pick(2))
        out += nl + "<" + d + "sync-token>http://radicale.org/ns/sync/" + std::to_string(pick(1000)) + "</" + d +
               "sync-token>";
    out += (indent ? "\n" : "") + std::string("</") + d + "multistatus>" + (pick(2) ? "\n" : "");
    return out;
}

// Damage of the kinds a network, a proxy or a foreign server brings.
std::string damaged(std::mt19937& rng, std::string doc)
{
    static const char* const pieces[] = {
        "<!-- x -->", "<!DOCTYPE d:multistatus>", "&nbsp;", "]]>", std::string("\0", 1).c_str(), "\r", "\r\n",
        " ", "  \n", "<", ">", "&", "&#0;", "&#x10FFFF;", "&#xD800;", "\xC3", "\xFF", "\xEF\xBF\xBE",
        "<![CDATA[]]>", "<![CDATA[ ]]>", "<d:x/>", "</d:prop>", "<?pi x?>", "xmlns:d=\"DAV:\"", "\t",
        " xml:space=\"preserve\"", "<e:z xmlns:e=\"\"/>", "<q:y/>", "\"", "'", "\x01"};
    auto pick = [&](size_t n) { return (size_t)(rng() % (unsigned)n); };
    const int steps = 1 + (int)pick(3);
    for (int s = 0; s < steps && !doc.empty(); ++s) {
        const size_t at = pick(doc.size() + 1);
        switch (pick(5)) {
        case 0:
            doc.resize(at);   // cut off
            break;
        case 1:
            doc.erase(at, 1 + pick(8));
            break;
        case 2:
            if (at < doc.size())
                doc[at] = (char)(rng() & 0xFF);
            break;
        case 3: {
            const size_t k = pick(sizeof pieces / sizeof *pieces);
            doc.insert(at, k == 4 ? std::string("\0", 1) : std::string(pieces[k]));
            break;
        }
        default: {
            const size_t from = pick(doc.size());
            doc.insert(at, doc.substr(from, 1 + pick(20)));   // a piece of itself elsewhere
            break;
        }
        }
    }
    return doc;
}

} // namespace

TEST(DavMultistatus, TheQuickScanReadsEveryServersShapeAsTheTreeDoes)
{
    std::mt19937 rng(28);
    for (int shape = 0; shape < 8; ++shape)
        for (int round = 0; round < 40; ++round) {
            const std::string doc = answer(rng, shape);
            ASSERT_FALSE(quickOf(doc).empty()) << "left to the tree:\n" << doc;
            expectSameAsTree(doc);
        }
}

TEST(DavMultistatus, DamagedAnswersGiveTheTreesResultOrAreLeftToIt)
{
    std::mt19937 rng(6578);
    int quick = 0, read = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string doc = damaged(rng, answer(rng, round % 8));
        expectSameAsTree(doc);
        quick += !quickOf(doc).empty();
        read += treeOf(doc).compare(0, 2, "ok") == 0;
        if (HasFailure())
            return;
    }
    // Both paths are taken: some damage leaves a multistatus answer that the scan still reads.
    EXPECT_GT(quick, 0);
    EXPECT_LT(quick, read);
}

// Blank text between tags: libxml2 keeps it where it is all an element holds or follows
// text, and drops it elsewhere; CRs become LFs.
TEST(DavMultistatus, BlankTextAndLineEndsAsTheTreeReadsThem)
{
    const std::string head = "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/a</d:href><d:propstat><d:prop>";
    const std::string tail = "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>";
    const char* const values[] = {
        "<d:x>  </d:x>",
        "<d:x>\n</d:x>",
        "<d:x>\r\n</d:x>",
        "<d:x>  \r\n  </d:x>",
        "<d:x>a\r\nb\rc</d:x>",
        "<d:x>  <![CDATA[a]]></d:x>",
        "<d:x><![CDATA[a]]>  </d:x>",
        "<d:x><![CDATA[a]]>  <![CDATA[b]]></d:x>",
        "<d:x>z<![CDATA[a]]>  <![CDATA[b]]></d:x>",
        "<d:x><![CDATA[a\r\nb]]></d:x>",
        "<d:x>  &amp;  </d:x>",
        "<d:x>&amp;  <![CDATA[b]]>  </d:x>",
        "<d:x>  \xC3\xA4  </d:x>",
        "<d:x>\t<d:y/>\t</d:x>",
        "<d:x>t<d:y/>u</d:x>",
        "<d:x><d:href> /b </d:href><d:y/><d:href>/c</d:href></d:x>",
        "<d:x><d:y/><d:href><![CDATA[ /b]]>  <![CDATA[c ]]></d:href></d:x>",
        "<d:x xmlns=\"urn:x\"><y/><z xmlns=\"\"/></d:x>",
        "<d:x>]</d:x><d:x>]]</d:x>",
    };
    for (const char* v : values)
        expectSameAsTree(head + v + tail);
}
