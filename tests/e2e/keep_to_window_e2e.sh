#!/usr/bin/env bash
# End to end, keeping to the game window: talking starts in one terminal; while
# a second terminal has the focus nothing arrives there and no message is used
# up; with the focus back the next message arrives in the first. With the Tools
# item off, the second terminal gets the messages, as any focused window does.
#   keep_to_window_e2e.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xs_stop EXIT
xs_start
xs_talking_copy "$program" m1 m2 m3 m4 m5 m6 m7 m8
store=$xs_store
status=0

# The second terminal, beside the first.
other="$xs_dir/other.txt"
: >"$other"
LC_ALL=C.UTF-8 xterm -class MurmexOther -geometry 80x20+600+10 \
  -e sh -c "stty -echo -icanon; exec cat >> '$other'" >/dev/null 2>&1 &
xs_pids+=("$!")
other_term=$(xs_window_of_class MurmexOther)
out="$xs_dir/typed.txt"
xs_sink_terminal "$out"

xs_start_copy
pid=$xs_program_pid
main=$xs_main
# Tools opens on Settings; the item below it is Keep to the Game Window.
xdotool key alt+t
sleep 0.3
xdotool key Down Return
# Stored as the item is checked; a machine busy with other suites may take a
# moment to get there.
xs_wait_grep '^KeepToWindow=1$' "$store/KeepToWindow.conf" 5 >/dev/null ||
  { echo "FAIL: the item did not store its check"; status=1; }

lines() { sed -e 's/\x1b\[24~//g' "$1" | grep -c . || true; }

xs_focus "$xs_term"
xs_press_f12
xs_wait_lines "$out" 2 10
xs_focus "$other_term"
before=$(lines "$out")
sleep 3.5
[ "$(lines "$other")" = 0 ] || { echo "FAIL: the other terminal got: $(cat "$other")"; status=1; }
after=$(lines "$out")
xs_focus "$xs_term"
xs_wait_lines "$out" $((after + 2)) 10
mapfile -t got < <(sed -e 's/\x1b\[24~//g' "$out" | grep .)
for ((i = 0; i < ${#got[@]}; i++)); do
  [ "${got[$i]}" = "m$((i % 8 + 1))" ] || { echo "FAIL: line $((i + 1)) is '${got[$i]}': a message was skipped or lost"; status=1; }
done
echo "kept: ${#got[@]} lines in the first terminal, $((after - before)) while the other had the focus"

# The item off: the focused window gets the messages, whichever it is.
xs_press_f12
sleep 1.5
xs_focus "$main"
xdotool key alt+t
sleep 0.3
xdotool key Down Return
xs_wait_grep '^KeepToWindow=0$' "$store/KeepToWindow.conf" 5 >/dev/null || { echo "FAIL: the item did not store its clear"; status=1; }
xs_focus "$xs_term"
xs_press_f12
xs_wait_lines "$out" $((${#got[@]} + 1)) 10
xs_focus "$other_term"
xs_wait_lines "$other" 1 10 || status=1
echo "off: the other terminal got $(lines "$other") lines"
xs_press_f12
kill -TERM "$pid"
wait "$pid" || { echo "FAIL: the program did not end cleanly"; status=1; }

[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
