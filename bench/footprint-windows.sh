#!/usr/bin/env bash
# Footprint of the Windows program under Wine, beside a minimal Qt Widgets
# program built by the same cross build and run from the same unzipped folder
# (the same Qt DLLs and plugins), measured in the same run:
#   - time from start to the main window mapped (median of 5 starts)
#   - resident memory of the process once started (median of 5)
# Wine's own start-up and memory are in both figures alike.
# Usage: bench/footprint-windows.sh [WINDOWS_BUILD_DIR] [LINUX_BUILD_DIR]
#   (scripts/package-windows.sh makes the zip; the Linux build has wait_mapped)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows}
linux=${2:-$root/build/default}
zip=$(ls "$build"/package/murmex-pro-*-windows-x64.zip)
minimal=$build/bench/minimal_window.exe
wait_mapped=$linux/bench/wait_mapped
for f in "$zip" "$minimal" "$wait_mapped"; do
  [ -f "$f" ] || { echo "missing $f (scripts/package-windows.sh, then cmake --build --preset default)"; exit 1; }
done

# shellcheck source=../tests/e2e/windows/wine-session.sh
source "$root/tests/e2e/windows/wine-session.sh"
trap wine_stop EXIT
XS_NO_WM=1 xs_start
wine_prefix "$xs_dir/prefix" >/dev/null
wineserver -p  # one server for every start, as on a desktop that is running already

python3 -m zipfile -e "$zip" "$xs_dir/user"
app=$(find "$xs_dir/user" -mindepth 1 -maxdepth 1 -type d | head -n1)
cp "$minimal" "$app/"
printf 'glow1:wave:Hello there\r\nHow is everyone?\r\n+(gg) wp\r\n' >"$app/quicksave.txt"
cd "$app"

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

measure_start() {  # TITLE PROGRAM [ARGS...] -> "ms rss_kb" lines
  local title=$1 ms pid
  shift
  for _ in 1 2 3 4 5; do
    read -r ms pid < <("$wait_mapped" "$title" wine "$@")
    sleep 3  # past the splash, settled
    echo "$ms $(rss_kb "$pid")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    sleep 0.5
  done
}

# A first start of each, not counted: Wine maps its own DLLs in for the first time.
measure_start "$xs_main_title" ./murmex-pro.exe >/dev/null
ours=$(measure_start "$xs_main_title" ./murmex-pro.exe)
theirs=$(measure_start "Minimal Qt window" ./minimal_window.exe)
texts=$(measure_start "Minimal Qt window with text" ./minimal_window.exe --text)
col() { echo "$1" | awk -v c="$2" '{print $c}' | median; }

awk -v t="$(col "$ours" 1)" -v tr="$(col "$theirs" 1)" -v tt="$(col "$texts" 1)" \
    -v m="$(col "$ours" 2)" -v mr="$(col "$theirs" 2)" -v mt="$(col "$texts" 2)" 'BEGIN {
  printf "footprint on Windows, under Wine (median of 5 starts)\n"
  printf "  start to main window: %7.1f ms   minimal Qt: %7.1f ms   ratio %.2f\n", t, tr, t / tr
  printf "  resident memory:      %7.0f KiB  minimal Qt: %7.0f KiB  ratio %.2f\n", m, mr, m / mr
  printf "  the minimal window with one line of text: %.1f ms (ratio %.2f), %.0f KiB (ratio %.2f)\n", tt, tt / tr, mt, mt / mr
  printf "  ours against it: start ratio %.2f, memory ratio %.2f\n", t / tt, m / mt
}'
