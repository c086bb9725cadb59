#!/usr/bin/env python3
"""What a screen reader sees of a program, through the accessibility bus (AT-SPI).

atspi_reader.py listen LOG    switches the desktop's screen reader flag on, then writes every
                              announcement-like event (showing, names, descriptions, focus) to
                              LOG, one a line, until ended; "ready" once it listens.
atspi_reader.py dump APP OUT  writes the accessible tree of the program named APP to OUT:
                              one node a line, indented, "role | name | description | states",
                              and the text of nodes that hold text.
"""
import subprocess
import sys

import pyatspi

EVENTS = [
    "object:state-changed:showing",
    "object:state-changed:focused",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "window:create",
]


def describe(node):
    try:
        return "%s | %s | %s" % (node.getRoleName(), node.name, node.description)
    except Exception as error:  # the object may be gone already
        return "gone (%s)" % error


def listen(log_path):
    # What a screen reader does at start: the desktop then tells programs that one is on.
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                    "string:org.a11y.Status", "string:ScreenReaderEnabled",
                    "variant:boolean:true"], check=True, stdout=subprocess.DEVNULL)
    log = open(log_path, "a", buffering=1)

    def on_event(event):
        log.write("%s | %s | %s\n" % (event.type, event.detail1, describe(event.source)))

    pyatspi.Registry.registerEventListener(on_event, *EVENTS)
    log.write("ready\n")
    pyatspi.Registry.start()


def dump(app_name, out_path):
    with open(out_path, "w") as out:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None or app.name.lower() != app_name.lower():
                continue
            walk(app, 0, out)


def walk(node, depth, out):
    if node is None or depth > 60:
        return
    try:
        states = node.getState()
        flags = [name for name, state in (("focused", pyatspi.STATE_FOCUSED),
                                           ("showing", pyatspi.STATE_SHOWING),
                                           ("selected", pyatspi.STATE_SELECTED),
                                           ("checked", pyatspi.STATE_CHECKED))
                 if states.contains(state)]
        line = "%s%s | %s" % ("  " * depth, describe(node), ",".join(flags))
        try:
            text = node.queryText()
            content = text.getText(0, min(text.characterCount, 300))
            if content.strip():
                line += " | text: " + content.replace("\n", " ")
        except NotImplementedError:
            pass
        out.write(line + "\n")
        count = node.childCount
    except Exception as error:
        out.write("%sgone (%s)\n" % ("  " * depth, error))
        return
    for index in range(min(count, 300)):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        walk(child, depth + 1, out)


if __name__ == "__main__":
    if sys.argv[1] == "listen":
        listen(sys.argv[2])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2], sys.argv[3])
    else:
        sys.exit("usage: atspi_reader.py listen LOG | dump APP OUT")
