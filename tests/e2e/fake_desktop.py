#!/usr/bin/env python3
"""Stand-ins for the desktop's D-Bus services, on the session bus the tests start.

    fake_desktop.py screensaver|portal

screensaver owns org.freedesktop.ScreenSaver; portal owns org.freedesktop.portal.Desktop with
the GlobalShortcuts interface. Prints "ready" once the name is owned, then one line for each call
it receives. Reads commands from standard input: "activate ID" reports shortcut ID of the last
bound session as pressed.
"""
import json
import sys

import dbus
import dbus.service
import dbus.mainloop.glib
from gi.repository import GLib

PORTAL_PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"


def say(line):
    print(line, flush=True)


class ScreenSaver(dbus.service.Object):
    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="b", out_signature="b")
    def SetActive(self, active):
        say(f"SetActive {bool(active)}")
        return True


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Session")
    def Close(self):
        say(f"Close {self._object_path}")
        self.remove_from_connection()


def sender_part(sender):
    return sender[1:].replace(".", "_")


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PORTAL_PATH)
        self.bus = bus
        self.session = None

    def respond(self, sender, token, results):
        path = f"{PORTAL_PATH}/request/{sender_part(sender)}/{token}"
        request = Request(self.bus, path)

        def emit():
            request.Response(dbus.UInt32(0), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False
        GLib.idle_add(emit)
        return dbus.ObjectPath(path)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException(
            "no such property", name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender):
        session = (f"{PORTAL_PATH}/session/{sender_part(sender)}/"
                   f"{options['session_handle_token']}")
        Session(self.bus, session)
        say(f"CreateSession {session}")
        return self.respond(sender, options["handle_token"], {"session_handle": session})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender):
        self.session = session
        bound = {str(name): str(properties.get("preferred_trigger", ""))
                 for name, properties in shortcuts}
        say("BindShortcuts " + json.dumps(bound, sort_keys=True))
        results = {"shortcuts": dbus.Array(
            [(name, {"description": properties["description"],
                     "trigger_description": properties.get("preferred_trigger", "")})
             for name, properties in shortcuts], signature="(sa{sv})")}
        return self.respond(sender, options["handle_token"], results)

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut, timestamp, options):
        pass


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("screensaver", "portal"):
        sys.exit(f"usage: {sys.argv[0]} screensaver|portal")
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if sys.argv[1] == "screensaver":
        name = dbus.service.BusName("org.freedesktop.ScreenSaver", bus)
        service = ScreenSaver(bus, "/org/freedesktop/ScreenSaver")
    else:
        name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
        service = Portal(bus)
    loop = GLib.MainLoop()

    def command(channel, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if words[:1] == ["activate"] and sys.argv[1] == "portal" and service.session:
            service.Activated(service.session, words[1], dbus.UInt64(0),
                              dbus.Dictionary({}, signature="sv"))
        return True
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
    say("ready")
    loop.run()
    del name


if __name__ == "__main__":
    main()
