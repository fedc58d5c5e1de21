// agdDavMultistatus: a WebDAV "multistatus" answer (PROPFIND, REPORT) read into plain values.
#ifndef ZK_SYNC_DATA_DAV_MULTISTATUS_H
#define ZK_SYNC_DATA_DAV_MULTISTATUS_H

#include <map>
#include <string>
#include <vector>

// Property names are the namespace followed by the local name, as the constants below.
namespace agdDavProp {
inline const char* const etag = "DAV:getetag";
inline const char* const displayName = "DAV:displayname";
inline const char* const resourceType = "DAV:resourcetype";
inline const char* const syncToken = "DAV:sync-token";
inline const char* const principal = "DAV:current-user-principal";
inline const char* const calendarHome = "urn:ietf:params:xml:ns:caldavcalendar-home-set";
inline const char* const addressBookHome = "urn:ietf:params:xml:ns:carddavaddressbook-home-set";
inline const char* const calendarData = "urn:ietf:params:xml:ns:caldavcalendar-data";
inline const char* const addressData = "urn:ietf:params:xml:ns:carddavaddress-data";
inline const char* const calendarKind = "urn:ietf:params:xml:ns:caldavcalendar";
inline const char* const addressBookKind = "urn:ietf:params:xml:ns:carddavaddressbook";
inline const char* const collectionKind = "DAV:collection";
} // namespace agdDavProp

// One <response>: its href, the status it carries itself (a member gone since the last sync
// token says 404 here; 0 when it has none) and the properties the server found (200).
// A property's value is the href inside it where there is one (home sets, principal), the
// names of its child elements separated by blanks (resource type), else its text.
struct agdDavResponse
{
    std::string href;
    int status = 0;
    std::map<std::string, std::string> props;

    bool has(const char* prop) const { return props.count(prop) != 0; }
    std::string prop(const char* name) const;
};

class agdDavMultistatus
{
public:
    // False when `body` is no multistatus document. Read by the quick scan where it can,
    // else by libxml2.
    bool parse(const std::string& body);
    // The two readings on their own. The quick scan reads the bytes once, without building a
    // tree, and gives up (false, nothing read) on whatever it is not sure of: a DOCTYPE,
    // comments, another encoding, an entity other than the five of XML and character
    // references, a document libxml2 might refuse. What it reads, it reads as the tree does.
    bool parseQuick(const std::string& body);
    bool parseTree(const std::string& body);

    std::vector<agdDavResponse> responses;
    std::string syncToken; // the collection's new token in a sync-collection answer
};

#endif
