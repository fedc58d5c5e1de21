// The libraries of sync and iCalendar import, opened on first use: the stubs reach the real
// functions, variadic and data symbols included, the libraries never see the stubs, and a
// library that cannot be opened is named instead of called.
#include "base/lazy_library.h"
#include "support/missing_library.h"
#include "support/test_env.h"
#include "sync/data/keyring.h"

#include <curl/curl.h>
#include <libical/ical.h>
#include <libsecret/secret.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/sha.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {

size_t collect(char* data, size_t size, size_t count, void* into)
{
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

} // namespace

TEST(LazyLibrary, StubsCallThroughToTheRealLibraries)
{
    ZkTestEnv env;
    // libcrypto: a digest with a known value.
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>("abc"), 3, digest);
    EXPECT_EQ(digest[0], 0xba);
    EXPECT_EQ(digest[31], 0xad);

    // libxml2: a document read, its text taken and freed through the xmlFree variable.
    const std::string xml = "<a>Gr\xc3\xbc\xc3\x9f" "e</a>";
    xmlDocPtr doc = xmlReadMemory(xml.data(), (int)xml.size(), "x.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    xmlChar* text = xmlNodeGetContent(xmlDocGetRootElement(doc));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "Gr\xc3\xbc\xc3\x9f" "e");
    xmlFree(text);
    xmlFreeDoc(doc);

    // libical: a calendar parsed, a time taken out of it (a structure returned by value).
    icalcomponent* cal = icalparser_parse_string("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n"
                                                 "DTSTART:20261214T093000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(icalcomponent_isa(cal), ICAL_VCALENDAR_COMPONENT);
    icalcomponent* event = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(event, nullptr);
    const icaltimetype start =
        icalproperty_get_dtstart(icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY));
    EXPECT_EQ(start.year, 2026);
    EXPECT_EQ(start.minute, 30);
    icalcomponent_free(cal);

    // libcurl: every kind of option the variadic call takes (a long, a pointer, a function,
    // a curl_off_t) and two kinds of answer, on a file of the test's own.
    const std::string body = "Hallo vom Server\n";
    zkWriteBytes(env.at("antwort.txt"), body);
    CURL* c = curl_easy_init();
    ASSERT_NE(c, nullptr);
    const std::string url = "file://" + std::string(env.at("antwort.txt").utf8_str());
    std::string got;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &got);
    EXPECT_EQ(curl_easy_perform(c), CURLE_OK);
    EXPECT_EQ(got, body);
    curl_off_t size = 0;
    EXPECT_EQ(curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &size), CURLE_OK);
    EXPECT_EQ(size, (curl_off_t)body.size());
    char* effective = nullptr;
    EXPECT_EQ(curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective), CURLE_OK);
    EXPECT_EQ(std::string(effective ? effective : ""), url);
    // The rest from the sixth byte on: the offset arrived as a curl_off_t.
    got.clear();
    curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, (curl_off_t)6);
    EXPECT_EQ(curl_easy_perform(c), CURLE_OK);
    EXPECT_EQ(got, body.substr(6));
    EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "No error");
    curl_easy_cleanup(c);

    // libsecret: there, and its own free function reached.
    EXPECT_TRUE(agdLazyLibrary::libsecret().there());
    secret_password_free(nullptr);

    if (!agdLazyLibrary::openedOnFirstUse())
        return;
    // The program's stubs are not in the global scope where the libraries look for their own
    // functions: a library calling one of its own lands in itself, never in a stub.
    for (const char* name : {"SHA256", "xmlReadMemory", "xmlFree", "icalparser_parse_string", "curl_easy_init",
                             "curl_easy_setopt", "secret_password_free"})
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

TEST(LazyLibrary, ALibraryThatCannotBeOpenedIsNamedForTheFeature)
{
    const struct
    {
        agdLazyLibrary& library;
        const char* otherName;
        const wchar_t* feature;
        const wchar_t* told;
    } cases[] = {
        {agdLazyLibrary::curl(), "libcurl-fehlt.so.4", L"Abgleich",
         L"Die Bibliothek \u201elibcurl-fehlt.so.4\u201c fehlt: Abgleich nicht m\u00f6glich."},
        {agdLazyLibrary::ical(), "libical-fehlt.so.3", L"iCalendar-Import",
         L"Die Bibliothek \u201elibical-fehlt.so.3\u201c fehlt: iCalendar-Import nicht m\u00f6glich."},
    };
    for (const auto& c : cases) {
        {
            ZkMissingLibrary missing(c.library, c.otherName);
            EXPECT_FALSE(c.library.there());
            const agdResult r = agdLazyLibrary::need({&agdLazyLibrary::libcrypto(), &c.library}, c.feature);
            ASSERT_TRUE(r.failed());
            EXPECT_EQ(r.reason(), c.told);
        }
        EXPECT_TRUE(c.library.there()) << "its own name again";
        EXPECT_TRUE(agdLazyLibrary::need({&c.library}, c.feature).done());
    }
}

TEST(LazyLibrary, WithoutLibsecretThereIsNoKeyringToAsk)
{
    ZkTestEnv env;
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string kept = before ? before : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nirgends/bus", 1);
    {
        ZkMissingLibrary missing(agdLazyLibrary::libsecret(), "libsecret-fehlt.so.0");
        EXPECT_FALSE(agdKeyring::available());
        std::string password = "alt";
        EXPECT_FALSE(agdKeyring::lookup("https://dav.example.org/", "anna", password));
        EXPECT_EQ(password, "alt");
        EXPECT_FALSE(agdKeyring::store("https://dav.example.org/", "anna", "geheim"));
    }
    EXPECT_TRUE(agdKeyring::available());
    if (before)
        setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
