# shellcheck shell=bash
# Shell functions for a private X session: a virtual display, a window
# manager and a terminal whose typed input lands in a file. Sourced by the
# end-to-end tests and by the demo launcher.

# The program keeps its quick-save file beside itself only in a folder that
# no one else can write in: the folders made here must not be group-writable.
umask 022
xs_dir=""
xs_pids=()
# The command that a script sourcing this was ended on by set -e, for xs_stop
# to name.
xs_failed=""
trap 'xs_failed="line $LINENO: $BASH_COMMAND"' ERR
xs_outer_env=()
# shellcheck source=store.sh
source "$(dirname "${BASH_SOURCE[0]}")/store.sh"
# The main window's title, by which the scripts find it, and its captions.
# shellcheck source=texts.sh
source "$(dirname "${BASH_SOURCE[0]}")/texts.sh"
xs_main_title=$text_main_title
# shellcheck disable=SC2034  # for the scripts that source this
xs_caption_stopped=$text_stopped

# Starts Xvfb on a free display, with openbox unless XS_NO_WM is set.
xs_start() {
  # What the caller had, for xs_stop to put back: what runs after the session
  # must not look for a display or a runtime folder that is gone.
  xs_outer_env=()
  local name
  for name in DISPLAY XDG_RUNTIME_DIR; do
    if [ -n "${!name+set}" ]; then xs_outer_env+=("$name=${!name}"); fi
  done
  xs_dir=$(mktemp -d "${TMPDIR:-/tmp}/murmex-x.XXXXXX")
  # -noreset: the server keeps a changed keyboard mapping after the last client leaves.
  Xvfb -displayfd 7 -noreset -nolisten tcp -screen 0 1280x800x24 7>"$xs_dir/display" 2>"$xs_dir/xvfb.log" &
  xs_pids+=("$!")
  local i
  for i in $(seq 1 100); do
    [ -s "$xs_dir/display" ] && break
    sleep 0.1
  done
  [ -s "$xs_dir/display" ] || { echo "Xvfb did not start:"; cat "$xs_dir/xvfb.log"; return 1; }
  DISPLAY=":$(head -n1 "$xs_dir/display")"
  export DISPLAY
  # A runtime folder of the session's own: the program's one-copy lock lives
  # there, so sessions side by side do not see each other's program.
  export XDG_RUNTIME_DIR="$xs_dir/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  [ -n "${XS_NO_WM:-}" ] || xs_start_wm
}

# Starts openbox on the session's display and waits until it manages windows.
xs_start_wm() {
  local i
  openbox --sm-disable >"$xs_dir/openbox.log" 2>&1 &
  xs_pids+=("$!")
  for i in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    sleep 0.1
  done
}

# Starts xterm running `cat` into the given file, each key as it comes (no
# line editing, which would also hold back a line longer than 4 KiB), and gives
# it the focus. cat appends, so a test may empty the file between cases. Sets
# xs_term to its window id.
xs_sink_terminal() {
  local out=$1
  : >"$out"
  LC_ALL=C.UTF-8 xterm -class MurmexSink -geometry 80x20+10+10 \
    -e sh -c "stty -echo -icanon; exec cat >> '$out'" >"$xs_dir/xterm.log" 2>&1 &
  xs_pids+=("$!")
  xs_term=$(xs_window_of_class MurmexSink)
  xs_focus "$xs_term"
}

xs_focus() {
  local win=$1 i
  for i in $(seq 1 50); do
    # A window not mapped yet refuses both, and set -e would end the script
    # here: the next round tries again.
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win" >/dev/null 2>&1 || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && return 0
    sleep 0.1
  done
  echo "could not give window $win the focus"
  return 1
}

# Holds F12 longer than one poll of the program, as a person pressing it does.
# The key goes by its keycode: asked for the keysym, xdotool picks a level of
# the key and the modifiers it thinks reach it, and with the function keys of
# newer xkeyboard-config (2.48 in Debian testing) it holds Alt down with F12.
xs_press_f12() {
  local key
  key=$(xmodmap -pke | awk '$4 == "F12" && !k { k = $2 } END { print k }')
  xdotool keydown "${key:-F12}"
  sleep 0.3
  xdotool keyup "${key:-F12}"
}

