#!/usr/bin/env bash
# End to end on a GNOME desktop with no person at it: mutter on its headless
# back end with the Xwayland it starts itself, a session bus with the desktop
# portal and GNOME's back end, and the program (on Qt's X11 platform, so that
# its caption can be read from Xwayland) typing into a Java AWT text field.
# Every key and click of the "person" is the compositor's own input, from a
# remote-desktop session of mutter's D-Bus API (tests/e2e/ei_desktop.py),
# never XTest: an XTest key of the test's own would make Xwayland ask for
# consent itself.
#
# Where Xwayland can send XTest keys through the portal (it offers
# -enable-ei-portal, as on GNOME 50, Fedora and Plasma 6), the first key
# typed on a desktop session makes it show a consent dialog:
#   allow   while the dialog is up nothing is typed, no message is used up
#           and the caption says to allow it, also once the dialog has the
#           focus; after "Allow" the whole list is typed exactly from its
#           first message, and no key is left down;
#   again   a second run of the program on that desktop, which is not asked
#           again (Xwayland keeps the consent while it runs): typed at once
#           and exactly, and no caption of consent; a native Wayland window
#           that takes the focus gets nothing and uses up no message, and
#           the caption says that talking waits for an X11 window;
#   deny    a new desktop session, refused: nothing is typed, the caption
#           says so, and at the next message the desktop asks again;
#           allowed then, talking starts at the first message.
# Elsewhere (an Xwayland without EI, as Debian 12's and 13's):
#   classic the list is typed exactly with the caption "started", the
#           desktop is never asked, a native Wayland window with the focus
#           gets nothing, and no key is left down.
# Which device the display's raw key events come from is checked too, so
# that no case can pass on the other path.
#   consent_e2e.sh PROGRAM KEYS_DOWN RAW_KEYS
# With CONSENT_E2E_KEEP=DIR, every log of the run is left in DIR. With
# CONSENT_E2E_ANSWER_AFTER=SECONDS the first dialog waits that long for its
# answer (3 s if not set). With CONSENT_E2E_SHOTS=DIR, pictures of the screen
# go to DIR: the dialog, and the main window shown while it waits and once
# refused (this needs PipeWire and GStreamer).
# mutter refuses to run as root: as root, everything runs as the user nobody.
set -euo pipefail
program=$1
keys_down=$2
raw_keys=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=message_table.sh
source "$here/message_table.sh"
# shellcheck source=store.sh
source "$here/store.sh"
# shellcheck source=desktop_user.sh
source "$here/desktop_user.sh"
# shellcheck source=texts.sh
source "$here/texts.sh"
# shellcheck source=needs.sh
source "$here/needs.sh"

need mutter mutter
need Xwayland xwayland
need dbus-daemon dbus-daemon
need dbus-monitor dbus-bin
need_file /usr/libexec/xdg-desktop-portal xdg-desktop-portal
need_file /usr/libexec/xdg-desktop-portal-gnome xdg-desktop-portal-gnome
need java default-jdk
need javac default-jdk
need xdotool xdotool
need xprop x11-utils
need foot foot
need setpriv util-linux
# Debian's own Python, which its python3-* packages are for (a python3 found
# first on the PATH may be another).
python=/usr/bin/python3
need_file $python python3
$python -c 'import dbus' 2>/dev/null || missing+=("Python's dbus module (Debian package python3-dbus)")
$python -c 'import gi; gi.require_version("GLib", "2.0"); from gi.repository import GLib' 2>/dev/null ||
  missing+=("Python's GLib bindings (Debian packages python3-gi gir1.2-glib-2.0)")
answer_after=${CONSENT_E2E_ANSWER_AFTER:-3}
shots=${CONSENT_E2E_SHOTS:-}
if [ -n "$shots" ]; then
  need pipewire pipewire
  need pw-cli pipewire-bin
  need wireplumber wireplumber
  need gst-launch-1.0 gstreamer1.0-tools
fi
needs_met

# The path is told by what this Xwayland can do, not by the release.
if Xwayland -help 2>&1 | grep -q -- '-enable-ei-portal'; then
  mode=ei
else
  mode=classic
fi
echo "Xwayland $(Xwayland -version 2>&1 | sed -n 's/.*Xwayland Version \([0-9.]*\).*/\1/p')," \
  "$(mutter --version | head -n1): the $mode path"

