#!/usr/bin/python3
"""A person at a headless mutter's screen, through mutter's own D-Bus API:
keys and clicks from one remote-desktop session that lasts as long as this
program, and pictures of the screen through a screencast. These are the
compositor's input, as a real keyboard's would be: no X client sends them, so
Xwayland never asks the portal for consent because of them.

Reads one command a line on its standard input and answers each with one
line on its standard output, "ok" or "error: WHY":
  keys CHORD...       chords one after the other; a CHORD is keysym names
                      held in order and let go in reverse: ctrl+o, alt+i, Escape
  hold KEY SECONDS    KEY held down for SECONDS
  click X Y           a left click at X,Y of the screen
  shot FILE.png       one frame of the first monitor (needs PipeWire)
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
         "return": 0xFF0D, "tab": 0xFF09, "space": 0x20, "f12": 0xFFC9}
BTN_LEFT = 0x110


def keysym(name):
    if name.lower() in NAMED:
        return NAMED[name.lower()]
    if len(name) == 1 and name.isprintable():
        return ord(name.lower())
    raise ValueError(f"no keysym for {name!r}")


def remote_desktop():
    """A started remote-desktop session, ready for input."""
    rd = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
                        "org.gnome.Mutter.RemoteDesktop")
    session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", rd.CreateSession()),
                             "org.gnome.Mutter.RemoteDesktop.Session")
    session.Start()
    # The session's virtual devices join the seat a moment after Start, and
    # the first key press of a session is lost all the same (its release
    # arrives): spend it on a Shift, whose lone release does nothing.
    time.sleep(0.5)
    key(session, NAMED["shift"], True)
    key(session, NAMED["shift"], False)
    time.sleep(0.2)
    return session


def key(session, sym, down):
    session.NotifyKeyboardKeysym(dbus.UInt32(sym), down)


def keys(session, chords):
    for chord in chords:
        syms = [keysym(k) for k in chord.split("+")]
        for s in syms:
            key(session, s, True)
            time.sleep(0.03)
        for s in reversed(syms):
            key(session, s, False)
            time.sleep(0.03)
        time.sleep(0.2)


def hold(session, name, seconds):
    sym = keysym(name)
    key(session, sym, True)
    time.sleep(seconds)
    key(session, sym, False)


def click(session, x, y):
    # Absolute motion needs a screencast stream: pin the pointer in the
    # top-left corner by a move larger than any screen, then go from there.
    session.NotifyPointerMotionRelative(-100000.0, -100000.0)
    time.sleep(0.1)
    session.NotifyPointerMotionRelative(float(x), float(y))
    time.sleep(0.1)
    session.NotifyPointerButton(BTN_LEFT, True)
    time.sleep(0.05)
    session.NotifyPointerButton(BTN_LEFT, False)
    time.sleep(0.2)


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

    match = bus.add_signal_receiver(added, "PipeWireStreamAdded", "org.gnome.Mutter.ScreenCast.Stream",
                                    path=stream)
    session.Start()
    GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    match.remove()
    try:
        if not nodes:
            raise RuntimeError("the screencast gave no PipeWire stream")
        # mutter sends a frame on start and then only on damage: take one.
        for old in glob.glob(path + ".*"):
            os.remove(old)
        subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", f"target-object={node_serial(nodes[0])}",
                        "num-buffers=1", "!", "videoconvert", "!", "pngenc", "snapshot=false", "!",
                        "multifilesink", f"location={path}.%d"], timeout=20, check=True)
        frames = sorted(glob.glob(path + ".*"))
        if not frames:
            raise RuntimeError("no frame came")
        os.replace(frames[-1], path)
    finally:
        session.Stop()


def main():
    session = remote_desktop()
    print("ok", flush=True)
    for line in sys.stdin:
        words = line.split()
        try:
            if words and words[0] == "keys" and len(words) > 1:
                keys(session, words[1:])
            elif len(words) == 3 and words[0] == "hold":
                hold(session, words[1], float(words[2]))
            elif len(words) == 3 and words[0] == "click":
                click(session, int(words[1]), int(words[2]))
            elif len(words) == 2 and words[0] == "shot":
                shot(words[1])
            else:
                raise ValueError(f"no such command: {line.strip()!r}")
            print("ok", flush=True)
        except (ValueError, RuntimeError, subprocess.SubprocessError, dbus.DBusException) as e:
            print(f"error: {e}", flush=True)
    session.Stop()


if __name__ == "__main__":
    main()
