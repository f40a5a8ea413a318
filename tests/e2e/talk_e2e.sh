#!/usr/bin/env bash
# End to end: the talk demo on a virtual display types a table of messages into
# xterm running `cat`, started and stopped by F12 held in the terminal. The
# bytes that arrive must equal the messages exactly, and afterwards no key may
# be down and the keyboard mapping must be as it was.
#   talk_e2e.sh DEMO KEYS_DOWN
set -euo pipefail
demo=$1
keys_down=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xs_stop EXIT
xs_start

# shellcheck source=message_table.sh
source "$here/message_table.sh"

work=$xs_dir
printf '%s\n' "${messages[@]}" >"$work/messages.txt"
mapping_before=$(xmodmap -pke)

"$demo" --rate 1 --way 0 --delay 0 --messages-file "$work/messages.txt" >"$work/demo.log" 2>&1 &
demo_pid=$!
xs_pids+=("$demo_pid")
xs_wait_grep ready "$work/demo.log" 30
out="$work/typed.txt"
xs_sink_terminal "$out"

xs_press_f12
xs_wait_grep started "$work/demo.log" 10
xs_wait_lines "$out" ${#messages[@]} 60
xs_press_f12
xs_wait_grep stopped "$work/demo.log" 10
sleep 1.5  # a message under way when talking stopped finishes

# The F12 presses reach the terminal too (the program never grabs the key):
# take their escape sequences out before comparing.
esc=$(printf '\033')
sed -e "s/${esc}\[24~//g" "$out" >"$work/clean.txt"

status=0
compare_with_table "$work/clean.txt" || status=1
# Nothing may follow the last Enter: a stop never cuts a message short.
if [ -n "$(tail -c1 "$work/clean.txt")" ] && [ "$(tail -c1 "$work/clean.txt" | od -An -tx1)" != " 0a" ]; then
  echo "FAIL: a message was cut short"
  status=1
fi

xs_check_released "$keys_down" "$mapping_before" "$demo_pid"

[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
