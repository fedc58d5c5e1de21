// The functions of libcurl that the program calls (the WebDAV client), opened on first use.
#include "base/lazy_stub.h"

#include <curl/curl.h>

#include <cstdarg>

// clang-format off
ZK_LAZY_STUB(curl, void,               curl_easy_cleanup,   (CURL* c), (c))
ZK_LAZY_STUB(curl, CURL*,              curl_easy_init,      (void), ())
ZK_LAZY_STUB(curl, CURLcode,           curl_easy_perform,   (CURL* c), (c))
ZK_LAZY_STUB(curl, void,               curl_easy_reset,     (CURL* c), (c))
ZK_LAZY_STUB(curl, const char*,        curl_easy_strerror,  (CURLcode code), (code))
ZK_LAZY_STUB(curl, void,               curl_free,           (void* p), (p))
ZK_LAZY_STUB(curl, CURLcode,           curl_global_init,    (long flags), (flags))
ZK_LAZY_STUB(curl, struct curl_slist*, curl_slist_append,   (struct curl_slist* list, const char* data), (list, data))
ZK_LAZY_STUB(curl, void,               curl_slist_free_all, (struct curl_slist* list), (list))
ZK_LAZY_STUB(curl, CURLU*,             curl_url,            (void), ())
ZK_LAZY_STUB(curl, void,               curl_url_cleanup,    (CURLU* u), (u))
ZK_LAZY_STUB(curl, CURLUcode,          curl_url_get,        (CURLU* u, CURLUPart what, char** part, unsigned int flags), (u, what, part, flags))
ZK_LAZY_STUB(curl, CURLUcode,          curl_url_set,        (CURLU* u, CURLUPart what, const char* part, unsigned int flags), (u, what, part, flags))
// clang-format on

// The header's signatures end in an enumeration before the "...": the compiler's warning
// about va_start there is the price of keeping them (the enumerations are ints, as curl reads them).
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The two variadic calls take exactly one argument after the number, whose type the number
// tells: an option's thousands say long, pointer, function or curl_off_t; every information
// is asked for through a pointer. (The names in parentheses: curl.h makes them macros.)
extern "C" CURLcode(curl_easy_setopt)(CURL* c, CURLoption option, ...)
{
    using Real = CURLcode (*)(CURL*, CURLoption, ...);
    static const auto real = reinterpret_cast<Real>(agdLazyLibrary::curl().symbol("curl_easy_setopt"));
    va_list ap;
    va_start(ap, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(c, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = real(c, option, va_arg(ap, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = real(c, option, va_arg(ap, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = real(c, option, va_arg(ap, curl_off_t));
    else
        result = real(c, option, va_arg(ap, void*));   // struct curl_blob*
    va_end(ap);
    return result;
}

extern "C" CURLcode(curl_easy_getinfo)(CURL* c, CURLINFO info, ...)
{
    using Real = CURLcode (*)(CURL*, CURLINFO, ...);
    static const auto real = reinterpret_cast<Real>(agdLazyLibrary::curl().symbol("curl_easy_getinfo"));
    va_list ap;
    va_start(ap, info);
    void* where = va_arg(ap, void*);
    va_end(ap);
    return real(c, info, where);
}
