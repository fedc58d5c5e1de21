#ifndef ZK_TESTS_SUPPORT_PRIVATE_BUS_H
#define ZK_TESTS_SUPPORT_PRIVATE_BUS_H

// zkPrivateSessionBus, ZkNotificationStandIn: a D-Bus session bus of the test program's own
// and a notification service on it that records what it is asked to show.
#include <gtest/gtest.h>
#include <wx/string.h>

#include <string>
#include <vector>

// Starts a session bus for this test program (once) and points DBUS_SESSION_BUS_ADDRESS
// at it; returns its address, empty when dbus-daemon could not start. The bus stays up
// until the program ends: GLib ends a program whose session bus goes away.
std::string zkPrivateSessionBus();

// The stand-in service (tests/support/notification_standin.py) for as long as it lives.
class ZkNotificationStandIn
{
public:
    // `click`: the service answers every notification with a click on it.
    ZkNotificationStandIn(const wxString& dir, bool click);
    ~ZkNotificationStandIn();

    bool running() const { return pid > 0; }
    // The Notify calls so far, one JSON line each.
    std::vector<std::string> calls() const;

private:
    std::string log;
    int pid = -1;
};

#endif
