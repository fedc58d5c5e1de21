#include "sync/data/keyring.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace {

const SecretSchema* schema()
{
    static const SecretSchema s = {"de.zeitkontor.Abgleich",
                                   SECRET_SCHEMA_NONE,
                                   {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

} // namespace

bool agdKeyring::available()
{
    // Without a session bus libsecret would try to start one: no keyring is there to ask.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

bool agdKeyring::lookup(const std::string& server, const std::string& user, std::string& password)
{
    if (!available())
        return false;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "server", server.c_str(),
                                               "user", user.c_str(), nullptr);
    if (error)
        g_error_free(error);
    if (!found)
        return false;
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
    gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                             password.c_str(), nullptr, &error, "server",
                                             server.c_str(), "user", user.c_str(), nullptr);
    if (error)
        g_error_free(error);
    return ok;
}
