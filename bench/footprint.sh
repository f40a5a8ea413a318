#!/usr/bin/env bash
# Footprint of Murmex Pro beside reference Qt Widgets programs built in the same
# tree with the same flags and measured in the same run. The reference that the
# targets are set against is bench/same_widgets_window: the main window's
# widgets, font and size, three messages in the list, and an idle precise
# 100 ms timer in place of the F12 poll, with none of the program's code. Any
# window that shows text pays for fonts, and the program polls F12 ten times a
# second, so beside a blank window the program would be charged for what any
# such window pays; the minimal window, bare and with one line of text, is
# printed as further context.
#   - time from start to the main window mapped (median of 25 starts of the
#     program and of the same-widgets reference, taken in rounds that start
#     each once; the splash that follows the main window does not count):
#     target <= 1.1 x the same-widgets reference. On a shared machine one
#     start in five can take a third longer than the rest, so a median of
#     five could go either way
#   - resident memory once started and settled (median of 5): target <= 1.05 x
#   - CPU used over SECONDS of talking at rate 1 under a window manager (so
#     that the main window is minimised, as on a desktop), while the
#     references idle:
#     target <= 1.5 x the same-widgets reference's idle CPU. The X server's
#     share is shown beside: the program leaves the pauses between key events
#     to the server
#   - CPU used over IDLE seconds before talking, the program and the
#     same-widgets reference both idle (for context)
# CPU is the run time of every thread, in nanoseconds, from
# /proc/PID/task/*/schedstat, read every second: clock ticks are too coarse
# for a program that idles.
# Usage: bench/footprint.sh [BUILD_DIR] [SECONDS] [IDLE]   (60 and 10 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
seconds=${2:-60}
idle_seconds=${3:-10}
program=$build/app/murmex-pro
minimal=$build/bench/minimal_window
same=$build/bench/same_widgets_window
same_title="Same widgets Qt window"
wait_mapped=$build/bench/wait_mapped
# shellcheck source=../tests/e2e/xsession.sh
source "$root/tests/e2e/xsession.sh"
trap xs_stop EXIT
XS_NO_WM=1 xs_start
export XDG_CONFIG_HOME="$xs_dir/config"  # a store of its own, so the user's settings stay out of it
# Talking at rate 1, with no random delay.
store_fast_talk "$XDG_CONFIG_HOME"

