#!/usr/bin/env bash
# End to end, the real program where the world is hostile: no display, a second
# copy, an ending signal in the middle of a long message, F12 while a very long
# message is typed, the main window destroyed from outside, a save under a
# file-size limit, and the X server killed while a message is typed. Each case
# runs its own copy of the program, from a folder of its own, in one X session
# with a window manager and xterm running `cat`.
#   faults_e2e.sh PROGRAM KEYS_DOWN
set -euo pipefail
program=$1
keys_down=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xs_stop EXIT
xs_start
export XDG_CONFIG_HOME="$xs_dir/config"
rate_store="$XDG_CONFIG_HOME/Murmex Pro/TxtTime.conf"
store_setting "$XDG_CONFIG_HOME" Delay 0
out="$xs_dir/typed.txt"
xs_sink_terminal "$out"
mapping_before=$(xmodmap -pke)
failures=0
fail() {
  echo "FAIL: $case_name: $*"
  failures=$((failures + 1))
}

# Starts a copy of the program from a fresh folder holding QUICKSAVE_BYTES as
# its quick-save file, at rate 1; waits for its main window, past the splash,
# and loads the file. Sets pid, main and app.
start_program() {  # QUICKSAVE_BYTES
  app="$xs_dir/app-$RANDOM"
  mkdir -p "$app"
  cp "$program" "$app/"
  printf '%s' "$1" >"$app/quicksave.txt"
  store_setting "$XDG_CONFIG_HOME" TxtTime 1
  # A background job of a script starts with SIGINT ignored; a terminal's does not.
  env --default-signal=INT "$app/$(basename "$program")" >"$app/program.log" 2>&1 &
  pid=$!
  xs_pids+=("$pid")
  xs_open_main "$pid" "$app/program.log" || { fail "no main window"; return 1; }
  main=$xs_main
  xdotool key ctrl+o
  sleep 0.3
}

