#!/usr/bin/env bash
# The rig itself, run by ei_rig.sh inside the Debian testing root as its user
# (mutter refuses root): a GNOME-like desktop with no person at it, where an
# XTest key makes Xwayland ask the remote-desktop portal for consent.
#   inside.sh allow|deny|classic OUT_DIR
# Leaves in OUT_DIR the logs, the pictures and summary.txt; every process it
# started is ended when it stops, however it stops.
set -euo pipefail
scenario=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
rm -f "$out"/*
summary="$out/summary.txt"
say() { echo "$*" | tee -a "$summary"; }

pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  for i in "${pids[@]}"; do wait "$i" 2>/dev/null || true; done
  # The document portal, which the bus starts, mounts a FUSE file system in
  # the runtime folder; it goes when its bus does, but not always at once.
  fusermount3 -u "$XDG_RUNTIME_DIR/doc" 2>/dev/null || true
}
trap cleanup EXIT

# Waits up to SECONDS for COMMAND to succeed.
wait_for() {  # SECONDS COMMAND...
  local i
  for i in $(seq 1 $(($1 * 10))); do
    "${@:2}" && return 0
    sleep 0.1
  done
  return 1
}

HOME=/home/$(id -un)
USER=$(id -un)
XDG_RUNTIME_DIR=/run/user/$(id -u)
export HOME USER XDG_RUNTIME_DIR LANG=C.UTF-8
[ -d "$XDG_RUNTIME_DIR" ] && [ -O "$XDG_RUNTIME_DIR" ] || { echo "inside.sh: $XDG_RUNTIME_DIR must be ours"; exit 1; }
find "$XDG_RUNTIME_DIR" -mindepth 1 -maxdepth 1 ! -name doc -exec rm -rf {} + 2>/dev/null || true

raw_keys=$out/raw_keys
gcc -O1 -Wall -o "$raw_keys" "$here/raw_keys.c" -lXi -lX11

# Raw key events since line FROM of the listener's log (its device list and
# "listening" line come first).
raw_since() {  # FROM
  tail -n +$(($1 + 1)) "$out/raw.log" | grep ' raw ' || true
}

if [ "$scenario" = classic ]; then
  # The path with no portal: a plain X server, where XTest keys are the XTEST
  # device's.
  Xvfb :9 -screen 0 800x600x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
  pids+=($!)
  export DISPLAY=:9
  wait_for 10 xdpyinfo >/dev/null 2>&1
  "$raw_keys" >"$out/raw.log" 2>&1 &
  pids+=($!)
  wait_for 5 grep -q listening "$out/raw.log"
  mark=$(wc -l <"$out/raw.log")
  xdotool key a b
  sleep 0.5
  say "Xvfb of xvfb $(dpkg-query -W -f "\${Version}" xvfb)"
  say "raw events of an XTest 'a b':"
  raw_since "$mark" | sed 's/^/  /' | tee -a "$summary"
  exit 0
fi

# The session bus, with GNOME's portal back end chosen for every portal.
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
mkdir -p "$HOME/.config/xdg-desktop-portal"
printf '[preferred]\ndefault=gnome\n' >"$HOME/.config/xdg-desktop-portal/portals.conf"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile >"$out/dbus.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/bus"
# Every portal call, to see when the consent dialog is up and how it was answered.
dbus-monitor --session "interface='org.freedesktop.portal.RemoteDesktop'" \
  "interface='org.freedesktop.impl.portal.RemoteDesktop'" "interface='org.freedesktop.portal.Request'" \
  >"$out/portal.log" 2>&1 &
pids+=($!)

# PipeWire and its session manager, for mutter's screencasts (the pictures).
pipewire >"$out/pipewire.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0"
wireplumber >"$out/wireplumber.log" 2>&1 &
pids+=($!)

# mutter on its headless back end, with one virtual monitor. It starts
# Xwayland itself, and passes it -enable-ei-portal once it could put DISPLAY
# into the session's environment (here through the bus's activation
# environment, there being no gnome-session): so XTest goes through the
# portal, as on a GNOME desktop.
mutter --headless --wayland --virtual-monitor 1280x720 --wayland-display wayland-rig >"$out/mutter.log" 2>&1 &
pids+=($!)
export WAYLAND_DISPLAY=wayland-rig
# The display is the first one free, also of abstract sockets, which are the
# whole machine's: mutter's log names it.
wait_for 20 grep -q 'Using public X11 display' "$out/mutter.log" || { echo "inside.sh: mutter started no X display"; exit 1; }
DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$out/mutter.log" | head -1)
XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -1)
export DISPLAY XAUTHORITY
wait_for 20 xdpyinfo >/dev/null 2>&1 || { echo "inside.sh: Xwayland did not come up"; exit 1; }
say "mutter $(mutter --version | awk '{print $2}'), Xwayland $(Xwayland -version 2>&1 | grep -o 'Xwayland Version [0-9.]*' | awk '{print $3}')"
say "Xwayland: $(tr '\0' ' ' </proc/"$(pgrep -u "$(id -u)" -x Xwayland | head -1)"/cmdline)"

# An X client with the focus, where the keys should land.
xev -geometry 300x200+50+50 -name rig-target -event keyboard -event focus >"$out/xev.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q FocusIn "$out/xev.log" || say "the X window never had the focus"
"$raw_keys" >"$out/raw.log" 2>&1 &
pids+=($!)
wait_for 5 grep -q listening "$out/raw.log"
mark=$(wc -l <"$out/raw.log")

# The keys the program would type: through XTest, on a connection of their own.
xdotool key a b
# Xwayland holds them and asks the portal; GNOME's back end shows its dialog.
if ! wait_for 15 grep -q 'impl.portal.RemoteDesktop; member=Start' "$out/portal.log"; then
  say "no consent was asked for"
  exit 1
fi
sleep 3
python3 "$here/mutter_input.py" shot "$out/pending.png"
say "while the dialog is up (3 s): raw events: $(raw_since "$mark" | wc -l)"
raw_since "$mark" | sed 's/^/  /' | tee -a "$summary"

# Answer the dialog as a person would: click into it for the focus (it is
# centred on the monitor), then its shortcuts.
python3 "$here/mutter_input.py" click 640 400
mark=$(wc -l <"$out/raw.log")
xev_mark=$(wc -l <"$out/xev.log")
case $scenario in
  allow) python3 "$here/mutter_input.py" keys alt+i alt+s ;;  # "Allow Remote Interaction", then "Share"
  deny) python3 "$here/mutter_input.py" keys Escape ;;
esac
sleep 2
python3 "$here/mutter_input.py" shot "$out/answered.png"
# Raw events are the whole display's; the X window gets a key only if it has
# the X focus at that moment. After a refusal Xwayland lets the held keys out
# through its plain XTest device at once, while the dialog's window is going:
# whether the X window has its focus back by then is a race.
say "portal responses to Xwayland (0 allowed, 1 cancelled, 2 other):"
grep -A1 'member=Response' "$out/portal.log" | grep -o 'uint32 [0-9]*' | sed 's/^/  /' | tee -a "$summary"
say "after $scenario: raw events:"
raw_since "$mark" | sed 's/^/  /' | tee -a "$summary"
say "after $scenario: keys the X window got: $(tail -n +$((xev_mark + 1)) "$out/xev.log" | grep -A4 '^KeyPress' | grep -o 'keysym 0x[0-9a-f]*, [^)]*' | awk '{print $3}' | tr '\n' ' ')"

# One more key afterwards: straight through, dropped, or a new question?
starts=$(grep -c 'impl.portal.RemoteDesktop; member=Start' "$out/portal.log")
mark=$(wc -l <"$out/raw.log")
xev_mark=$(wc -l <"$out/xev.log")
xdotool key c
sleep 4
say "a later XTest 'c': raw events:"
raw_since "$mark" | sed 's/^/  /' | tee -a "$summary"
say "a later XTest 'c': keys the X window got: $(tail -n +$((xev_mark + 1)) "$out/xev.log" | grep -A4 '^KeyPress' | grep -o 'keysym 0x[0-9a-f]*, [^)]*' | awk '{print $3}' | tr '\n' ' ')"
say "a later XTest 'c': new consent dialogs: $(($(grep -c 'impl.portal.RemoteDesktop; member=Start' "$out/portal.log") - starts))"
python3 "$here/mutter_input.py" shot "$out/later.png"