# Prints the first visible window whose title matches PATTERN, within TIMEOUT
# seconds (30 if not given); fails when there is none by then, or as soon as
# the process PID, if given, has ended.
xs_window_named() {  # PATTERN [TIMEOUT] [PID]
  local i w
  for i in $(seq 1 $((${2:-30} * 10))); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$w" ] && { echo "$w"; return 0; }
    [ -z "${3:-}" ] || kill -0 "$3" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Prints the first window of the WM_CLASS class CLASS other than EXCEPT (a
# window id), within TIMEOUT seconds (30 if not given); fails when there is
# none by then.
xs_window_of_class() {  # CLASS [TIMEOUT] [EXCEPT]
  local i w
  for i in $(seq 1 $((${2:-30} * 10))); do
    w=$(xdotool search --class "$1" 2>/dev/null | grep -vx "${3:-none}" | head -n1) && [ -n "$w" ] && {
      echo "$w"
      return 0
    }
    sleep 0.1
  done
  echo "no window of class $1 after ${2:-30} s" >&2
  return 1
}

# Waits for the main window of the program PID, past its splash (which closes
# itself after 2 s), and gives it the focus; fails with what the program
# printed to LOG when no main window comes. Sets xs_main to its window id.
xs_open_main() {  # PID LOG
  xs_main=$(xs_window_named "^$xs_main_title\$" 30 "$1") || { echo "no main window; the program said:"; cat "$2"; return 1; }
  sleep 2.5
  xs_focus "$xs_main"
}

# Puts a copy of PROGRAM in a folder of the session's own, with the MESSAGEs
# as its quick-save file, and a settings store of the session's own at rate 1
# with no random delay. Sets xs_store (the store's folder) and xs_app (the copy).
xs_talking_copy() {  # PROGRAM MESSAGE...
  export XDG_CONFIG_HOME="$xs_dir/config"
  # shellcheck disable=SC2034  # for the caller
  xs_store="$XDG_CONFIG_HOME/Murmex Pro"
  mkdir -p "$xs_dir/app"
  store_fast_talk "$XDG_CONFIG_HOME"
  cp "$1" "$xs_dir/app/"
  xs_app="$xs_dir/app/$(basename "$1")"
  shift
  printf '%s\r\n' "$@" >"$xs_dir/app/quicksave.txt"
}

# Starts the copy, waits for its main window and loads its quick-save file.
# Sets xs_program_pid; the program's output goes to $xs_dir/program.log.
xs_start_copy() {
  "$xs_app" >"$xs_dir/program.log" 2>&1 &
  xs_program_pid=$!
  xs_pids+=("$xs_program_pid")
  xs_open_main "$xs_program_pid" "$xs_dir/program.log"
  xdotool key ctrl+o
  sleep 0.3
}

# Waits until the main window's caption is TEXT, for SECONDS (5 if not
# given); fails, saying what it is instead, when it does not come.
xs_caption_is() {  # TEXT [SECONDS]
  local i
  for i in $(seq 1 $((${2:-5} * 10))); do
    [ "$(xdotool getwindowname "$xs_main" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  echo "FAIL: the caption is '$(xdotool getwindowname "$xs_main")', not '$1'"
  return 1
}

# Waits until a file has at least N lines; fails after a timeout in seconds.
xs_wait_lines() {
  local file=$1 n=$2 timeout=${3:-30} i
  for i in $(seq 1 $((timeout * 10))); do
    [ "$(wc -l <"$file")" -ge "$n" ] && return 0
    sleep 0.1
  done
  echo "timed out waiting for $n lines in $file (have $(wc -l <"$file"))"
  return 1
}

xs_wait_grep() {
  local pattern=$1 file=$2 timeout=${3:-30} i
  for i in $(seq 1 $((timeout * 10))); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "timed out waiting for '$pattern' in $file"
  return 1
}

# Waits up to SECONDS for COMMAND to succeed: for what the program does at
# once, which a machine busy with other suites may take a moment to show.
xs_wait_until() {  # SECONDS COMMAND...
  local timeout=$1 i
  shift
  for i in $(seq 1 $((timeout * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

xs_stop() {
  # From a script's EXIT trap: its status (or STATUS, from a trap that ran
  # something first). A script stopped by `set -e` says so here, where it
  # would otherwise end without a word.
  local status=${1:-$?} pid
  [ "$status" = 0 ] || echo "xsession: the script is ending with status $status${xs_failed:+, after $xs_failed}" >&2
  for ((i = ${#xs_pids[@]} - 1; i >= 0; i--)); do
    kill "${xs_pids[$i]}" 2>/dev/null || true
  done
  for pid in "${xs_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  xs_pids=()
  [ -n "$xs_dir" ] || return 0
  rm -rf "$xs_dir"
  xs_dir=""
  unset DISPLAY XDG_RUNTIME_DIR
  local kept
  for kept in "${xs_outer_env[@]}"; do export "${kept?}"; done
  xs_outer_env=()
}

# After talking has stopped: no key may be left down and the keyboard mapping
# must equal the one saved before; then the program must end cleanly on
# SIGTERM and leave no key down either. Sets status=1 on any fault.
#   xs_check_released KEYS_DOWN MAPPING_BEFORE PID
# shellcheck disable=SC2034  # status is the caller's
xs_check_released() {
  local keys_down=$1 mapping_before=$2 pid=$3 down
  if ! down=$("$keys_down"); then
    echo "FAIL: keys left down after stopping: $down"
    status=1
  fi
  if [ "$(xmodmap -pke)" != "$mapping_before" ]; then
    echo "FAIL: the keyboard mapping was not restored"
    diff <(echo "$mapping_before") <(xmodmap -pke) | head -20
    status=1
  fi
  kill -TERM "$pid"
  wait "$pid" || { echo "FAIL: the program did not end cleanly"; status=1; }
  if ! down=$("$keys_down"); then
    echo "FAIL: keys left down after the program ended: $down"
    status=1
  fi
}