# Waits up to SECONDS for the program to end; sets code to its exit status.
wait_end() {  # SECONDS
  local i
  for i in $(seq 1 $(($1 * 10))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    code=timeout
    kill -KILL "$pid"
  fi
  code=0
  wait "$pid" || code=$?
}

# Nothing held, nothing bound, and the rate written on the way out.
expect_clean_end() {
  local down
  down=$("$keys_down") || fail "keys left down: $(echo $down)"
  [ "$(xmodmap -pke)" = "$mapping_before" ] || fail "spare keys left bound: $(diff <(echo "$mapping_before") <(xmodmap -pke) | grep -c '^>') keycodes"
  grep -qx 'TxtTime=1' "$rate_store" 2>/dev/null || fail "the rate was not written on the way out"
}

# Starts talking into the terminal and waits until typing is under way.
talk_into_terminal() {
  : >"$out"
  xs_focus "$xs_term"
  xs_press_f12
  xs_wait_grep . "$out" 10 >/dev/null || fail "nothing was typed"
}

# A long message with Shift held and characters the layout lacks (spare keys
# bound for the moment), so that a signal lands in the middle of it.
long_line="+($(printf 'abcdefghij%.0s' $(seq 1 30))) éßü€ $(printf 'mixed Text é %.0s' $(seq 1 20))"

case_name="no display"
for display in "" ":97"; do
  err=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" 2>&1 >/dev/null) && code=0 || code=$?
  [ "$code" = 1 ] || fail "DISPLAY='$display': exit $code, want 1"
  [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] && [[ "$err" == "Murmex Pro: "* ]] ||
    fail "DISPLAY='$display': want one line, got: $err"
done

case_name="second copy"
start_program $'hello\r\n'
first=$pid
second_log="$xs_dir/second.log"
"$app/$(basename "$program")" >"$second_log" 2>&1 &
second=$!
xs_pids+=("$second")
if box=$(xs_window_named "^Murmex Pro\$" 15 "$second"); then
  xs_focus "$box" && xdotool key Return
fi
pid=$second
wait_end 10
[ "$code" = 1 ] || fail "the second copy ended with $code, want 1"
grep -qx "Murmex Pro: Murmex Pro is already running." "$second_log" || fail "the second copy said: $(cat "$second_log")"
kill -0 "$first" 2>/dev/null || fail "the first copy ended too"
pid=$first
kill -TERM "$pid"
wait_end 5

for signal in TERM INT HUP; do
  case_name="SIG$signal in a message"
  start_program "$long_line"$'\r\n'
  talk_into_terminal
  rm -f "$rate_store"
  kill "-$signal" "$pid"
  wait_end 5
  [ "$code" = 0 ] || fail "exit status $code, want 0"
  expect_clean_end
done

case_name="SIGTERM while the splash shows"
store_setting "$XDG_CONFIG_HOME" TxtTime 1
env --default-signal=INT "$app/$(basename "$program")" >"$app/program.log" 2>&1 &
pid=$!
xs_pids+=("$pid")
xs_window_named "^$xs_main_title\$" 30 "$pid" >/dev/null || fail "no main window"
sleep 0.5  # the splash closes itself after 2 s
rm -f "$rate_store"
kill -TERM "$pid"
wait_end 3
[ "$code" = 0 ] || fail "exit status $code, want 0 within 3 s"
expect_clean_end

case_name="F12 during a very long message"
very_long=30000
start_program "$(printf 'abcdefghij%.0s' $(seq 1 $((very_long / 10))))"$'\r\n'
talk_into_terminal
sleep 0.5
xs_press_f12
caption=""
for i in $(seq 1 10); do
  caption=$(xdotool getwindowname "$main")
  [ "$caption" = "$xs_caption_stopped" ] && break
  sleep 0.1
done
[ "$caption" = "$xs_caption_stopped" ] || fail "1 s after F12 the caption is '$caption'"
sleep 1
typed=$(tr -d '\n' <"$out" | sed -e 's/\x1b\[24~//g' | wc -c)
[ "$typed" -lt "$very_long" ] || fail "the stop did not cut a message of $very_long characters"
"$keys_down" >/dev/null || fail "keys left down after the stop"
kill -TERM "$pid"
wait_end 5
expect_clean_end

case_name="main window destroyed from outside"
start_program $'hello\r\n'
rm -f "$rate_store"
xdotool windowclose "$main" 2>/dev/null || true
wait_end 5
[ "$code" = 0 ] || fail "exit status $code, want 0 (the program went on without its window)"
expect_clean_end

case_name="save under a file-size limit"
app="$xs_dir/app-limit"
mkdir -p "$app"
cp "$program" "$app/"
line=$(printf 'x%.0s' $(seq 1 1000))
for i in $(seq 1 120); do printf '%s\r\n' "$line"; done >"$app/quicksave.txt"
cp "$app/quicksave.txt" "$xs_dir/quicksave.before"
(ulimit -f 60 && exec "$app/$(basename "$program")") >"$app/program.log" 2>&1 &
pid=$!
xs_pids+=("$pid")
xs_open_main "$pid" "$app/program.log" || fail "no main window"
main=$xs_main
xdotool key ctrl+o
sleep 0.5
xdotool key ctrl+o  # 240 lines now: more than the limit lets the file hold
sleep 0.5
xdotool key ctrl+s
if box=$(xs_window_named "^Murmex Pro\$" 10 "$pid"); then
  [ -n "$(xwininfo -id "$box" -all 2>/dev/null)" ] && xs_focus "$box" && xdotool key Return
else
  fail "no box said the save failed"
fi
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "the program ended"
cmp -s "$app/quicksave.txt" "$xs_dir/quicksave.before" || fail "the old file was changed"
kill -TERM "$pid" 2>/dev/null || true
wait_end 5

# Last, as it ends the session: the X server dies in the middle of a message.
case_name="X server killed in a message"
start_program "$long_line"$'\r\n'
talk_into_terminal
kill -KILL "${xs_pids[0]}"  # xs_start starts the server first
wait "${xs_pids[0]}" 2>/dev/null || true
wait_end 5
[ "$code" = 1 ] || fail "exit status $code, want 1"

if [ $failures -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed ($failures faults)"; fi
[ $failures -eq 0 ]
