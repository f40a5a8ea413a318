#!/usr/bin/env bash
# End to end, as a new user would use the program: start it, wait for the
# splash to close, add three messages through the Add Message dialog with the
# keyboard (one with Glow1 and Wave), quick-save, clear, load, talk with F12
# from xterm, and find the three messages there in order with their prefixes;
# the quick-save file on disk has the exact bytes.
#   new_user_e2e.sh PROGRAM CLOSE_WINDOW
set -euo pipefail
program=$1
close_window=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xs_stop EXIT
xs_start
export XDG_CONFIG_HOME="$xs_dir/config"
store_setting "$XDG_CONFIG_HOME" TxtTime 1  # talk at a rate of 1 s
app="$xs_dir/app"
mkdir -p "$app"
cp "$program" "$app/"
exe="$app/$(basename "$program")"

"$exe" >"$xs_dir/program.log" 2>&1 &
pid=$!
xs_pids+=("$pid")
xs_open_main "$pid" "$xs_dir/program.log"
main=$xs_main

add_message() {  # TEXT [COLOUR_DOWNS EFFECT_DOWNS]
  xdotool key ctrl+a
  local dialog
  dialog=$(xs_window_named "^Add Message$")
  xs_focus "$dialog"
  xdotool type --delay 20 -- "$1"
  if [ $# -gt 1 ]; then
    # Tab to the colour options, arrow down to the one wanted, then the same
    # for the effect, then Tab to Add and press it.
    xdotool key Tab
    for ((i = 0; i < $2; i++)); do xdotool key Down; done
    xdotool key Tab
    for ((i = 0; i < $3; i++)); do xdotool key Down; done
    xdotool key Tab space
  else
    xdotool key Return
  fi
  for i in $(seq 1 50); do
    xdotool search --name "^Add Message$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "FAIL: the Add Message dialog did not close"
  return 1
}

add_message "hello" 4 2      # Glow1 (fifth colour), Wave (third effect)
add_message "How is everyone?"
add_message "gg wp"
xs_focus "$main"
xdotool key ctrl+s            # quick save
sleep 0.5
xdotool key ctrl+c            # clear all messages
xdotool key ctrl+o            # load them back
sleep 0.5

status=0
want_file=$(printf 'glow1:wave:hello\r\nHow is everyone?\r\ngg wp\r\n' | od -An -tx1)
got_file=$(od -An -tx1 "$app/quicksave.txt" 2>/dev/null || true)
if [ "$got_file" != "$want_file" ]; then
  echo "FAIL: quicksave.txt holds:"; od -c "$app/quicksave.txt" | head
  status=1
fi

out="$xs_dir/typed.txt"
xs_sink_terminal "$out"
xs_press_f12
xs_wait_lines "$out" 3 30 || status=1
xs_press_f12
sleep 1.5
expected=("glow1:wave:hello" "How is everyone?" "gg wp")
esc=$(printf '\033')
mapfile -t got < <(sed -e "s/${esc}\[24~//g" "$out")
[ ${#got[@]} -ge 3 ] || { echo "FAIL: only ${#got[@]} lines arrived"; status=1; }
for ((i = 0; i < ${#got[@]}; i++)); do
  want=${expected[$((i % 3))]}
  [ "${got[$i]}" = "$want" ] || { echo "FAIL: line $((i + 1)): '${got[$i]}', want '$want'"; status=1; }
done

"$close_window" "$main"
for i in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { echo "FAIL: the program did not end"; status=1; }

echo "lines typed: ${#got[@]}"
[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