# mutter puts the sockets of the X server it starts into /tmp/.X11-unix,
# and refuses one that is not root's and sticky.
if [ ! -d /tmp/.X11-unix ] && [ "$(id -u)" -eq 0 ]; then
  install -d -m 1777 -o 0 -g 0 /tmp/.X11-unix
fi
if [ "$(stat -c '%u %a' /tmp/.X11-unix 2>/dev/null)" != "0 1777" ]; then
  echo "FAIL: /tmp/.X11-unix must be root's with mode 1777 for mutter's Xwayland: $(ls -ld /tmp/.X11-unix 2>&1)"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/murmex-consent.XXXXXX")
desktop_user || exit 1
# A GNOME session's environment, and nothing of ours; desktop_start adds
# the session's runtime folder, bus and displays.
base_env=(HOME="$work/home" PATH="$PATH" LANG=C.UTF-8 LC_ALL=C.UTF-8
  XDG_CONFIG_HOME="$work/config" XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland)
# The sanitizers' options, when the suite runs under them; the leak check is
# off as in the Wayland test (system libraries of the desktop stack leave
# blocks that no suppression can name).
add_sanitizer_env
user_env=("${base_env[@]}")
pids=()
# run_as in the background, output and errors to FILE; sets pid to the
# process itself (setpriv and env exec it) and adds it to those that
# desktop_stop ends.
spawn() {  # FILE COMMAND...
  local out=$1
  shift
  "${as_user[@]}" env -i "${user_env[@]}" "$@" >"$out" 2>&1 &
  pid=$!
  pids+=("$pid")
}

status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# Waits up to SECONDS for COMMAND to succeed.
wait_for() {  # SECONDS COMMAND...
  local i
  for i in $(seq 1 $(($1 * 10))); do
    "${@:2}" && return 0
    sleep 0.1
  done
  return 1
}

# --- A desktop session --------------------------------------------------------
session=""
desk_in=""
desk_out=""

