#!/usr/bin/env bash
# End to end on a Wayland desktop: sway on its headless back end, the program
# on Qt's Wayland platform, typing through sway's Xwayland into a Java AWT text
# field. F12 comes from the compositor's virtual keyboard (wtype) while the
# Java window has the focus. The messages must arrive exactly, in order; while
# a native Wayland window (foot, running `cat`) has the focus nothing may be
# typed anywhere, no message may be used up and the caption must say that
# talking waits for an X11 window; with the Java window focused again the next
# message follows. Afterwards no key may be down and the program must end
# cleanly on SIGTERM. Last, in a second sway without Xwayland, the program
# must say in one box why it cannot type there, and exit 1 once it is closed.
#   wayland_e2e.sh PROGRAM KEYS_DOWN
# sway refuses to run as root: as root, everything runs as the user nobody.
set -euo pipefail
program=$1
keys_down=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=message_table.sh
source "$here/message_table.sh"
# shellcheck source=store.sh
source "$here/store.sh"
# shellcheck source=desktop_user.sh
source "$here/desktop_user.sh"
# shellcheck source=needs.sh
source "$here/needs.sh"

need sway sway
need swaymsg sway
need Xwayland xwayland
need wtype wtype
need foot foot
need java default-jdk
need javac default-jdk
need xprop x11-utils
need xdotool xdotool
need python3 python3
need setpriv util-linux
qt_wayland=no
for dir in /usr/lib/*/qt6/plugins /usr/lib/qt6/plugins /usr/lib64/qt6/plugins; do
  # One plugin since Qt 6.10 (in Debian testing's libqt6waylandclient6, which
  # qt6-wayland depends on); before, the generic one of several.
  if [ -e "$dir/platforms/libqwayland-generic.so" ] || [ -e "$dir/platforms/libqwayland.so" ]; then
    qt_wayland=yes
  fi
done
[ $qt_wayland = yes ] || missing+=("Qt's Wayland platform plugin (Debian package qt6-wayland)")
needs_met

work=$(mktemp -d "${TMPDIR:-/tmp}/murmex-wl.XXXXXX")
pids=()
# Whether PID is a process of ours that has not ended yet.
still_running() {  # PID
  [ "$(awk '$1 == "PPid:" { print $2 }' "/proc/$1/status" 2>/dev/null)" = $$ ] &&
    [ "$(awk '$1 == "State:" { print $2 }' "/proc/$1/status" 2>/dev/null)" != Z ]
}
cleanup() {
  local i p running
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  # What has not ended 5 s after SIGTERM is killed: foot 1.28 (Debian testing)
  # now and then hangs on its way out once its compositor has gone, its
  # SIGTERM pending for good.
  for i in $(seq 1 50); do
    running=no
    for p in "${pids[@]}"; do still_running "$p" && running=yes; done
    [ $running = yes ] || break
    sleep 0.1
  done
  for p in "${pids[@]}"; do
    if still_running "$p"; then kill -KILL "$p" 2>/dev/null || true; fi
    wait "$p" 2>/dev/null || true
  done
  pids=()
  rm -rf "$work"
}
trap cleanup EXIT

desktop_user || exit 1
# The user's whole environment, and nothing of ours: no DISPLAY of a session
# this test runs in, for one. sway_start adds the compositor's sockets.
base_env=(HOME="$work/home" PATH="$PATH" LANG=C.UTF-8 LC_ALL=C.UTF-8
  XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config")
# But for the sanitizers' options, when the suite runs under them. On Debian
# 12's Wayland stack a program that ends leaves one block of 128 bytes that a
# system library without frame pointers allocated, whose stack names no
# library (its one frame points into no code), so no suppression can match
# it: the leak check is off for the programs of this test; the sanitizers'
# checks of every access and of undefined behaviour stay on.
add_sanitizer_env
user_env=("${base_env[@]}")
# run_as in the background, its output and errors to OUT and ERR; sets pid to
# the process itself (setpriv and env exec it) and adds it to those the test
# ends.
spawn() {  # OUT ERR COMMAND...
  local out=$1 err=$2
  shift 2
  if [ "$out" = "$err" ]; then
    "${as_user[@]}" env -i "${user_env[@]}" "$@" >"$out" 2>&1 &
  else
    "${as_user[@]}" env -i "${user_env[@]}" "$@" >"$out" 2>"$err" &
  fi
  pid=$!
  pids+=("$pid")
}

umask 022  # the quick-save file is kept only in a folder no one else can write
mkdir -p "$work/home" "$work/app" "$work/classes"
mkdir -m 700 "$work/runtime"
store_fast_talk "$work/config"
cp "$program" "$work/app/murmex-pro"
cp "$keys_down" "$work/app/keys-down"
printf '%s\r\n' "${messages[@]}" >"$work/app/quicksave.txt"
javac -encoding UTF-8 -d "$work/classes" "$here/java/TypeSink.java"
typed="$work/typed.txt"
in_foot="$work/foot.txt"
: >"$typed"
: >"$in_foot"
# Prints the compositor's sockets once its configuration has run.
cat >"$work/tell-env.sh" <<'EOF'
printf 'WAYLAND_DISPLAY=%s\nSWAYSOCK=%s\nDISPLAY=%s\n' "$WAYLAND_DISPLAY" "$SWAYSOCK" "${DISPLAY:-}" >"$1.part"
mv "$1.part" "$1"
EOF
[ -z "$owner" ] || chown -R "$owner" "$work"
# The user's programs start in a folder of the user's own: foot, for one,
# ends at once when it cannot enter its working folder (one under /root, say).
cd "$work"

status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# Starts sway headless with Xwayland on or off (force/disable) and a virtual
# keyboard that stays: a headless seat has no keyboard of its own, so without
# one it would gain and lose the keyboard with every wtype, and a client would
# lose the first keys after each gain. Xwayland starts with sway, not when the
# first X client connects (then that client's window could map before sway's
# X11 window manager is up, and never be shown), and sway_start waits for that
# window manager. Sets sway_pid and user_env's sockets; x_display is empty
# without Xwayland.
sway_start() {  # force|disable
  local conf="$work/sway-$1.conf" envfile="$work/sway-$1.env" i key value
  cat >"$conf" <<EOF
xwayland $1
output HEADLESS-1 resolution 1280x800 position 0 0
focus_follows_mouse no
exec sh $work/tell-env.sh $envfile
EOF
  spawn "$work/sway-$1.log" "$work/sway-$1.log" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$conf"
  sway_pid=$pid
  for i in $(seq 1 100); do
    [ -s "$envfile" ] && break
    kill -0 "$sway_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$envfile" ]; then
    echo "FAIL: sway did not start:"
    tail -20 "$work/sway-$1.log"
    exit 1
  fi
  x_display=""
  user_env=("${base_env[@]}")
  while IFS='=' read -r key value; do
    case $key in
      WAYLAND_DISPLAY | SWAYSOCK) user_env+=("$key=$value") ;;
      DISPLAY) x_display=$value ;;
    esac
  done <"$envfile"
  if [ -n "$x_display" ]; then
    for i in $(seq 1 100); do
      run_as DISPLAY="$x_display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
      sleep 0.1
    done
    run_as DISPLAY="$x_display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window ||
      { echo "FAIL: sway's X11 window manager did not come up on $x_display:"; tail -20 "$work/sway-$1.log"; exit 1; }
  fi
  spawn /dev/null /dev/null wtype -s 3600000
  keyboard_pid=$pid
  for i in $(seq 1 50); do
    run_as swaymsg -t get_seats -r | grep -q '"keyboard"' && break
    sleep 0.1
  done
}

sway_stop() {
  kill "$keyboard_pid" "$sway_pid" 2>/dev/null || true
  wait "$keyboard_pid" "$sway_pid" 2>/dev/null || true
}

# Every window of the compositor, one a line: its process id, 1 if it has the
# focus and 0 if not, and its title.
views() {
  run_as swaymsg -t get_tree -r | python3 -c '
import json, sys
def walk(node):
    # Windows; an Xwayland window whose client sway could not name has pid 0.
    if node.get("type") in ("con", "floating_con") and (node.get("pid") or node.get("window")):
        print(node.get("pid") or 0, 1 if node.get("focused") else 0, node.get("name") or "", sep="\t")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

# Waits until process PID has a window titled exactly TITLE (with FOCUSED 1:
# which has the focus); fails after TIMEOUT seconds or when PID has ended. A
# window of no known process counts when its title is TITLE.
wait_view() {  # PID TITLE TIMEOUT [FOCUSED]
  local i
  for i in $(seq 1 $(($3 * 10))); do
    views | awk -F'\t' -v p="$1" -v t="$2" -v f="${4:-}" \
      '($1 == p || $1 == 0) && $3 == t && (f == "" || $2 == f) { found = 1 } END { exit !found }' && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The titles of process PID's windows, for a failure message.
titles_of() {  # PID
  views | awk -F'\t' -v p="$1" '$1 == p { printf "\"%s\" ", $3 }'
}

focus() {  # CRITERIA
  run_as swaymsg "$1 focus" >/dev/null
}

# Holds F12 on the virtual keyboard longer than one poll of the program.
# Shift goes down and up first only so that wtype's keymap has a key that the
# XKB compatibility rules act on: sway of Debian testing passes a keymap on
# without the parts no key uses, and one of F12 alone then has no
# compatibility map at all, which Xwayland's xkbcomp cannot do without;
# Xwayland keeps its default keymap, where F12's keycode of wtype's map is
# Escape.
press_f12() {
  run_as wtype -P Shift_L -p Shift_L -P F12 -s 300 -p F12
}

wait_lines() {  # N TIMEOUT
  local i
  for i in $(seq 1 $(($2 * 10))); do
    [ "$(wc -l <"$typed")" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

wait_grep() {  # PATTERN FILE TIMEOUT
  local i
  for i in $(seq 1 $(($3 * 10))); do
    grep -q -- "$1" "$2" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to SECONDS for PID to end; sets code to its exit status, or to
# "timeout" after killing it.
wait_end() {  # PID SECONDS
  local i
  code=""
  for i in $(seq 1 $(($2 * 10))); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1"
    code=timeout
  fi
  wait "$1" && code=${code:-0} || code=${code:-$?}
}

# shellcheck source=texts.sh
source "$here/texts.sh"
main_title=$text_main_title
caption_started=$text_started
caption_waiting=$text_waiting_for_x11
caption_stopped=$text_stopped

# --- Typing through Xwayland --------------------------------------------------
sway_start force
[ -n "$x_display" ] || { echo "FAIL: sway started no Xwayland:"; tail -20 "$work/sway-force.log"; exit 1; }
# Xwayland 24.1.14 (Debian testing) loses the very first key that XTest sends
# it, press and all, and the release comes alone; the program's first letter
# would be that key. A Shift of ours goes first instead.
run_as DISPLAY="$x_display" xdotool key Shift_L

java_title="MurmexJavaSink$$"
spawn "$work/java.log" "$work/java.log" \
  DISPLAY="$x_display" java -XX:-UsePerfData -cp "$work/classes" TypeSink "$typed" "$java_title"
java_pid=$pid

spawn "$work/foot.log" "$work/foot.log" \
  foot -T MurmexFootSink -- sh -c "stty -echo -icanon; exec cat >> '$in_foot'"
foot_pid=$pid

spawn "$work/program.log" "$work/program.log" \
  DISPLAY="$x_display" QT_QPA_PLATFORM=wayland "$work/app/murmex-pro"

if ! wait_view "$pid" "$main_title" 60; then
  echo "FAIL: the main window did not appear on Wayland; its windows: $(titles_of "$pid")"
  cat "$work/program.log"
  exit 1
fi
# The splash, titled as the boxes are, closes itself after 2 s.
for i in $(seq 1 50); do
  [ "$(views | awk -F'\t' -v p="$pid" '$1 == p' | wc -l)" = 1 ] && break
  sleep 0.1
done
focus "[pid=$pid tiling]"
wait_view "$pid" "$main_title" 5 1 || fail "the main window did not take the focus"
run_as wtype -M ctrl o -m ctrl

wait_view "$foot_pid" MurmexFootSink 20 || { echo "FAIL: foot did not start:"; cat "$work/foot.log"; exit 1; }
# A Java runtime takes long to start on a loaded machine (CI runs this beside
# the sanitizer builds): the X11 Java test gives it a minute as well. Now and
# then, on a loaded machine, sway's window manager misses the Java window's
# first map although it is up: the window stands in Xwayland at its own size,
# unmanaged, and sway never shows it. Mapped again, it is managed.
java_shown() {  # SECONDS
  wait_view "$java_pid" "$java_title" "$1"
}
if ! java_shown 30; then
  win=$(run_as DISPLAY="$x_display" xdotool search --name "^$java_title\$" 2>/dev/null | head -n1 || true)
  if [ -n "$win" ]; then
    echo "the Java window $win stands in Xwayland unmanaged by sway: mapping it again"
    run_as DISPLAY="$x_display" xdotool windowunmap --sync "$win" windowmap --sync "$win" || true
  fi
fi
if ! java_shown 60; then
  echo "FAIL: the Java window did not appear under Xwayland:"
  cat "$work/java.log"
  echo "the compositor's windows (pid, focused, title):"
  views
  echo "the windows of Xwayland ($x_display):"
  run_as DISPLAY="$x_display" xwininfo -root -tree 2>&1 | grep -v '(has no name)' | head -30
  tail -20 "$work/sway-force.log"
  exit 1
fi
focus "[title=\"^$java_title\$\"]"
wait_grep ready "$work/java.log" 20 || { echo "FAIL: the Java text field did not get the focus"; cat "$work/java.log"; exit 1; }

press_f12
wait_view "$pid" "$caption_started" 10 || fail "after F12 the captions are $(titles_of "$pid")"
# A message has just gone out, the next is a second away: the native window
# takes the focus in between.
wait_lines 2 15 || { echo "FAIL: nothing arrived in the Java field: $(cat "$typed")"; exit 1; }
before=$(wc -l <"$typed")
wait_lines $((before + 1)) 5 || fail "talking stopped after $before lines"
focus "[pid=$foot_pid]"
before=$(wc -l <"$typed")
wait_view "$pid" "$caption_waiting" 5 ||
  fail "with foot in front the captions are $(titles_of "$pid")"
sleep 2.5  # two more ticks
[ "$(wc -l <"$typed")" = "$before" ] || fail "lines arrived in the Java field while foot had the focus"
[ ! -s "$in_foot" ] || fail "foot got keys: $(od -An -c "$in_foot" | head -3)"

focus "[title=\"^$java_title\$\"]"
wait_view "$pid" "$caption_started" 5 || fail "with the Java window focused again the captions are $(titles_of "$pid")"
# Past the end of the table, to see it start over.
want=$((before + 3 > ${#messages[@]} + 1 ? before + 3 : ${#messages[@]} + 1))
wait_lines "$want" 20 ||
  fail "talking did not go on: $(wc -l <"$typed") lines"
press_f12
wait_view "$pid" "$caption_stopped" 10 || fail "after F12 again the captions are $(titles_of "$pid")"
sleep 1.5  # a message under way when talking stopped finishes

compare_with_table "$typed" || status=1
down=$(run_as DISPLAY="$x_display" "$work/app/keys-down") || fail "keys left down after stopping: $down"
kill -TERM "$pid"
wait_end "$pid" 10
[ "$code" = 0 ] || { fail "on SIGTERM the program ended with $code, want 0:"; cat "$work/program.log"; }
down=$(run_as DISPLAY="$x_display" "$work/app/keys-down") || fail "keys left down after the program ended: $down"
kill -TERM "$java_pid"
wait "$java_pid" 2>/dev/null || true
left=$(grep '^left: ' "$work/java.log" || echo "left: (the Java program did not say)")
[ "$left" = "left: " ] || fail "a message was cut short: $left"
sway_stop

# --- No X display at all ------------------------------------------------------
sway_start disable
[ -z "$x_display" ] || fail "sway started Xwayland although told not to"
# As a user starts it: Qt chooses the platform itself.
spawn /dev/null "$work/no-x.err" XDG_SESSION_TYPE=wayland "$work/app/murmex-pro"
if wait_view "$pid" "Murmex Pro" 30; then
  focus "[pid=$pid]"
  wait_view "$pid" "Murmex Pro" 5 1 && run_as wtype -k Return
else
  fail "no box appeared; the program's windows: $(titles_of "$pid")"
fi
wait_end "$pid" 10
[ "$code" = 1 ] || fail "without an X display the program ended with $code, want 1"
err=$(cat "$work/no-x.err")
if [ "$(printf '%s\n' "$err" | wc -l)" != 1 ] || [[ "$err" != "Murmex Pro: "* ]] ||
  [[ "$err" != *Xwayland* ]] || [[ "$err" != *"X11 session"* ]]; then
  fail "without an X display it said: $err"
fi
sway_stop

[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
