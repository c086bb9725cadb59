#!/usr/bin/env python3
"""The desktop services a program meets on a current Linux desktop, on the session bus of a test.

  desktop_peers.py serve DIR SCHEME   runs them until ended:
    - a StatusNotifierWatcher that is its own host (as waybar's or KDE's tray is): it keeps the
      registered items and writes every NewIcon/NewToolTip/NewStatus/NewTitle signal of an item
      to DIR/tray.log;
    - the settings portal with org.freedesktop.appearance color-scheme = SCHEME (0 none, 1 dark,
      2 light), changed by the command below and announced with SettingChanged;
    - a notification service that writes every Notify to DIR/notifications.log.
  desktop_peers.py items             the registered items, one a line
  desktop_peers.py props             the first item's Title, Status, IconName, a digest of its
                                     IconPixmap and its Menu path, as JSON
  desktop_peers.py menu              the labels of its menu, one a line (after AboutToShow)
  desktop_peers.py click LABEL       sends the menu entry LABEL a "clicked" event
  desktop_peers.py activate          calls Activate, what a click on the icon does
  desktop_peers.py scheme N          sets the portal's color-scheme and signals the change
"""
import hashlib
import json
import os
import sys

import dbus
import dbus.service

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PORTAL = "org.freedesktop.portal.Desktop"
SETTINGS = "org.freedesktop.portal.Settings"
NOTIFICATIONS = "org.freedesktop.Notifications"
CONTROL = "test.desktop.Peers"
PROPERTIES = "org.freedesktop.DBus.Properties"


def log(path, text):
    with open(path, "a", encoding="utf-8") as f:
        f.write(text + "\n")


class Watcher(dbus.service.Object):
    """Watcher and host in one, as a tray that is the only host on the desktop."""

    def __init__(self, bus, folder):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.folder = folder
        self.items = []
        bus.add_signal_receiver(self.item_signal, dbus_interface=ITEM, sender_keyword="sender",
                                member_keyword="member")
        bus.add_signal_receiver(self.name_owner_changed, "NameOwnerChanged",
                                "org.freedesktop.DBus")

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # Qt names its bus name; others name an object path on their own connection.
        item = sender + service if service.startswith("/") else service
        if item not in self.items:
            self.items.append(item)
            log(os.path.join(self.folder, "tray.log"), "registered " + item)
            self.StatusNotifierItemRegistered(item)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    def props(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.props()[name]

    # Qt reads the watcher's properties through its introspection data, which dbus-python
    # leaves without properties.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s", path_keyword="object_path",
                         connection_keyword="connection")
    def Introspect(self, object_path, connection):
        xml = dbus.service.Object.Introspect(self, object_path, connection)
        properties = ('<property name="RegisteredStatusNotifierItems" type="as" access="read"/>'
                      '<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>'
                      '<property name="ProtocolVersion" type="i" access="read"/>')
        opening = '<interface name="%s">' % WATCHER
        return xml.replace(opening, opening + properties)

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.props() if interface == WATCHER else {}

    def item_signal(self, *args, sender=None, member=None):
        log(os.path.join(self.folder, "tray.log"), "%s from %s" % (member, sender))

    def name_owner_changed(self, name, old, new):
        if new:
            return
        for item in list(self.items):
            if item == name or item.startswith(name + "/"):
                self.items.remove(item)
                log(os.path.join(self.folder, "tray.log"), "gone " + item)
                self.StatusNotifierItemUnregistered(item)


class Portal(dbus.service.Object):
    def __init__(self, bus, scheme):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.scheme = scheme

    def value(self, namespace, key):
        if (namespace, key) != ("org.freedesktop.appearance", "color-scheme"):
            raise dbus.exceptions.DBusException(
                "Requested setting not found", name="org.freedesktop.portal.Error.NotFound")
        return dbus.UInt32(self.scheme)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def ReadOne(self, namespace, key):
        return self.value(namespace, key)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def Read(self, namespace, key):
        # The older method wraps the setting's variant in one more.
        return dbus.UInt32(self.value(namespace, key), variant_level=2)

    @dbus.service.method(SETTINGS, in_signature="as", out_signature="a{sa{sv}}")
    def ReadAll(self, namespaces):
        return {"org.freedesktop.appearance": {"color-scheme": dbus.UInt32(self.scheme)}}

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, namespace, key, value):
        pass

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return dbus.UInt32(2)


