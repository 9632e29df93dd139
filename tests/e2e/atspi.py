#!/usr/bin/env python3
"""Finds a control of a running program through the accessibility bus (AT-SPI).

    atspi.py APP ROLE NAME

prints the screen rectangle "x y width height" of the first showing control of the
application APP with that role (as AT-SPI names roles: "text", "page tab", "table cell",
"push button") and accessible name (blanks around it do not count), or nothing when there
is none. It needs the GObject bindings of AT-SPI (python3-gi, gir1.2-atspi-2.0), which the
system's Python has.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(node, role, name):
    try:
        node_role = node.get_role_name()
        showing = node.get_state_set().contains(Atspi.StateType.SHOWING)
        if node_role == role and (node.get_name() or "").strip() == name and showing:
            return node
        # Nothing inside a hidden control shows: its subtree (closed menus, pickers, dialogs)
        # is not walked, which keeps each look-up short in a large window.
        if not showing and node_role != "application":
            return None
        count = node.get_child_count()
    except gi.repository.GLib.Error:
        return None
    for i in range(count):
        child = node.get_child_at_index(i)
        found = child and find(child, role, name)
        if found:
            return found
    return None


def main():
    app_name, role, name = sys.argv[1:4]
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app and app.get_name() == app_name:
            control = find(app, role, name)
            if control:
                box = control.get_extents(Atspi.CoordType.SCREEN)
                print(box.x, box.y, box.width, box.height)
            return


if __name__ == "__main__":
    main()