# The processes that the session bus started for us (the portals and the
# permission store): each connection's process, but for the bus itself.
bus_processes() {
  [ -S "$runtime/bus" ] || return 0
  run_as $python -c '
import os, dbus
bus = dbus.SessionBus()
d = dbus.Interface(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"), "org.freedesktop.DBus")
me = os.getpid()
for name in d.ListNames():
    if name.startswith(":"):
        try:
            pid = int(d.GetConnectionUnixProcessID(name))
        except dbus.DBusException:
            continue
        if pid != me:
            print(pid)' 2>/dev/null | sort -u || true
}

# Ends the session: every process it started, those the bus started too.
desktop_stop() {
  local i started
  [ -n "$session" ] || return 0
  if [ -n "$desk_in" ]; then
    # Its end of input ends the person's session.
    exec {desk_in}>&-
    desk_in=""
  fi
  mapfile -t started < <(bus_processes)
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  for i in "${started[@]}"; do kill "$i" 2>/dev/null || true; done
  for i in "${pids[@]}"; do wait "$i" 2>/dev/null || true; done
  pids=()
  # Not our children: wait for them to go, the document portal's FUSE mount
  # in the runtime folder with it.
  for i in $(seq 1 50); do
    [ ${#started[@]} -gt 0 ] && kill -0 "${started[@]}" 2>/dev/null || break
    sleep 0.1
  done
  if mountpoint -q "$runtime/doc" 2>/dev/null; then
    fusermount3 -u "$runtime/doc" 2>/dev/null || umount -l "$runtime/doc" 2>/dev/null || true
  fi
  user_env=("${base_env[@]}")
  session=""
}

cleanup() {
  desktop_stop
  [ -z "${CONSENT_E2E_KEEP:-}" ] || { rm -rf "$CONSENT_E2E_KEEP"; cp -a "$work" "$CONSENT_E2E_KEEP"; }
  rm -rf "$work"
}
trap cleanup EXIT

umask 022  # the quick-save file is kept only in a folder no one else can write
mkdir -p "$work/home" "$work/app" "$work/classes" "$work/config/xdg-desktop-portal"
store_fast_talk "$work/config"
# GNOME's back end for every portal, as a GNOME session has it.
printf '[preferred]\ndefault=gnome\n' >"$work/config/xdg-desktop-portal/portals.conf"
# Copies of their own: the user nobody may not reach the build or the source tree.
cp "$program" "$work/app/murmex-pro"
cp "$keys_down" "$work/app/keys-down"
cp "$raw_keys" "$work/app/raw-keys"
cp "$here/ei_desktop.py" "$work/app/"
printf '%s\r\n' "${messages[@]}" >"$work/app/quicksave.txt"
javac -encoding UTF-8 -d "$work/classes" "$here/java/TypeSink.java"
[ -z "$owner" ] || chown -R "$owner" "$work"
cd "$work"
xtest_device="Virtual core XTEST keyboard"

# Starts the desktop session NAME: its runtime folder, session bus, the
# portal's calls logged, mutter with its Xwayland, the person at the screen,
# a listener of raw key events and the Java window with the focus. Its logs
# are $work/NAME-*; typed is the file of the lines the Java field got and
# key_log the key events it saw.
desktop_start() {  # NAME
  session=$1
  local dir=$work/$1 reply="" proc
  mkdir -p "$dir"
  runtime=$dir/runtime
  mkdir -m 700 "$runtime"
  typed=$dir/typed.txt
  key_log=$dir/java-keys.log
  : >"$typed"
  : >"$key_log"
  [ -z "$owner" ] || chown -R "$owner" "$dir"
  user_env=("${base_env[@]}" XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus")

  spawn "$dir/dbus.log" dbus-daemon --session --address="unix:path=$runtime/bus" --nofork --nopidfile
  wait_for 10 test -S "$runtime/bus" || { echo "FAIL: the session bus did not start:"; cat "$dir/dbus.log"; exit 1; }
  # The calls of the portal's back end: each Start is a consent dialog shown.
  portal_log=$dir/portal.log
  spawn "$portal_log" dbus-monitor --session "interface='org.freedesktop.impl.portal.RemoteDesktop'" \
    "interface='org.freedesktop.portal.Request'"

  if [ -n "$shots" ]; then
    # For mutter's screencasts, the pictures.
    spawn "$dir/pipewire.log" pipewire
    wait_for 10 test -S "$runtime/pipewire-0" || { echo "FAIL: PipeWire did not start:"; cat "$dir/pipewire.log"; exit 1; }
    spawn "$dir/wireplumber.log" wireplumber
  fi

  local wayland_display=murmex-consent-$$-$1
  spawn "$dir/mutter.log" mutter --headless --wayland --virtual-monitor 1280x720 --wayland-display "$wayland_display"
  local mutter_pid=$pid
  # mutter takes the first X display free, abstract sockets included, which
  # are the whole machine's: its log names it.
  if ! wait_for 30 grep -q 'Using public X11 display' "$dir/mutter.log"; then
    echo "FAIL: mutter started no Xwayland:"
    tail -20 "$dir/mutter.log"
    exit 1
  fi
  local x_display xauth_file xwayland_args=""
  x_display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$dir/mutter.log" | head -n1)
  xauth_file=$(find "$runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n1)
  user_env+=(WAYLAND_DISPLAY="$wayland_display" DISPLAY="$x_display" XAUTHORITY="$xauth_file")
  wait_for 20 run_as xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 ||
    { echo "FAIL: mutter's X11 window manager did not come up on $x_display:"; tail -20 "$dir/mutter.log"; exit 1; }
  for proc in /proc/[0-9]*; do
    if [ "$(awk '{print $4}' "$proc/stat" 2>/dev/null)" = "$mutter_pid" ] &&
      [ "$(cat "$proc/comm" 2>/dev/null)" = Xwayland ]; then
      xwayland_args=$(tr '\0' ' ' <"$proc/cmdline")
    fi
  done
  echo "$1: mutter started $xwayland_args"
  if [ $mode = ei ] && [[ "$xwayland_args" != *-enable-ei-portal* ]]; then
    echo "FAIL: mutter did not start Xwayland with -enable-ei-portal, as it does in a GNOME session"
    tail -20 "$dir/mutter.log"
    exit 1
  fi

  # The person at the screen: one remote-desktop session for the whole
  # desktop session.
  coproc desk { "${as_user[@]}" env -i "${user_env[@]}" $python "$work/app/ei_desktop.py" 2>"$dir/desktop.log"; }
  pids+=("$desk_PID")
  desk_in=${desk[1]}
  desk_out=${desk[0]}
  read -r -t 30 reply <&"$desk_out" || reply="no answer"
  [ "$reply" = ok ] || { echo "FAIL: no remote-desktop session of mutter: $reply"; cat "$dir/desktop.log"; exit 1; }

  raw_log=$dir/raw.log
  spawn "$raw_log" "$work/app/raw-keys"
  wait_for 10 grep -q listening "$raw_log" || { echo "FAIL: no raw key events:"; cat "$raw_log"; exit 1; }

  java_title="MurmexJavaSink$$$1"
  spawn "$dir/java.log" java -XX:-UsePerfData -cp "$work/classes" TypeSink "$typed" "$java_title" "$key_log"
  java_pid=$pid
  wait_for 60 grep -q ready "$dir/java.log" ||
    { echo "FAIL: the Java text field did not get the focus:"; cat "$dir/java.log"; exit 1; }
  # The client's own window: mutter's frames are windows of another client,
  # with the same title.
  java_win=$(run_as xdotool search --all --pid "$java_pid" --name "^$java_title\$" | head -n1)
}

# Sends the person's COMMAND (see ei_desktop.py) and waits until it is done.
desktop() {  # COMMAND...
  local reply=""
  echo "$*" >&"$desk_in"
  read -r -t 30 reply <&"$desk_out" || reply="no answer"
  [ "$reply" = ok ] || { echo "FAIL: the desktop's '$*': $reply"; cat "$work/$session/desktop.log"; return 1; }
}

# The number of consent dialogs the portal has shown.
dialogs() {
  grep -c 'interface=org.freedesktop.impl.portal.RemoteDesktop; member=Start' "$portal_log" || true
}
dialogs_at_least() {  # N
  [ "$(dialogs)" -ge "$1" ]
}

raw_mark() { wc -l <"$raw_log"; }
# The raw key presses since line FROM of the raw log, counted by device.
presses_since() {  # FROM
  tail -n +$(($1 + 1)) "$raw_log" | sed -n 's/.* raw press .* source=\(.*\)$/\1/p' | sort | uniq -c
}
# The symbols of the keys pressed through the XTest device since line FROM,
# but for Shift (a key that types nothing, as a probe of the path may press).
xtest_typing_since() {  # FROM
  tail -n +$(($1 + 1)) "$raw_log" | grep -F " source=$xtest_device" |
    sed -n 's/.* raw press .* keysym=\([^ ]*\) .*/\1/p' | grep -vx -e Shift_L -e Shift_R || true
}
# Every raw key event since line FROM.
raw_since() {  # FROM
  tail -n +$(($1 + 1)) "$raw_log" | grep ' raw ' || true
}

# The lines the Java field got, and the characters it was given since line
# FROM of its key log.
lines() { wc -l <"$typed"; }
lines_at_least() {  # N
  [ "$(lines)" -ge "$1" ]
}
wait_lines() {  # N SECONDS
  wait_for "$2" lines_at_least "$1"
}
key_mark() { wc -l <"$key_log"; }
chars_since() {  # FROM
  tail -n +$(($1 + 1)) "$key_log" | grep -c '^typed ' || true
}
events_since() {  # FROM
  tail -n +$(($1 + 1)) "$key_log" | wc -l
}

# Moves the focus to WINDOW the way a pager does (_NET_ACTIVE_WINDOW, no
# input sent) and waits until the window manager has given it; says where
# the focus is when it does not.
activate() {  # WINDOW
  local i w
  for i in $(seq 1 30); do
    [ "$(run_as xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    run_as xdotool windowactivate "$1" >/dev/null 2>&1 || true
    sleep 0.1
  done
  echo "window $1 did not get the focus; the active window is $(run_as xdotool getactivewindow 2>&1);" \
    "the named windows:"
  for w in $(run_as xdotool search --name . 2>/dev/null); do
    echo "  $w $(run_as xdotool getwindowname "$w" 2>/dev/null)"
  done
  return 1
}

# --- A run of the program ------------------------------------------------------
caption() { run_as xdotool getwindowname "$main" 2>/dev/null; }
# Waits up to SECONDS for the caption to be TEXT.
caption_is() {  # TEXT SECONDS
  local i
  for i in $(seq 1 $(($2 * 10))); do
    [ "$(caption)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# Every caption the main window had, one a line, since line FROM of the log
# of them (even one shown for a moment only).
captions_since() {  # FROM
  tail -n +$(($1 + 1)) "$caption_log" | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}
caption_mark() { wc -l <"$caption_log"; }
caption_in_log() {  # TEXT FROM
  captions_since "$2" | grep -qxF -- "$1"
}
caption_seen() {  # TEXT FROM SECONDS
  wait_for "$3" caption_in_log "$1" "$2"
}

# Starts a run NAME of the program and loads its quick-save file with Ctrl+O
# while its main window has the focus; then the Java window has it again.
# Sets program_pid, main (its main window) and caption_log.
program_start() {  # NAME
  run=$1
  spawn "$work/$session/program-$run.log" QT_QPA_PLATFORM=xcb "$work/app/murmex-pro"
  program_pid=$pid
  local i
  main=""
  for i in $(seq 1 300); do
    main=$(run_as xdotool search --all --onlyvisible --pid "$program_pid" --name "^$text_main_title\$" 2>/dev/null |
      head -n1) || true
    [ -n "$main" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$main" ] || { echo "FAIL: no main window; the program said:"; cat "$work/$session/program-$run.log"; exit 1; }
  caption_log=$work/$session/captions-$run.log
  spawn "$caption_log" xprop -spy -id "$main" _NET_WM_NAME
  sleep 2.5  # the splash closes itself after 2 s
  activate "$main" || { echo "FAIL: the main window did not take the focus"; exit 1; }
  desktop keys ctrl+o
  activate "$java_win" || { echo "FAIL: the Java window did not take the focus"; exit 1; }
}

# Holds F12 longer than one poll of the program, in the Java window.
press_f12() {
  desktop hold F12 0.3
}

# Stops talking with F12 and ends the run: no key may be left down, and the
# program must end cleanly on SIGTERM.
program_stop() {
  local down code=0
  activate "$java_win" || fail "the Java window did not take the focus back"
  press_f12
  caption_is "$text_stopped" 10 || fail "$run: after F12 again the caption is '$(caption)'"
  sleep 1.5  # a message under way when talking stopped finishes
  down=$(run_as "$work/app/keys-down") || fail "$run: keys left down after stopping: $down"
  kill -TERM "$program_pid"
  wait "$program_pid" || code=$?
  [ "$code" = 0 ] || { fail "$run: on SIGTERM the program ended with $code, want 0:"; cat "$work/$session/program-$run.log"; }
  down=$(run_as "$work/app/keys-down") || fail "$run: keys left down after the program ended: $down"
}

# Lines FROM.. of the typed file (1-based) against the table from its first
# message on.
lines_from_start() {  # FROM
  local i
  local -a got
  mapfile -t got < <(tail -n +"$1" "$typed")
  for ((i = 0; i < ${#got[@]}; i++)); do
    [ "${got[$i]}" = "${expected[$((i % ${#expected[@]}))]}" ] ||
      fail "$run: line $((i + 1)) of the run: '$(printf '%s' "${got[$i]}" | od -An -c | tr -s ' ')'," \
        "want '${expected[$((i % ${#expected[@]}))]}'"
  done
  echo "$run: lines typed: ${#got[@]}"
}

# A picture of the screen, as DIR/NAME.png, when pictures are asked for; with
# SHOW, the main window is shown for it, and then minimised again (it would
# take the clicks meant for the dialog) and the Java window has the focus.
shot() {  # NAME [SHOW]
  [ -n "$shots" ] || return 0
  if [ -n "${2:-}" ]; then
    activate "$main" || fail "the main window could not be shown"
    sleep 1
  fi
  desktop shot "$work/$session/$1.png" && mkdir -p "$shots" && cp "$work/$session/$1.png" "$shots/"
  [ -n "${2:-}" ] || return 0
  run_as xdotool windowminimize "$main" || fail "the main window could not be minimised"
  activate "$java_win" || fail "the Java window did not take the focus back"
}

# The dialog is centred on the 1280x720 monitor: a click into it gives it the
# focus, as a person's would (GNOME Shell gives it the focus at once).
dialog_click() { desktop click 640 400; }
allow() { desktop keys alt+i alt+s; }  # "Allow Remote Interaction", then "Share"
deny() { desktop keys Escape; }

# A native Wayland window (foot, running `cat`) takes the focus between two
# messages. On GNOME the X focus then rests on a window of mutter's own that
# no key sent the old way reaches, and that keys sent through the portal go
# past, into the Wayland window: nothing may be typed anywhere, no message
# may be used up, and the caption must say that talking waits for an X11
# window. With the Java window focused again, the next message follows.
native_window_interlude() {
  local in_foot=$work/$session/foot-$run.txt before foot_pid
  : >"$in_foot"
  [ -z "$owner" ] || chown "$owner" "$in_foot"
  before=$(lines)
  # A message has just gone out, the next is a second away.
  wait_lines $((before + 1)) 5 || { fail "$run: talking stopped after $before lines"; return 0; }
  spawn "$work/$session/foot-$run.log" foot -T MurmexFootSink -- sh -c "stty -echo -icanon; exec cat >> '$in_foot'"
  foot_pid=$pid
  if ! wait_for 10 java_lost_focus; then
    fail "$run: the native Wayland window did not take the focus:"
    cat "$work/$session/foot-$run.log"
    return 0
  fi
  sleep 0.3  # a message begun just before has gone out
  before=$(lines)
  mark=$(raw_mark)
  caption_is "$text_waiting_for_x11" 5 ||
    fail "$run: with a native Wayland window focused the caption is '$(caption)'"
  sleep 2.5  # two more ticks
  [ "$(lines)" = "$before" ] || fail "$run: lines arrived in the Java field while a native Wayland window had the focus"
  # Keys sent the old way reach no window now, and would use up messages
  # unseen: the display's raw events show them.
  [ -z "$(raw_since "$mark")" ] ||
    fail "$run: keys were typed while a native Wayland window had the focus: $(presses_since "$mark" | tr -s ' \n' ' ')"
  [ ! -s "$in_foot" ] || fail "$run: the native Wayland window got keys: $(od -An -c "$in_foot" | head -3)"
  kill "$foot_pid"
  wait "$foot_pid" 2>/dev/null || true
  activate "$java_win" || fail "$run: the Java window did not take the focus back from the native window"
  caption_is "$text_started" 5 || fail "$run: with the Java window focused again the caption is '$(caption)'"
}
java_lost_focus() {
  [ "$(run_as xdotool getactivewindow 2>/dev/null)" != "$java_win" ]
}

java_end() {
  local left
  kill -TERM "$java_pid"
  wait "$java_pid" 2>/dev/null || true
  left=$(grep '^left: ' "$work/$session/java.log" || echo "left: (the Java program did not say)")
  [ "$left" = "left: " ] || fail "$session: a message was cut short: $left"
}

begin=0
took() { echo "$1: $(($(date +%s) - begin)) s"; }

# --- The path with no portal --------------------------------------------------
if [ $mode = classic ]; then
  begin=$(date +%s)
  desktop_start classic
  program_start classic
  mark=$(raw_mark)
  press_f12
  caption_is "$text_started" 5 || fail "after F12 the caption is '$(caption)'"
  native_window_interlude
  wait_lines $((${#messages[@]} + 1)) 30 || fail "only $(lines) of ${#messages[@]} lines arrived"
  program_stop
  compare_with_table "$typed" || status=1
  [ "$(dialogs)" = 0 ] || fail "the desktop was asked for consent $(dialogs) times on a path with no portal"
  if captions_since 0 | grep -qxF -e "$text_waiting_for_consent" -e "$text_consent_refused"; then
    fail "a caption of consent where none is asked: $(captions_since 0 | tr '\n' '|')"
  fi
  echo "raw key presses while talking, by device:"
  presses_since "$mark"
  presses_since "$mark" | grep -qF "$xtest_device" || fail "no key came from the $xtest_device: not the classic path"
  java_end
  desktop_stop
  took classic
  [ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
  exit $status
fi

# --- Allowed ------------------------------------------------------------------
begin=$(date +%s)
desktop_start allowed
program_start allow
press_f12
wait_for 15 dialogs_at_least 1 || fail "no consent dialog came after F12; the captions: $(captions_since 0 | tr '\n' '|')"
caption_seen "$text_waiting_for_consent" 0 5 || fail "with the dialog up the caption is '$(caption)'"
sleep 0.5  # F12's release
mark=$(raw_mark)
kmark=$(key_mark)
sleep 3  # three ticks of the program
[ "$(caption)" = "$text_waiting_for_consent" ] || fail "while the dialog waited the caption became '$(caption)'"
shot dialog
shot waiting main
[ "$answer_after" -le 3 ] || sleep $((answer_after - 3))
[ "$(caption)" = "$text_waiting_for_consent" ] || fail "while the dialog waited the caption became '$(caption)'"
dialog_click
sleep 1.5
[ "$(caption)" = "$text_waiting_for_consent" ] || fail "with the dialog focused the caption is '$(caption)'"
[ "$(dialogs)" = 1 ] || fail "$(dialogs) dialogs for one run, want 1"
[ -z "$(raw_since "$mark")" ] || fail "keys reached the display while the dialog waited: $(presses_since "$mark")"
[ "$(lines)" = 0 ] || fail "lines arrived while the dialog waited: $(cat "$typed")"
[ "$(events_since "$kmark")" = 0 ] || fail "the Java field got key events while the dialog waited"
mark=$(raw_mark)
allow
activate "$java_win" || fail "the Java window did not take the focus back after the dialog"
caption_is "$text_started" 5 || fail "after Allow the caption is '$(caption)'"
wait_lines ${#messages[@]} 30 || fail "after Allow only $(lines) of ${#messages[@]} lines arrived"
program_stop
compare_with_table "$typed" || status=1
echo "raw key presses after Allow, by device:"
presses_since "$mark"
presses_since "$mark" | grep -qF "$xtest_device" && fail "keys came from the $xtest_device after Allow: not through the portal"
presses_since "$mark" | grep -q 'xwayland-keyboard' || fail "no key came from Xwayland's seat keyboard after Allow"
took allow

# A second run on the desktop that allowed it: not asked again.
begin=$(date +%s)
before=$(lines)
program_start again
press_f12
caption_is "$text_started" 5 || fail "again: after F12 the caption is '$(caption)'"
native_window_interlude
wait_lines $((before + 4)) 10 || fail "again: only $(($(lines) - before)) lines arrived"
program_stop
lines_from_start $((before + 1))
[ "$(dialogs)" = 1 ] || fail "again: the desktop that allowed typing was asked $(($(dialogs) - 1)) times more"
if captions_since 0 | grep -qxF -e "$text_waiting_for_consent" -e "$text_consent_refused"; then
  fail "again: a caption of consent on a desktop that allowed typing: $(captions_since 0 | tr '\n' '|')"
fi
java_end
desktop_stop
took again

# --- Refused, and asked again -------------------------------------------------
begin=$(date +%s)
desktop_start refused
program_start deny
press_f12
wait_for 15 dialogs_at_least 1 || fail "deny: no consent dialog came after F12"
caption_seen "$text_waiting_for_consent" 0 5 || fail "deny: with the dialog up the caption is '$(caption)'"
kmark=$(key_mark)
cmark=$(caption_mark)
mark=$(raw_mark)
dialog_click
deny
caption_seen "$text_consent_refused" "$cmark" 5 ||
  fail "after Deny the captions were: $(captions_since "$cmark" | tr '\n' '|')"
wait_for 5 dialogs_at_least 2 || fail "after Deny the desktop was not asked again at the next message"
sleep 1  # a tick with the new dialog up
[ "$(lines)" = 0 ] || fail "lines arrived after Deny: $(cat "$typed")"
[ "$(chars_since "$kmark")" = 0 ] || fail "the Java field got $(chars_since "$kmark") characters after Deny"
echo "raw key presses after Deny, by device:"
presses_since "$mark"
# Where the focus is when Xwayland lets out what it held is a race: what it
# typed the old way shows in the raw events, whether a window got it or not.
old_way=$(xtest_typing_since "$mark" | tr '\n' ' ')
[ -z "$old_way" ] || fail "after Deny keys went out the old way, through the $xtest_device: ${old_way:0:200}"
# Either says what to do: answer the dialog, or allow it now that it asks.
caption_consent() {
  [ "$(caption)" = "$text_waiting_for_consent" ] || [ "$(caption)" = "$text_consent_refused" ]
}
wait_for 5 caption_consent || fail "with the dialog asking again the caption is '$(caption)'"
shot asking-again
shot refused main
[ "$(dialogs)" = 2 ] || fail "$(dialogs) dialogs, want 2: one a refusal and one asking again"
dialog_click
allow
activate "$java_win" || fail "the Java window did not take the focus back after the dialog"
caption_is "$text_started" 5 || fail "after Allow at the second asking the caption is '$(caption)'"
wait_lines 3 15 || fail "after Allow at the second asking only $(lines) lines arrived"
program_stop
lines_from_start 1
java_end
desktop_stop
took deny

[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
