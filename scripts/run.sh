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

# shellcheck source=../tests/e2e/xsession.sh
source "$root/tests/e2e/xsession.sh"
trap xs_stop EXIT
xs_start
"$program" "$@" >"$xs_dir/program.log" 2>&1 &
pid=$!
xs_pids+=("$pid")
# Up to 30 s for the main window; a program that ends or never shows it is
# reported with what it printed.
if ! main=$(xs_window_named "^$xs_main_title\$" 30 "$pid"); then
  if kill -0 "$pid" 2>/dev/null; then
    echo "Murmex Pro showed no main window within 30 s. What it printed:"
  else
    wait "$pid" && code=0 || code=$?
    echo "Murmex Pro ended (exit code $code) before it showed its main window. What it printed:"
  fi
  cat "$xs_dir/program.log"
  exit 1
fi
sleep 2.5  # past the splash
shot="${TMPDIR:-/tmp}/murmex-pro-main-window.png"
import -window "$main" -frame "$shot" 2>/dev/null || import -window root "$shot"
echo "There is no display here, so Murmex Pro ran on a private virtual display ($DISPLAY)."
echo "Screenshot of its main window: $shot"
echo "(On a desktop, run this again from a terminal there to use the program.)"
