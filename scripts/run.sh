#!/usr/bin/env bash
# Builds Murmex Pro and starts it. On a machine with no display it starts the
# program on a private virtual display instead and writes a screenshot of the
# main window, saying where.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target murmex-pro
program="$root/build/default/app/murmex-pro"

if [ -n "${DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

source "$root/tests/e2e/xsession.sh"
trap xs_stop EXIT
xs_start
"$program" "$@" >"$xs_dir/program.log" 2>&1 &
pid=$!
xs_pids+=($pid)
main=$(xdotool search --sync --name "RuneScape Murmex Professional" | head -n1)
sleep 2.5  # past the splash
shot="${TMPDIR:-/tmp}/murmex-pro-main-window.png"
import -window "$main" -frame "$shot" 2>/dev/null || import -window root "$shot"
echo "There is no display here, so Murmex Pro ran on a private virtual display ($DISPLAY)."
echo "Screenshot of its main window: $shot"
echo "(On a desktop, run this again from a terminal there to use the program.)"
