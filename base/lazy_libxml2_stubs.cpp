// The functions of libxml2 that the program calls (the server's WebDAV answers), opened on
// first use.
#include "base/lazy_stub.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

// clang-format off
ZK_LAZY_STUB(libxml2, xmlNodePtr, xmlDocGetRootElement, (const xmlDoc* doc), (doc))
ZK_LAZY_STUB(libxml2, void,       xmlFreeDoc,           (xmlDocPtr doc), (doc))
ZK_LAZY_STUB(libxml2, xmlChar*,   xmlNodeGetContent,    (const xmlNode* node), (node))
ZK_LAZY_STUB(libxml2, xmlDocPtr,  xmlReadMemory,        (const char* buffer, int size, const char* url, const char* encoding, int options), (buffer, size, url, encoding, options))
// clang-format on

namespace {

// libxml2's xmlFree is a variable holding the function that frees its memory: the program
// calls whatever that variable holds when it frees.
void freeThroughLibxml2(void* memory)
{
    static xmlFreeFunc* const real = static_cast<xmlFreeFunc*>(agdLazyLibrary::libxml2().symbol("xmlFree"));
    (*real)(memory);
}

} // namespace

xmlFreeFunc xmlFree = freeThroughLibxml2;
