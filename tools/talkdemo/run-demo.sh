#!/usr/bin/env bash
# Starts the talk demo. With a display, it opens there with a few sample
# messages (or the arguments given). Without one, it shows the whole road on a
# private virtual display: the demo talks into a terminal, started and stopped
# by F12, and a screenshot is written.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
demo="$root/build/default/tools/talkdemo/murmex-talkdemo"
[ -x "$demo" ] || { echo "build first: cmake --preset default && cmake --build --preset default"; exit 1; }

samples=("glow1:wave:Hello, World!" "+(ab)c and {a 3}" "café € straße" "hi :)")

if [ -n "${DISPLAY:-}" ]; then
  if [ $# -gt 0 ]; then exec "$demo" "$@"; fi
  exec "$demo" --rate 2 --delay 0 "${samples[@]}"
fi

# shellcheck source=../../tests/e2e/xsession.sh
source "$root/tests/e2e/xsession.sh"
trap xs_stop EXIT
xs_start
out="$xs_dir/typed.txt"
log="$xs_dir/demo.log"
"$demo" --rate 1 --delay 0 "${samples[@]}" >"$log" 2>&1 &
xs_pids+=("$!")
xs_wait_grep ready "$log" 20
xdotool search --sync --name "$xs_main_title" >/dev/null
xs_sink_terminal "$out"
shot="${TMPDIR:-/tmp}/murmex-demo.png"
import -window root "$shot"
echo "No display here: running on a private virtual display ($DISPLAY)."
echo "Pressing F12 in the terminal to start talking..."
xs_press_f12
xs_wait_lines "$out" ${#samples[@]} 30
xs_press_f12
xs_wait_grep stopped "$log" 10
echo "The terminal received:"
sed 's/^/  | /' "$out"
echo "Screenshot of the demo beside the terminal: $shot"
