#!/usr/bin/env bash
# End to end, keeping to the game window without a window manager, where the
# top-level window is the client's own and the X server hands a closed
# client's window ids to the next client. The game's terminal closes: talking
# waits and says so; a terminal of another program that gets the very same
# id gets nothing; the game's terminal opened again gets the next message,
# none lost. Then, without the Tools item, the focus left on the root window
# by a closing terminal uses up nothing and the caption says so.
#   game_window_closes_e2e.sh PROGRAM KEYS_DOWN
set -euo pipefail
program=$1
keys_down=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xs_stop EXIT
XS_NO_WM=1 xs_start
xs_talking_copy "$program" m1 m2 m3 m4 m5 m6 m7 m8
printf '[KeepToWindow]\nKeepToWindow=1\n' >"$xs_store/KeepToWindow.conf"
status=0

# A terminal of class CLASS whose typed input goes to FILE; sets term_pid.
# No other client may connect while it does, or that one takes the ids it
# would have been given: it is found only a moment later.
open_terminal() {  # CLASS FILE
  : >"$2"
  LC_ALL=C.UTF-8 xterm -class "$1" -geometry 80x20+10+10 \
    -e sh -c "stty -echo -icanon; exec cat >> '$2'" >/dev/null 2>&1 &
  term_pid=$!
  xs_pids+=("$term_pid")
  sleep 1.5
}
close_terminal() {  # PID
  kill "$1"
  wait "$1" 2>/dev/null || true
}
lines() { sed -e 's/\x1b\[24~//g' "$@" | grep -c . || true; }

# The game's terminal is the server's first client: the ids it frees are the
# first the next client gets.
game1="$xs_dir/game1.txt"
open_terminal MurmexGame "$game1"
game1_pid=$term_pid
game1_win=$(xs_window_of_class MurmexGame)

xs_start_copy

xs_focus "$game1_win"
xs_press_f12
xs_wait_lines "$game1" 2 10

close_terminal "$game1_pid"
xs_caption_is "$text_waiting_for_game_window" || status=1
intruder="$xs_dir/intruder.txt"
open_terminal XTerm "$intruder"
intruder_pid=$term_pid
intruder_win=$(xs_window_of_class XTerm)
if [ "$intruder_win" != "$game1_win" ]; then
  echo "FAIL: the server gave the new terminal $intruder_win, not the closed one's id $game1_win"
  status=1
fi
xs_focus "$intruder_win"
sleep 3.5
[ "$(lines "$intruder")" = 0 ] || { echo "FAIL: the terminal that took the game's id got: $(cat "$intruder")"; status=1; }
xs_caption_is "$text_waiting_for_game_window" || status=1

# The game again, with an id of its own (the other terminal holds the old one).
game2="$xs_dir/game2.txt"
open_terminal MurmexGame "$game2"
game2_pid=$term_pid
game2_win=$(xs_window_of_class MurmexGame 30 "$intruder_win")
xs_focus "$game2_win"
xs_wait_lines "$game2" 2 10
xs_caption_is "$text_started" || status=1
[ "$(lines "$intruder")" = 0 ] || { echo "FAIL: the other terminal got: $(cat "$intruder")"; status=1; }

# Without the item: a terminal closes and leaves the focus on the root.
xs_press_f12
sleep 1.5
run1_game2=$(lines "$game2")
xs_focus "$xs_main"
xdotool key alt+t
sleep 0.3
xdotool key Down Return
xs_wait_grep '^KeepToWindow=0$' "$xs_store/KeepToWindow.conf" 5 >/dev/null || { echo "FAIL: the item did not store its clear"; status=1; }
xs_focus "$game2_win"
xs_press_f12
n=$(lines "$game2")
xs_wait_lines "$game2" $((n + 1)) 10
close_terminal "$intruder_pid"
close_terminal "$game2_pid"
xs_caption_is "$text_waiting_for_focus" || status=1
sleep 2
game3="$xs_dir/game3.txt"
open_terminal MurmexGame "$game3"
xs_focus "$(xs_window_of_class MurmexGame)"
xs_caption_is "$text_started" || status=1
xs_wait_lines "$game3" 1 10
xs_press_f12
sleep 1.5

# Each run of talking from m1 on, with no message skipped or lost.
in_order() {  # WHAT LINE...
  local what=$1 i
  shift
  for ((i = 1; i <= $#; i++)); do
    [ "${!i}" = "m$(((i - 1) % 8 + 1))" ] || { echo "FAIL: $what, line $i is '${!i}': a message was skipped or lost"; status=1; }
  done
}
mapfile -t run1 < <(sed -e 's/\x1b\[24~//g' "$game1" "$game2" | grep . | head -n $(($(lines "$game1") + run1_game2)))
mapfile -t run2 < <({ sed -e 's/\x1b\[24~//g' "$game2" | grep . | tail -n +$((run1_game2 + 1)); sed -e 's/\x1b\[24~//g' "$game3" | grep .; })
in_order "keeping to the game" "${run1[@]}"
in_order "without the item" "${run2[@]}"
echo "game terminals: $(lines "$game1"), $(lines "$game2"), $(lines "$game3") lines; the one that took the id: $(lines "$intruder")"
xs_check_released "$keys_down" "$(xmodmap -pke)" "$xs_program_pid"

[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
