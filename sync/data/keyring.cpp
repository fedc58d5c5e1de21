/*
 * Keeps one password per server and user pair in the Secret Service through libsecret, under a
 * schema with those two string attributes. Both lookup and store first check available(), then
 * build the attribute table, make one blocking call, and release the table and any error. Errors
 * are dropped, so callers only ever see false.
 */
#include "sync/data/keyring.h"

#include "base/lazy_library.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace {

const SecretSchema* schema()
{
    // The attribute list ends with an entry whose name is null, which libsecret reads as the end
    // of the list.
    static const SecretSchema s = {"de.zeitkontor.Abgleich",
                                   SECRET_SCHEMA_NONE,
                                   {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// The schema's two attributes, for the calls that take them as a table.
GHashTable* attributes(const std::string& server, const std::string& user)
{
    // The table points into the caller's strings rather than copying them, and frees neither keys
    // nor values, so it must be released while server and user still live, as lookup and store do
    // right after their call.
    GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(table, (gpointer) "server", (gpointer)server.c_str());
    g_hash_table_insert(table, (gpointer) "user", (gpointer)user.c_str());
    return table;
}

} // namespace

bool agdKeyring::available()
{
    // Without a session bus libsecret would try to start one: no keyring is there to ask.
    // Without libsecret there is no keyring to ask either.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Both a non-empty session bus address and a loaded libsecret are needed; an empty variable
    // counts as none.
    return bus && *bus && agdLazyLibrary::libsecret().there();
}

bool agdKeyring::lookup(const std::string& server, const std::string& user, std::string& password)
{
    if (!available())
        return false;
    GError* error = nullptr;
    GHashTable* table = attributes(server, user);
    gchar* found = secret_password_lookupv_sync(schema(), table, nullptr, &error);
    g_hash_table_unref(table);
    if (error)
        g_error_free(error);
    if (!found)
        return false;
    // The secret is copied into the std::string before libsecret's own free function releases it.
    password = found;
    secret_password_free(found);
    return true;
}

bool agdKeyring::store(const std::string& server, const std::string& user, const std::string& password)
{
    if (!available())
        return false;
    GError* error = nullptr;
    std::string label = "Zeitkontor-Abgleich " + user + " @ " + server;
    GHashTable* table = attributes(server, user);
    gboolean ok = secret_password_storev_sync(schema(), table, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                              password.c_str(), nullptr, &error);
    g_hash_table_unref(table);
    if (error)
        g_error_free(error);
    return ok;
}
