#!/usr/bin/env bash
# End to end with the real program under a window manager: it starts with a
# quick-save file beside it, the rate is typed into its rate box, the file is
# loaded with Ctrl+O, talking is started by F12 held in xterm (running `cat`),
# the messages arrive there while the main window is minimised, F12 stops it,
# and after the program is closed the settings store holds the rate.
#   program_e2e.sh PROGRAM KEYS_DOWN CLOSE_WINDOW
set -euo pipefail
program=$1
keys_down=$2
close_window=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xs_stop EXIT
xs_start
export XDG_CONFIG_HOME="$xs_dir/config"
app="$xs_dir/app"
mkdir -p "$app"
cp "$program" "$app/"
printf 'glow1:wave:Hello, World!\r\ncafé € {a 3}\r\nhi :)\r\n' >"$app/quicksave.txt"
expected=("glow1:wave:Hello, World!" "café € aaa" "hi :)")

"$app/$(basename "$program")" >"$xs_dir/program.log" 2>&1 &
pid=$!
xs_pids+=("$pid")
xs_open_main "$pid" "$xs_dir/program.log"
main=$xs_main
# The rate box is last in the focus order: Tab from the list six times.
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab End BackSpace BackSpace BackSpace BackSpace 1
xdotool key ctrl+o

out="$xs_dir/typed.txt"
xs_sink_terminal "$out"
xs_press_f12
xs_wait_lines "$out" ${#expected[@]} 30
status=0
if ! xwininfo -id "$main" | grep -q "IsUnMapped"; then
  echo "FAIL: the main window is not minimised while talking"
  status=1
fi
xs_press_f12
sleep 1.5
title=$(xdotool getwindowname "$main")
[ "$title" = "$xs_caption_stopped" ] || { echo "FAIL: caption after stopping: '$title'"; status=1; }

esc=$(printf '\033')
mapfile -t got < <(sed -e "s/${esc}\[24~//g" "$out")
for ((i = 0; i < ${#got[@]}; i++)); do
  want=${expected[$((i % ${#expected[@]}))]}
  [ "${got[$i]}" = "$want" ] || { echo "FAIL: line $((i + 1)): '${got[$i]}', want '$want'"; status=1; }
done
down=$("$keys_down") || { echo "FAIL: keys left down: $down"; status=1; }

"$close_window" "$main"
for i in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the program did not end when its window was closed"
  status=1
fi
store="$XDG_CONFIG_HOME/Murmex Pro/TxtTime.conf"
if ! grep -qx 'TxtTime=1' "$store" 2>/dev/null; then
  echo "FAIL: the settings store does not hold the rate: $(cat "$store" 2>&1)"
  status=1
fi

echo "lines typed: ${#got[@]}"
[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
