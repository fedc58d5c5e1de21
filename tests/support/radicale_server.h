#ifndef ZK_TESTS_SUPPORT_RADICALE_SERVER_H
#define ZK_TESTS_SUPPORT_RADICALE_SERVER_H

// ZkRadicale: Debian's Radicale as a CalDAV/CardDAV server of the tests' own, on 127.0.0.1 at
// a free port, with its storage and password file in a temporary folder; stopped when it goes.
#include <string>
#include <sys/types.h>

class ZkRadicale
{
public:
    // With a folder of its own, made new and removed at the end; with `keptFolder`, that
    // folder (made when missing), which stays with its storage for the next run.
    explicit ZkRadicale(const std::string& keptFolder = "");
    ~ZkRadicale();
    ZkRadicale(const ZkRadicale&) = delete;
    ZkRadicale& operator=(const ZkRadicale&) = delete;

    // Starts the server and waits until it takes connections; the first start picks the port,
    // a start after stop() reuses it and the storage. False, with why(), when it did not come up.
    bool start();
    // Ends the server (the storage stays for a restart).
    void stop();
    bool running() const { return pid > 0; }

    // Serves https with a certificate of its own that no authority signed (before start()).
    // False, with why(), when it could not be made.
    bool useOwnCertificate();
    // The fingerprint of the certificate's key, "sha256//" and base64, as curl pins it.
    std::string keyFingerprint() const;

    // "http://127.0.0.1:<port>/" (https with a certificate of its own)
    std::string url() const;
    int port() const { return portNumber; }
    // The server's log: Radicale writes failed logins there.
    std::string log() const;
    const std::string& why() const { return reason; }
    // The folder of Radicale's storage: a collection of `user` named `name` lies in
    // "<storage>/collection-root/<user>/<name>/", one file per item.
    std::string storage() const { return folder + "/storage"; }

    // Users of the password file: each test may take its own, so that their collections
    // stay apart.
    static constexpr const char* password = "geheim";
    static const char* const users[];

private:
    std::string folder;
    bool kept = false;
    int portNumber = 0;
    pid_t pid = 0;
    bool https = false;
    std::string reason;
};

// A free TCP port on 127.0.0.1 at the moment of asking.
int zkFreePort();

#endif
