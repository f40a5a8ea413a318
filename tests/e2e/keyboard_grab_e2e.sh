#!/usr/bin/env bash
# End to end, another program holding the keyboard (a popup menu, a screen
# locker, a window switcher): XTest keys would go to it while the focus still
# names the terminal. A grab between two messages: nothing goes to it, no
# message is used up, the caption says why. A grab in the middle of a long
# message: the message stops with every key let go (what was already on its
# way may still reach the grab), and comes again whole once the grab is over.
#   keyboard_grab_e2e.sh PROGRAM KEYS_DOWN GRABBER
set -euo pipefail
program=$1
keys_down=$2
grabber=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xs_stop EXIT
xs_start
long="$(printf 'abcdefghij%.0s' $(seq 1 60))END"
xs_talking_copy "$program" m1 m2 "$long" m4 m5
status=0
out="$xs_dir/typed.txt"
waiting=$text_waiting_for_keyboard

# Holds the keyboard for SECONDS; sets keys to the key presses it got.
hold_keyboard() {  # SECONDS LOG
  local gpid
  "$grabber" "$1" >"$2" 2>&1 &
  gpid=$!
  xs_pids+=("$gpid")
  xs_wait_grep grabbed "$2" 5 || status=1
  xs_caption_is "$waiting" 3 || status=1
  wait "$gpid" || { echo "FAIL: the grabbing client failed: $(cat "$2")"; status=1; }
  keys=$(sed -n 's/^keys //p' "$2")
}
text() { sed -e 's/\x1b\[24~//g' "$out"; }

xs_sink_terminal "$out"
xs_start_copy
xs_focus "$xs_term"
xs_press_f12
xs_wait_lines "$out" 1 10

# Between two messages.
hold_keyboard 2.5 "$xs_dir/grab1.log"
[ "$keys" = 0 ] || { echo "FAIL: the grabbing window got $keys key presses between two messages"; status=1; }
xs_wait_lines "$out" 2 10
xs_caption_is "$text_started" 3 || status=1

# In the middle of the long message.
base=$(stat -c %s "$out")
for i in $(seq 1 100); do
  [ "$(stat -c %s "$out")" -ge $((base + 60)) ] && break
  sleep 0.02
done
hold_keyboard 2 "$xs_dir/grab2.log"
# 1.2 s of typing, 600 presses: at most the little already on its way when
# the grab began (50 ms of keys, some 25 presses), and what a wake-up of the
# program made late by a busy machine sends before it looks again; a message
# that went on typing into the grab would give it hundreds.
[ "$keys" -lt 120 ] || { echo "FAIL: the grabbing window got $keys key presses of the long message"; status=1; }
echo "the grab in the middle of the message got $keys key presses"
if ! down=$("$keys_down"); then
  echo "FAIL: keys left down while the keyboard was taken: $down"
  status=1
fi
xs_wait_lines "$out" 5 15
xs_caption_is "$text_started" 3 || status=1
xs_press_f12
sleep 1.5

mapfile -t got < <(text)
[ "${got[0]}" = m1 ] && [ "${got[1]}" = m2 ] || { echo "FAIL: the first lines are '${got[0]}' '${got[1]}'"; status=1; }
third=${got[2]:-}
torn=${third%"$long"}
if [ "$torn" = "$third" ] || [ "${long#"$torn"}" = "$long" ] || [ -z "$torn" ]; then
  echo "FAIL: the third line is not a torn start followed by the whole long message: '$third'"
  status=1
fi
[ "${got[3]:-}" = m4 ] && [ "${got[4]:-}" = m5 ] || { echo "FAIL: then '${got[3]:-}' '${got[4]:-}', not m4 m5"; status=1; }
echo "typed: ${#got[@]} lines; the long message was torn after ${#torn} characters and typed again whole"
xs_check_released "$keys_down" "$(xmodmap -pke)" "$xs_program_pid"

[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
