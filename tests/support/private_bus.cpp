#include "support/private_bus.h"

#include "support/test_env.h"

#include <wx/filename.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const busConfig =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
    "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";

// A non-empty address marks a bus that was already started. A pid of 0 means no daemon gets
// signalled at exit.
struct Bus
{
    std::string address;
    long pid = 0;
    ~Bus()
    {
        if (pid > 0)
            kill((pid_t)pid, SIGTERM);
    }
};

} // namespace

std::string zkPrivateSessionBus()
{
    // Static, so every later call returns the same address, and its destructor stops the daemon
    // only at program exit.
    static Bus bus;
    if (!bus.address.empty())
        return bus.address;
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array and not a
    // literal.
    char dir[] = "/tmp/zk-bus-XXXXXX";
    if (!mkdtemp(dir))
        return std::string();
    const std::string config = std::string(dir) + "/session.conf";
    std::ofstream(config) << busConfig;
    const std::string command =
        "dbus-daemon --config-file=" + config + " --fork --print-address=1 --print-pid=1";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return std::string();
    char line[512];
    std::string address;
    // The first output line is taken as the address and the second as the pid.
    if (fgets(line, sizeof line, out))
        address = line;
    if (fgets(line, sizeof line, out))
        bus.pid = std::atol(line);
    pclose(out);
    // Read at start; the folder is not needed afterwards.
    std::remove(config.c_str());
    rmdir(dir);
    // Strips the line end that fgets keeps, so "unix:...\n" becomes "unix:...".
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r'))
        address.pop_back();
    if (address.empty())
        return std::string();
    bus.address = address;
    // The last argument 1 overwrites any address inherited from the caller's environment.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return address;
}

ZkNotificationStandIn::ZkNotificationStandIn(const wxString& dir, bool click)
    : log(std::string(wxFileName(dir, "notifications.jsonl").GetFullPath().utf8_str()))
{
    const std::string script = std::string(ZK_TEST_SUPPORT_DIR) + "/notification_standin.py";
    std::vector<std::string> args = {"/usr/bin/python3", script, log};
    if (click)
        args.push_back("click");
    std::vector<char*> argv;
    // &a[0] points into the strings of args, so args must outlive the spawn call.
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t child;
    // On failure pid stays -1 and running() reports false.
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return;
    pid = child;
    // Ready once it owns the name; a service that fails to start ends on its own.
    const std::string ready = log + ".ready";
    // Up to 1000 checks 10 ms apart, about 10 s in all.
    for (int i = 0; i < 1000 && !wxFileName::FileExists(ready); ++i) {
        int status;
        // WNOHANG reaps a child that has already ended without blocking on one that is still
        // running.
        if (waitpid(child, &status, WNOHANG) == child) {
            pid = -1;
            return;
        }
        usleep(10000);
    }
    // Timed out without the ready file: the child is ended and reaped so no zombie remains.
    if (!wxFileName::FileExists(ready)) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        pid = -1;
    }
}

ZkNotificationStandIn::~ZkNotificationStandIn()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// A missing or empty log gives an empty list.
std::vector<std::string> ZkNotificationStandIn::calls() const
{
    std::vector<std::string> lines;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}
