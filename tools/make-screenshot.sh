#!/usr/bin/env bash
# Takes the README's picture of the main window from the real program: built
# here, started on a private virtual display with a window manager, a few
# messages loaded from a quick-save file and one of them selected. Writes
# docs/main-window.png; commit it when the window has changed.
#   tools/make-screenshot.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/default}
cd "$root"
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build "$build" --target murmex-pro >/dev/null
# shellcheck source=../tests/e2e/xsession.sh
source "$root/tests/e2e/xsession.sh"
trap xs_stop EXIT
xs_start
export XDG_CONFIG_HOME="$xs_dir/config"  # the first-start settings, not the user's
app="$xs_dir/app"
mkdir -p "$app"
cp "$build/app/murmex-pro" "$app/"
printf '%s\r\n' "glow1:wave:Selling lobsters, 200 each!" "cyan:Anyone up for a quest?" \
  "flash2:Trading now, come to the bank" "Thanks for the game, gg" "scroll:Looking for a clan" \
  >"$app/quicksave.txt"
"$app/murmex-pro" >"$xs_dir/program.log" 2>&1 &
pid=$!
xs_pids+=("$pid")
xs_open_main "$pid" "$xs_dir/program.log"
main=$xs_main
xdotool key ctrl+o
sleep 0.3
xdotool key Home Down  # the second message selected
sleep 0.5
out="$root/docs/main-window.png"
import -window "$main" -frame -strip -define "png:exclude-chunks=date,time" "$out"
echo "wrote $out ($(identify -format '%wx%h' "$out"))"
