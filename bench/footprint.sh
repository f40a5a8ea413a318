#!/usr/bin/env bash
# Footprint of Murmex Pro beside a minimal Qt Widgets program with one window,
# built in the same tree and measured in the same run:
#   - time from start to the main window mapped (median of 5 starts)
#   - resident memory once started (median of 5)
#   - CPU used over 60 s of talking at rate 1 (the minimal program idles
#     meanwhile, as the reference), and the X server's meanwhile: the program
#     leaves the pauses between key events to the server, so its share is shown
#     beside the program's
# Usage: bench/footprint.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
seconds=${2:-60}
program=$build/app/murmex-pro
minimal=$build/bench/minimal_window
wait_mapped=$build/bench/wait_mapped
source "$root/tests/e2e/xsession.sh"
trap xs_stop EXIT
XS_NO_WM=1 xs_start
export XDG_CONFIG_HOME="$xs_dir/config"  # a store of its own, so the user's settings stay out of it
# Talking at rate 1, with no random delay.
mkdir -p "$XDG_CONFIG_HOME/Murmex Pro"
printf '[TxtTime]\nTxtTime=1\n' >"$XDG_CONFIG_HOME/Murmex Pro/TxtTime.conf"
printf '[Delay]\nDelay=0\n' >"$XDG_CONFIG_HOME/Murmex Pro/Delay.conf"

# The program runs from a folder of its own, with a quick-save file beside it.
app_dir="$xs_dir/app"
mkdir -p "$app_dir"
cp "$program" "$app_dir/"
printf 'glow1:wave:Hello there\r\nHow is everyone?\r\n+(gg) wp\r\n' >"$app_dir/quicksave.txt"

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

measure_start() {  # TITLE PROGRAM [ARGS...] -> "ms rss_kb" lines
  local title=$1 i
  shift
  for i in 1 2 3 4 5; do
    read -r ms pid < <("$wait_mapped" "$title" "$@")
    sleep 3  # past the splash, settled
    echo "$ms $(rss_kb "$pid")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
}

ours=$(measure_start "$xs_main_title" "$app_dir/murmex-pro")
theirs=$(measure_start "Minimal Qt window" "$minimal")
texts=$(measure_start "Minimal Qt window with text" "$minimal" --text)
t_ours=$(echo "$ours" | awk '{print $1}' | median)
t_ref=$(echo "$theirs" | awk '{print $1}' | median)
t_text=$(echo "$texts" | awk '{print $1}' | median)
m_ours=$(echo "$ours" | awk '{print $2}' | median)
m_ref=$(echo "$theirs" | awk '{print $2}' | median)
m_text=$(echo "$texts" | awk '{print $2}' | median)

# Talking for a while: load the quick-save file, then F12 from the terminal.
out="$xs_dir/typed.txt"
read -r _ pid < <("$wait_mapped" "$xs_main_title" "$app_dir/murmex-pro")
read -r _ ref_pid < <("$wait_mapped" "Minimal Qt window" "$minimal")
xs_pids+=("$pid" "$ref_pid")
sleep 3
main=$(xdotool search --name "$xs_main_title" | head -n1)
xdotool windowfocus --sync "$main" key ctrl+o
xs_sink_terminal "$out"
xs_focus "$xs_term"
hz=$(getconf CLK_TCK)
xs_press_f12
xs_wait_lines "$out" 1 20
xvfb_pid=${xs_pids[0]}  # xs_start starts the server first
c0=$(cpu_ticks "$pid"); r0=$(cpu_ticks "$ref_pid"); x0=$(cpu_ticks "$xvfb_pid"); s0=$(date +%s.%N)
sleep "$seconds"
c1=$(cpu_ticks "$pid"); r1=$(cpu_ticks "$ref_pid"); x1=$(cpu_ticks "$xvfb_pid"); s1=$(date +%s.%N)
xs_press_f12
lines=$(wc -l <"$out")

awk -v t="$t_ours" -v tr="$t_ref" -v tt="$t_text" -v m="$m_ours" -v mr="$m_ref" -v mt="$m_text" \
    -v c="$((c1 - c0))" -v r="$((r1 - r0))" \
    -v x="$((x1 - x0))" -v hz="$hz" -v s0="$s0" -v s1="$s1" -v lines="$lines" 'BEGIN {
  wall = s1 - s0
  cpu = 100 * c / hz / wall; ref = 100 * r / hz / wall; server = 100 * x / hz / wall
  printf "footprint (median of 5 starts; CPU over %.0f s of talking)\n", wall
  printf "  start to main window: %7.1f ms   minimal Qt: %7.1f ms   ratio %.2f (target <= 1.2)\n", t, tr, t / tr
  printf "  resident memory:      %7.0f KiB  minimal Qt: %7.0f KiB  ratio %.2f (target <= 1.2)\n", m, mr, m / mr
  printf "  the minimal window with one line of text: %.1f ms (ratio %.2f), %.0f KiB (ratio %.2f)\n", tt, tt / tr, mt, mt / mr
  printf "  ours against it: start ratio %.2f, memory ratio %.2f\n", t / tt, m / mt
  printf "  CPU while talking:    %7.3f %% of one core (minimal Qt idle: %.3f %%) (target <= 0.2 %%)\n", cpu, ref
  printf "  X server meanwhile:   %7.3f %% of one core (it plays the pauses between key events)\n", server
  printf "  messages typed meanwhile: %d\n", lines
}'