# The program runs from a folder of its own, with a quick-save file beside it.
app_dir="$xs_dir/app"
mkdir -p "$app_dir"
cp "$program" "$app_dir/"
printf 'glow1:wave:Hello there\r\nHow is everyone?\r\n+(gg) wp\r\n' >"$app_dir/quicksave.txt"

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
# The run time of every thread of each PID over SECONDS, in nanoseconds, one
# line "PID NS" each. A thread that ends takes its run time out of /proc with
# it (Qt's pooled threads end 30 s after their last task, within the talking),
# so the threads are read every second, and each counts up to the last reading
# it was seen in; a thread begun meanwhile counts from zero.
cpu_over() {  # SECONDS PID...
  local seconds=$1 i p t ns rest
  shift
  for i in $(seq 0 "$seconds"); do
    for p in "$@"; do
      for t in /proc/"$p"/task/*; do
        read -r ns rest 2>/dev/null <"$t/schedstat" && echo "$i $p ${t##*/} $ns"
      done
    done
    if [ "$i" -lt "$seconds" ]; then sleep 1; fi
  done | awk '$1 == 0 {first[$2 " " $3] = $4} {last[$2 " " $3] = $4; pids[$2] = 1}
    END {for (k in last) {split(k, a, " "); sum[a[1]] += last[k] - first[k]}
         for (p in pids) printf "%s %.0f\n", p, sum[p]}'
}
cpu_of() { awk -v p="$2" '$1 == p {print $2}' <<<"$1"; }  # READINGS PID
# Ends a copy and waits until it has gone (its parent, wait_mapped, has left
# it to init), so that the next copy starts alone.
stop() {
  local i
  kill "$1" 2>/dev/null || true
  for i in $(seq 1 100); do
    [ -e "/proc/$1" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ] || return 0
    sleep 0.05
  done
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

start_once() {  # TITLE PROGRAM [ARGS...] -> "ms rss_kb"
  local title=$1 ms pid
  shift
  read -r ms pid < <("$wait_mapped" "$title" "$@")
  sleep 3  # past the splash, settled
  echo "$ms $(rss_kb "$pid")"
  stop "$pid"
}

# Only the time to the main window, for another 20 rounds of the two.
time_once() {  # TITLE PROGRAM [ARGS...] -> "ms"
  local title=$1 ms pid
  shift
  read -r ms pid < <("$wait_mapped" "$title" "$@")
  echo "$ms"
  stop "$pid"
}

# Rounds that start every program once, so that a change in the machine's
# load falls on all of them alike: five that also read the memory, then 20
# more of the program and the same-widgets reference for their start time.
starts=$(for _ in 1 2 3 4 5; do
  echo "ours $(start_once "$xs_main_title" "$app_dir/murmex-pro")"
  echo "same $(start_once "$same_title" "$same")"
  echo "minimal $(start_once "Minimal Qt window" "$minimal")"
  echo "text $(start_once "Minimal Qt window with text" "$minimal" --text)"
done
for _ in $(seq 1 20); do
  echo "ours_time $(time_once "$xs_main_title" "$app_dir/murmex-pro")"
  echo "same_time $(time_once "$same_title" "$same")"
done)
median_of() { echo "$starts" | awk -v tag="$1" -v col="$2" '$1 ~ "^" tag "(_time)?$" {print $col}' | median; }  # TAG COLUMN
t_ours=$(median_of ours 2); m_ours=$(echo "$starts" | awk '$1 == "ours" {print $3}' | median)
t_same=$(median_of same 2); m_same=$(echo "$starts" | awk '$1 == "same" {print $3}' | median)
t_ref=$(median_of minimal 2); m_ref=$(median_of minimal 3)
t_text=$(median_of text 2); m_text=$(median_of text 3)

# Idle for a while, then talking for a while: load the quick-save file, then
# F12 from the terminal. The references idle throughout. A window manager runs
# from here on, as on a desktop: without one the main window cannot minimise
# while talking, and the program would be charged for repainting its list. (It
# starts once the windows are mapped: wait_mapped watches the root window's
# children, which a window manager's frames would hide.)
out="$xs_dir/typed.txt"
read -r _ pid < <("$wait_mapped" "$xs_main_title" "$app_dir/murmex-pro")
read -r _ ref_pid < <("$wait_mapped" "Minimal Qt window" "$minimal")
read -r _ same_pid < <("$wait_mapped" "$same_title" "$same")
xs_pids+=("$pid" "$ref_pid" "$same_pid")
xs_start_wm
sleep 3
q0=$(date +%s.%N)
idle=$(cpu_over "$idle_seconds" "$pid" "$same_pid")
q1=$(date +%s.%N)
main=$(xdotool search --name "$xs_main_title" | head -n1)
xdotool windowfocus --sync "$main" key ctrl+o
xs_sink_terminal "$out"
xs_focus "$xs_term"
xs_press_f12
xs_wait_lines "$out" 1 20
xvfb_pid=${xs_pids[0]}  # xs_start starts the server first
s0=$(date +%s.%N)
talking=$(cpu_over "$seconds" "$pid" "$ref_pid" "$same_pid" "$xvfb_pid")
s1=$(date +%s.%N)
xs_press_f12
lines=$(wc -l <"$out")

awk -v t="$t_ours" -v ts="$t_same" -v tr="$t_ref" -v tt="$t_text" \
    -v m="$m_ours" -v ms="$m_same" -v mr="$m_ref" -v mt="$m_text" \
    -v c="$(cpu_of "$talking" "$pid")" -v r="$(cpu_of "$talking" "$ref_pid")" \
    -v w="$(cpu_of "$talking" "$same_pid")" -v x="$(cpu_of "$talking" "$xvfb_pid")" \
    -v s0="$s0" -v s1="$s1" -v i="$(cpu_of "$idle" "$pid")" -v j="$(cpu_of "$idle" "$same_pid")" -v q0="$q0" -v q1="$q1" \
    -v lines="$lines" '
function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "n/a" }
function verdict(a, b, target) { return b > 0 && a / b <= target ? "PASS" : "MISS" }
BEGIN {
  wall = s1 - s0; idle = q1 - q0
  cpu = 100 * c / 1e9 / wall; ref = 100 * r / 1e9 / wall; same = 100 * w / 1e9 / wall
  server = 100 * x / 1e9 / wall
  cpu_idle = 100 * i / 1e9 / idle; same_idle = 100 * j / 1e9 / idle
  printf "footprint (start: median of 25; memory and the minimal window: median of 5; CPU over %.0f s of talking and %.0f s idle)\n", wall, idle
  print "  against the same widgets with an idle 100 ms timer (bench/same_widgets_window):"
  printf "  start to main window: %7.1f ms   same widgets: %7.1f ms   ratio %s (target <= 1.1) %s\n",
         t, ts, ratio(t, ts), verdict(t, ts, 1.1)
  printf "  resident memory:      %7.0f KiB  same widgets: %7.0f KiB  ratio %s (target <= 1.05) %s\n",
         m, ms, ratio(m, ms), verdict(m, ms, 1.05)
  printf "  CPU while talking:    %7.3f %%    same widgets idle: %.3f %%  ratio %s (target <= 1.5) %s   X server meanwhile: %.3f %%\n",
         cpu, same, ratio(cpu, same), verdict(cpu, same, 1.5), server
  printf "  CPU while idle:       %7.3f %%    same widgets idle: %.3f %%  ratio %s\n",
         cpu_idle, same_idle, ratio(cpu_idle, same_idle)
  print "  further context, the minimal window (bench/minimal_window):"
  printf "  start to main window: %7.1f ms   minimal Qt: %7.1f ms   ratio %s (target <= 1.2)\n", t, tr, ratio(t, tr)
  printf "  resident memory:      %7.0f KiB  minimal Qt: %7.0f KiB  ratio %s (target <= 1.2)\n", m, mr, ratio(m, mr)
  printf "  the minimal window with one line of text: %.1f ms (ratio %s), %.0f KiB (ratio %s)\n",
         tt, ratio(tt, tr), mt, ratio(mt, mr)
  printf "  ours against it: start ratio %s, memory ratio %s\n", ratio(t, tt), ratio(m, mt)
  printf "  CPU while talking:    %7.3f %% of one core (minimal Qt idle: %.3f %%) (target <= 0.2 %%)\n", cpu, ref
  printf "  X server meanwhile:   %7.3f %% of one core (it plays the pauses between key events)\n", server
  printf "  messages typed meanwhile: %d\n", lines
}'