class Notifications(dbus.service.Object):
    def __init__(self, bus, folder):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.folder = folder
        self.last = 0

    @dbus.service.method(NOTIFICATIONS, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.last += 1
        log(os.path.join(self.folder, "notifications.log"),
            json.dumps({"app": str(app), "summary": str(summary), "body": str(body),
                        "actions": [str(a) for a in actions]}))
        return dbus.UInt32(replaces or self.last)

    @dbus.service.method(NOTIFICATIONS, out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body"]

    @dbus.service.method(NOTIFICATIONS, out_signature="ssss")
    def GetServerInformation(self):
        return ("test", "test", "1", "1.2")

    @dbus.service.method(NOTIFICATIONS, in_signature="u")
    def CloseNotification(self, id):
        pass


class Control(dbus.service.Object):
    def __init__(self, bus, portal):
        super().__init__(bus, "/")
        self.portal = portal

    @dbus.service.method(CONTROL, in_signature="u")
    def SetColorScheme(self, scheme):
        self.portal.scheme = int(scheme)
        self.portal.SettingChanged("org.freedesktop.appearance", "color-scheme",
                                   dbus.UInt32(scheme, variant_level=1))


def serve(folder, scheme):
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    keep = [Watcher(bus, folder), Notifications(bus, folder)]
    portal = Portal(bus, scheme)
    keep += [portal, Control(bus, portal)]
    names = [dbus.service.BusName(n, bus) for n in
             (NOTIFICATIONS, PORTAL, "org.kde.StatusNotifierHost-%d" % os.getpid(), WATCHER,
              CONTROL)]
    print("ready", flush=True)
    GLib.MainLoop().run()
    del keep, names


def first_item(bus):
    watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")
    items = watcher.Get(WATCHER, "RegisteredStatusNotifierItems", dbus_interface=PROPERTIES)
    if not items:
        sys.exit("no item registered")
    service, _, path = str(items[0]).partition("/")
    return bus.get_object(service, "/" + path if path else "/StatusNotifierItem")


def menu_entries(bus, item):
    props = item.GetAll(ITEM, dbus_interface=PROPERTIES)
    menu = bus.get_object(item.bus_name, props["Menu"])
    menu.AboutToShow(0, dbus_interface=MENU)
    _, layout = menu.GetLayout(0, -1, [], dbus_interface=MENU)
    entries = []

    def walk(node):
        ident, properties, children = node
        label = str(properties.get("label", "")).replace("_", "")
        if label:
            entries.append((int(ident), label, bool(properties.get("enabled", True))))
        for child in children:
            walk(child)

    walk(layout)
    return menu, entries


def main():
    command = sys.argv[1]
    if command == "serve":
        serve(sys.argv[2], int(sys.argv[3]))
        return
    bus = dbus.SessionBus()
    if command == "items":
        watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")
        for item in watcher.Get(WATCHER, "RegisteredStatusNotifierItems",
                                dbus_interface=PROPERTIES):
            print(item)
    elif command == "props":
        props = first_item(bus).GetAll(ITEM, dbus_interface=PROPERTIES)
        pixmaps = props.get("IconPixmap", [])
        digest = hashlib.sha1()
        for width, height, data in pixmaps:
            digest.update(b"%dx%d" % (width, height) + bytes(data))
        print(json.dumps({"Title": str(props.get("Title", "")),
                          "Status": str(props.get("Status", "")),
                          "IconName": str(props.get("IconName", "")),
                          "IconPixmaps": len(pixmaps),
                          "IconDigest": digest.hexdigest() if pixmaps else "",
                          "Menu": str(props.get("Menu", ""))}))
    elif command == "menu":
        _, entries = menu_entries(bus, first_item(bus))
        for _, label, enabled in entries:
            print(label if enabled else label + " (disabled)")
    elif command == "click":
        menu, entries = menu_entries(bus, first_item(bus))
        for ident, label, _ in entries:
            if label == sys.argv[2]:
                menu.Event(ident, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0),
                           dbus_interface=MENU)
                return
        sys.exit("no menu entry %r in %r" % (sys.argv[2], [e[1] for e in entries]))
    elif command == "activate":
        first_item(bus).Activate(0, 0, dbus_interface=ITEM)
    elif command == "scheme":
        bus.get_object(CONTROL, "/").SetColorScheme(dbus.UInt32(int(sys.argv[2])),
                                                    dbus_interface=CONTROL)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
