#include "support/radicale_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

// The list ends in nullptr, which ends the constructor's loop.
const char* const ZkRadicale::users[] = {"anna", "bernd", "carla", "dieter", "emil", "frieda",
                                         "gustav", "hanna", nullptr};

namespace {

// A successful connect means the server is listening on that port.
bool takesConnections(int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, (sockaddr*)&a, sizeof a) == 0;
    close(s);
    return ok;
}

// Truncates, so each call replaces the whole file.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

// Binding to port 0 lets the kernel pick a free port, which getsockname reads back. Closing the
// socket frees it again, so another process may take it before radicale binds, and start() retries
// for that reason.
int zkFreePort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    // Returns 0 when bind or getsockname fails.
    if (bind(s, (sockaddr*)&a, sizeof a) == 0 && getsockname(s, (sockaddr*)&a, &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

// A non-empty keptFolder marks the folder as kept, so the destructor leaves it in place.
ZkRadicale::ZkRadicale(const std::string& keptFolder) : kept(!keptFolder.empty())
{
    if (kept) {
        folder = keptFolder;
        std::system(("mkdir -p '" + folder + "'").c_str());
    } else {
        char tmpl[] = "/tmp/zkdav-XXXXXX";
        const char* made = mkdtemp(tmpl);
        // An empty folder is left when mkdtemp fails.
        folder = made ? made : "";
    }
    std::string users_;
    // One "user:password" line per user, for example "anna:geheim\n", as htpasswd_encryption =
    // plain reads them.
    for (int i = 0; users[i]; ++i)
        users_ += std::string(users[i]) + ":" + password + "\n";
    writeText(folder + "/users", users_);
}

ZkRadicale::~ZkRadicale()
{
    stop();
    if (!folder.empty() && !kept)
        std::system(("rm -rf '" + folder + "'").c_str());
}

bool ZkRadicale::start()
{
    // An already running server is left as it is.
    if (pid > 0)
        return true;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The first attempt keeps a port from an earlier start, so a restart reuses it. Later
        // attempts always pick a new one.
        if (portNumber == 0 || attempt > 0)
            portNumber = zkFreePort();
        // The paths match the files that useOwnCertificate() writes.
        std::string tls = https ? "ssl = True\ncertificate = " + folder + "/cert.pem\nkey = " +
                                      folder + "/key.pem\n"
                                : "";
        writeText(folder + "/config",
                  "[server]\nhosts = 127.0.0.1:" + std::to_string(portNumber) + "\n" + tls +
                      "[auth]\ntype = htpasswd\nhtpasswd_filename = " + folder +
                      "/users\nhtpasswd_encryption = plain\ndelay = 0\n"
                      "[storage]\nfilesystem_folder = " + folder + "/storage\n"
                      "[rights]\ntype = owner_only\n[logging]\nlevel = warning\n");
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // The log is opened for appending, so the log() text covers every start of this folder.
        posix_spawn_file_actions_addopen(&files, 1, (folder + "/log").c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        // Standard error goes to the same log as standard output.
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        std::string cfg = folder + "/config";
        // cfg must outlive the spawn, since argv points into it.
        char* argv[] = {(char*)"radicale", (char*)"--config", (char*)cfg.c_str(), nullptr};
        // posix_spawnp looks "radicale" up in PATH.
        int rc = posix_spawnp(&pid, "radicale", &files, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&files);
        if (rc != 0) {
            pid = 0;
            reason = "radicale could not be started (is the package installed? "
                     "scripts/install-deps.sh installs it)";
            return false;
        }
        for (int i = 0; i < 300; ++i) {   // up to 15 s on a busy machine
            if (takesConnections(portNumber))
                return true;
            int status = 0;
            // The child has already exited, so this attempt is given up and the next one picks
            // another port.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                break;   // ended at once: most likely the port was taken meanwhile
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Does nothing when pid was already reset to 0 above.
        stop();
    }
    // Reached only after all five attempts failed.
    reason = "radicale did not come up; its log:\n" + log();
    return false;
}

void ZkRadicale::stop()
{
    if (pid <= 0)
        return;
    // Waits up to 100 × 50 ms, 5 s in all, for the server to exit after SIGTERM.
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Still running after the grace time: it is killed and reaped with a blocking wait.
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = 0;
}

bool ZkRadicale::useOwnCertificate()
{
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                      "-keyout '" + folder + "/key.pem' -out '" + folder + "/cert.pem' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
        reason = "openssl could not make a certificate";
        return false;
    }
    // Set only on success. start() reads it when it writes the config, so it must be called before
    // start().
    https = true;
    return true;
}

std::string ZkRadicale::keyFingerprint() const
{
    // Extracts the public key, converts it to DER, hashes it with SHA-256 and prints it as base64
    // on one line (-A).
    std::string cmd = "openssl x509 -in '" + folder + "/cert.pem' -pubkey -noout | "
                      "openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | "
                      "openssl base64 -A";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    // When the command gives no output, only "sha256//" is returned.
    return "sha256//" + out;
}

std::string ZkRadicale::url() const
{
    return (https ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(portNumber) +
           "/";
}

// Empty when no log file exists yet.
std::string ZkRadicale::log() const
{
    std::ifstream in(folder + "/log", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
