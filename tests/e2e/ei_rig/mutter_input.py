#!/usr/bin/python3
"""Input and pictures of a headless mutter through its own D-Bus API, as a
person at its screen would give and see them.

  mutter_input.py shot FILE.png      one frame of the first monitor
  mutter_input.py click X Y          a left click at X,Y of the screen
  mutter_input.py keys SPEC...       keys; SPEC is keysym names held in order
                                     and let go in reverse: alt+i, Escape, a
"""
import glob
import os
import re
import subprocess
import sys
import time

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
NAMED = {"alt": 0xFFE9, "ctrl": 0xFFE3, "shift": 0xFFE1, "super": 0xFFEB, "escape": 0xFF1B,
         "return": 0xFF0D, "tab": 0xFF09, "space": 0x20}
BTN_LEFT = 0x110


def keysym(name):
    if name.lower() in NAMED:
        return NAMED[name.lower()]
    if len(name) == 1 and name.isprintable():
        return ord(name)
    sys.exit(f"mutter_input: no keysym for {name!r}")


def remote_desktop():
    """A started RemoteDesktop session, ready for input."""
    rd = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
                        "org.gnome.Mutter.RemoteDesktop")
    session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", rd.CreateSession()),
                             "org.gnome.Mutter.RemoteDesktop.Session")
    session.Start()
    # The session's virtual devices join the seat a moment after Start, and
    # the first key press of a session is lost all the same (its release
    # arrives): spend it on a Shift, whose lone release does nothing.
    time.sleep(0.5)
    session.NotifyKeyboardKeysym(dbus.UInt32(NAMED["shift"]), True)
    session.NotifyKeyboardKeysym(dbus.UInt32(NAMED["shift"]), False)
    time.sleep(0.2)
    return session


def keys(specs):
    session = remote_desktop()
    for spec in specs:
        syms = [keysym(k) for k in spec.split("+")]
        for s in syms:
            session.NotifyKeyboardKeysym(dbus.UInt32(s), True)
            time.sleep(0.03)
        for s in reversed(syms):
            session.NotifyKeyboardKeysym(dbus.UInt32(s), False)
            time.sleep(0.03)
        time.sleep(0.3)
    session.Stop()


def click(x, y):
    session = remote_desktop()
    # Absolute motion needs a screencast stream: pin the pointer in the
    # top-left corner by a move larger than any screen, then go from there.
    session.NotifyPointerMotionRelative(-100000.0, -100000.0)
    time.sleep(0.1)
    session.NotifyPointerMotionRelative(float(x), float(y))
    time.sleep(0.1)
    session.NotifyPointerButton(BTN_LEFT, True)
    time.sleep(0.05)
    session.NotifyPointerButton(BTN_LEFT, False)
    time.sleep(0.3)
    session.Stop()


def node_serial(node_id):
    # pipewiresrc's target-object takes a node's serial, not its id.
    out = subprocess.run(["pw-cli", "info", str(node_id)], capture_output=True, text=True).stdout
    m = re.search(r'object\.serial = "(\d+)"', out)
    return m.group(1) if m else str(node_id)


def shot(path):
    sc = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast"),
                        "org.gnome.Mutter.ScreenCast")
    session = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast",
                                            sc.CreateSession(dbus.Dictionary({}, signature="sv"))),
                             "org.gnome.Mutter.ScreenCast.Session")
    # "" is the first monitor; cursor mode 1 draws the pointer into the frame.
    stream = session.RecordMonitor("", dbus.Dictionary({"cursor-mode": dbus.UInt32(1)}, signature="sv"))
    loop = GLib.MainLoop()
    nodes = []

    def added(node_id):
        nodes.append(int(node_id))
        loop.quit()

    bus.add_signal_receiver(added, "PipeWireStreamAdded", "org.gnome.Mutter.ScreenCast.Stream", path=stream)
    session.Start()
    GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    try:
        if not nodes:
            sys.exit("mutter_input: the screencast gave no PipeWire stream")
        # mutter sends a frame on start and then only on damage: take one.
        for old in glob.glob(path + ".*"):
            os.remove(old)
        subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", f"target-object={node_serial(nodes[0])}",
                        "num-buffers=1", "!", "videoconvert", "!", "pngenc", "snapshot=false", "!",
                        "multifilesink", f"location={path}.%d"], timeout=20, check=True)
        frames = sorted(glob.glob(path + ".*"))
        if not frames:
            sys.exit("mutter_input: no frame came")
        os.replace(frames[-1], path)
    finally:
        session.Stop()


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "shot" and len(sys.argv) == 3:
        shot(sys.argv[2])
    elif command == "click" and len(sys.argv) == 4:
        click(int(sys.argv[2]), int(sys.argv[3]))
    elif command == "keys" and len(sys.argv) > 2:
        keys(sys.argv[2:])
    else:
        sys.exit(__doc__)
