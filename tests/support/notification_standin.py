#!/usr/bin/python3
# A notification service for the tests: owns org.freedesktop.Notifications on the session
# bus, writes every Notify call as one JSON line to the file named first, and with "click"
# as second argument answers each notification with a click on it (its "default" action, else its first button).
# Touches <file>.ready once the name is owned.
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

IFACE = "org.freedesktop.Notifications"


class StandIn(dbus.service.Object):
    def __init__(self, bus, log, click):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.log = log
        self.click = click
        self.count = 0

    @dbus.service.method(IFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.count += 1
        nid = self.count
        with open(self.log, "a", encoding="utf-8") as f:
            f.write(json.dumps({"summary": str(summary), "body": str(body),
                                "actions": [str(a) for a in actions]}, ensure_ascii=False) + "\n")
        keys = [str(a) for a in actions][0::2]
        if self.click and keys:
            # A click on the notification itself, else on its first button.
            GLib.timeout_add(20, self.clicked, nid, "default" if "default" in keys else keys[0])
        return dbus.UInt32(nid)

    def clicked(self, nid, key):
        self.ActionInvoked(dbus.UInt32(nid), key)
        return False

    @dbus.service.signal(IFACE, signature="us")
    def ActionInvoked(self, nid, action):
        pass

    @dbus.service.signal(IFACE, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.method(IFACE, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        pass

    @dbus.service.method(IFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body", "actions"]

    @dbus.service.method(IFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("zk-standin", "Zeitkontor tests", "1.0", "1.2")


def main():
    log = sys.argv[1]
    click = len(sys.argv) > 2 and sys.argv[2] == "click"
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(IFACE, bus, do_not_queue=True)
    StandIn(bus, log, click)
    open(log + ".ready", "w").close()
    GLib.MainLoop().run()
    del name


main()
