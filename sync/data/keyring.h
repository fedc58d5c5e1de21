// agdKeyring: the sync password in the desktop's keyring (the Secret Service, through
// libsecret), under the server and the user; never in a file of the program.
#ifndef ZK_SYNC_DATA_KEYRING_H
#define ZK_SYNC_DATA_KEYRING_H

#include <string>

namespace agdKeyring
{
// Whether a keyring can be asked at all (a session bus is there); without one the password is
// asked once per program run.
bool available();
// The stored password; false when there is none or no keyring answered.
bool lookup(const std::string& server, const std::string& user, std::string& password);
// Stores the password; false when no keyring took it.
bool store(const std::string& server, const std::string& user, const std::string& password);
}

#endif
