#!/usr/bin/env bash
# Soak: the real program talks at rate 1 (random delay 0) into xterm running
# `cat` for MINUTES, under Xvfb and openbox, while a driver uses its windows
# every few seconds: Settings (F4, then Cancel), About (Ctrl+H, then a click on
# it), Add Message (Ctrl+A, "soak <n>", Enter), Edit Message (Ctrl+E,
# "soak <n>", Enter), Delete Message (Ctrl+D), Quick Save then Load Quick Save
# (Ctrl+S, Ctrl+O, which appends the list to itself). Nothing is typed while one
# of the program's windows has the focus, so the driver acts right after a
# message has arrived and gives the focus back to xterm before the next one.
# The driver keeps its own copy of the list, and every line that arrives must
# be one of the messages the list holds at that moment.
# Prints the minutes run, the messages received, exact and not, the program's
# resident memory at 1 minute and at the end, the keys down and the keyboard
# mapping after stopping, the exit status, and PASS/MISS against the targets:
# every message exact, memory growth under 1 MiB after the first minute, no
# key down after stopping.
# Usage: bench/soak.sh [BUILD_DIR] [MINUTES]   (build/default and 30 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
minutes=${2:-30}
program=$build/app/murmex-pro
keys_down=$build/tests/e2e/x11-keys-down
# shellcheck source=../tests/e2e/xsession.sh
source "$root/tests/e2e/xsession.sh"
trap xs_stop EXIT
xs_start
export XDG_CONFIG_HOME="$xs_dir/config"  # a store of its own, at rate 1 with no random delay
store_fast_talk "$XDG_CONFIG_HOME"

# The program in a folder of its own, with a quick-save file beside it. Each
# message types as it is written; two need keys that the layout lacks.
app="$xs_dir/app"
mkdir -p "$app"
cp "$program" "$app/"
list=("glow1:wave:Hello, World!" "café € naïve" "How is everyone?" "gg wp, see you at 10:30")
printf '%s\r\n' "${list[@]}" >"$app/quicksave.txt"
"$app/murmex-pro" >"$app/program.log" 2>&1 &
pid=$!
xs_pids+=("$pid")
xs_open_main "$pid" "$app/program.log"
main=$xs_main
xdotool key ctrl+o
sleep 0.3
out="$xs_dir/typed.txt"
xs_sink_terminal "$out"
mapping_before=$(xmodmap -pke)

now_ms() { now=${EPOCHREALTIME//[.,]/}; now=$((now / 1000)); }
elapsed() { printf '%d.%d s' $((($1 - t0) / 1000)) $((($1 - t0) / 100 % 10)); }  # MS: seconds into talking
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }

# The typed file, read as it grows: next_line sets `line` to the next whole
# line, without the F12 presses that xterm also received.
exec 3<"$out"
partial=""
next_line() {
  local chunk=""
  if IFS= read -r chunk <&3; then
    line=$partial$chunk
    partial=""
    line=${line//$'\e[24~'/}
    return 0
  fi
  partial+=$chunk
  return 1
}

received=0 exact=0 bad=0 bad_lines=()
check_line() {
  local m
  received=$((received + 1))
  for m in "${list[@]}"; do
    if [ "$line" = "$m" ]; then
      exact=$((exact + 1))
      return
    fi
  done
  bad=$((bad + 1))
  echo "$(elapsed "$now") not in the list: $(printf %q "$line")" >>"$xs_dir/driver.log"
  [ ${#bad_lines[@]} -ge 5 ] || bad_lines+=("at $(elapsed "$now"), after $last_action: $(printf %q "$line")")
}

# Drops one message equal to TEXT from the driver's copy of the list, or puts
# WITH in its place.
drop_one() {  # TEXT [WITH]
  local i
  for i in "${!list[@]}"; do
    if [ "${list[$i]}" = "$1" ]; then
      if [ $# -gt 1 ]; then list[i]=$2; else unset 'list[i]'; list=("${list[@]}"); fi
      return 0
    fi
  done
  return 1
}

# The first visible window titled exactly TITLE (a pattern), within 2 s.
await_window() {  # TITLE
  local i w
  for i in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.02
  done
  return 1
}
await_gone() {  # WINDOW
  local i
  for i in $(seq 1 100); do
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.02
  done
  return 1
}

# The driver's actions, each on the main window with the focus. The current
# message is the one just typed: talking selects each message as it types it.
notes=()
n=0
act_settings() {
  xdotool key F4
  w=$(await_window Settings) || return 1
  xdotool mousemove --window "$w" 214 102 click 1  # Cancel, at 2520, 1380 twips + half its size
  await_gone "$w"
}
act_about() {
  xdotool key ctrl+h
  w=$(await_window 'About\.\.\.') || return 1
  xdotool mousemove --window "$w" 330 150 click 1  # on the picture, clear of its labels
  await_gone "$w"
}
act_add() {
  n=$((n + 1))
  xdotool key ctrl+a
  w=$(await_window 'Add Message') || return 1
  xdotool type --delay 5 "soak $n"
  xdotool key Return
  await_gone "$w" || return 1
  list+=("soak $n")
}
act_edit() {
  n=$((n + 1))
  xdotool key ctrl+e
  w=$(await_window 'Murmex Pro') || return 1
  xdotool type --delay 5 "soak $n"  # over the current text, which the box has selected
  xdotool key Return
  await_gone "$w" || return 1
  drop_one "$last" "soak $n" || notes+=("edit: '$last' was not in the list")
}
act_delete() {
  xdotool key ctrl+d
  sleep 0.15
  if w=$(xdotool search --onlyvisible --name '^Murmex Pro$' 2>/dev/null | head -n1) && [ -n "$w" ]; then
    notes+=("delete asked at $(elapsed "$now"); answered with Enter")
    xdotool key Return
    await_gone "$w"
    return 0
  fi
  drop_one "$last" || notes+=("delete: '$last' was not in the list")
}
act_save_load() {
  xdotool key ctrl+s ctrl+o
  list+=("${list[@]}")
}

# An action at random, one that keeps the list between 3 and 10 messages.
pick_action() {
  local size=${#list[@]} choices=(settings about add edit delete save_load)
  action=${choices[$((RANDOM % 6))]}
  if [ "$size" -ge 10 ] && [ "$action" = add ]; then action=delete; fi
  if [ "$size" -gt 5 ] && [ "$action" = save_load ]; then action=delete; fi
  if [ "$size" -le 3 ] && [ "$action" = delete ]; then action=add; fi
}

declare -A done_count=()
RANDOM=1  # the same sequence of actions every run
xs_press_f12
now_ms
t0=$now
deadline=$((t0 + minutes * 60000))
next_act=$((t0 + 3000))
last_action="nothing"
last_line_at=$t0
rss_1min="" slowest=0 total_ms=0 actions=0
while [ "$now" -lt "$deadline" ]; do
  kill -0 "$pid" 2>/dev/null || { notes+=("the program ended at $(elapsed "$now")"); break; }
  if ! next_line; then
    sleep 0.02
    now_ms
    if [ $((now - last_line_at)) -gt 10000 ]; then
      notes+=("nothing typed for 10 s at $(elapsed "$now"), after $last_action; focus on $(xdotool getwindowfocus getwindowname 2>&1)")
      xs_focus "$xs_term" || true
      last_line_at=$now
    fi
    continue
  fi
  now_ms
  arrived=$now
  last_line_at=$now
  check_line
  last=$line
  [ -n "$rss_1min" ] || [ $((now - t0)) -lt 60000 ] || rss_1min=$(rss_kb)
  [ "$now" -ge "$next_act" ] || continue
  sleep 0.05  # the typist lets go of Enter
  pick_action
  xs_focus "$main" >/dev/null || notes+=("the main window took no focus at $(elapsed "$now")")
  "act_$action" || notes+=("$action did not finish at $(elapsed "$now")")
  xs_focus "$xs_term" || true
  now_ms
  done_count[$action]=$((${done_count[$action]:-0} + 1))
  echo "$(elapsed "$arrived") $action after $(printf %q "$last"), then $((now - arrived)) ms to xterm; list: ${#list[@]}" >>"$xs_dir/driver.log"
  last_action="$action at $(elapsed "$arrived")"
  actions=$((actions + 1))
  total_ms=$((total_ms + now - arrived))
  [ $((now - arrived)) -le "$slowest" ] || slowest=$((now - arrived))
  next_act=$((now + 2500 + RANDOM % 2000))
done

# Stop right after a message, so that none is cut.
stop_at=$((now + 3000))
while [ "$now" -lt "$stop_at" ]; do
  if next_line; then check_line; break; fi
  sleep 0.02
  now_ms
done
rss_end=$(rss_kb 2>/dev/null || echo 0)
xs_press_f12
now_ms
t_end=$now
sleep 1.5
while next_line; do check_line; done
partial=${partial//$'\e[24~'/}
[ -z "$partial" ] || notes+=("a cut line was left after stopping: $(printf %q "$partial")")
caption=$(xdotool getwindowname "$main" 2>/dev/null || echo "(no window)")
[ "$caption" = "$xs_caption_stopped" ] || notes+=("caption after stopping: '$caption'")
if down=$("$keys_down"); then keys=none; else keys="keycodes $(echo $down)"; fi
[ "$(xmodmap -pke)" = "$mapping_before" ] && mapping=yes || mapping=no
kill -TERM "$pid" 2>/dev/null || true
code=0
wait "$pid" || code=$?

growth=n/a
[ -z "$rss_1min" ] || growth=$((rss_end - rss_1min))
verdict() { if "$@"; then echo PASS; else echo MISS; fi; }
all_exact=$(verdict test "$bad" -eq 0 -a "$received" -gt 0)
small_growth="n/a (a run of 1 minute or less)"
[ -z "$rss_1min" ] || small_growth=$(verdict test "$growth" -lt 1024)
no_key_down=$(verdict test "$keys" = none)
printf 'soak: %s minutes at rate 1, random delay 0, driver acting every 2.5-4.5 s\n' "$minutes"
printf '  minutes run:                 %s\n' "$(awk -v ms=$((t_end - t0)) 'BEGIN {printf "%.1f", ms / 60000}')"
printf '  messages received:           %d (one a second would be %d)\n' "$received" $(((t_end - t0) / 1000))
printf '  exact:                       %d\n' "$exact"
printf '  not exact:                   %d\n' "$bad"
for l in "${bad_lines[@]}"; do printf '    %s\n' "$l"; done
actions_line=""
for a in settings about add edit delete save_load; do actions_line+=" $a ${done_count[$a]:-0},"; done
printf '  driver actions:              %d:%s\n' "$actions" "${actions_line%,}"
printf '  line to focus back in xterm: mean %d ms, longest %d ms\n' $((total_ms / (actions > 0 ? actions : 1))) "$slowest"
printf '  messages in the list at the end: %d\n' "${#list[@]}"
printf '  VmRSS at 1 minute:           %s KiB\n' "${rss_1min:-n/a}"
printf '  VmRSS at the end:            %s KiB\n' "$rss_end"
printf '  growth after the first minute: %s KiB\n' "$growth"
printf '  keys down after stopping:    %s\n' "$keys"
printf '  keyboard mapping restored:   %s\n' "$mapping"
printf '  exit status after SIGTERM:   %s\n' "$code"
for note in "${notes[@]}"; do printf '  note: %s\n' "$note"; done
# On a fault, what it takes to find out why: the driver's log, the typed file
# and the program's log and quick-save file.
if [ "$bad" -gt 0 ] || [ ${#notes[@]} -gt 0 ] || [ "$keys" != none ] || [ "$code" != 0 ]; then
  kept=$(mktemp -d "${TMPDIR:-/tmp}/murmex-soak.XXXXXX")
  cp "$xs_dir/driver.log" "$out" "$app/program.log" "$app/quicksave.txt" "$kept/" 2>/dev/null || true
  printf '  kept for a look: %s\n' "$kept"
fi
if [ -s "$app/program.log" ]; then
  printf '  the program wrote %d lines, first:\n' "$(wc -l <"$app/program.log")"
  head -n 5 "$app/program.log" | sed 's/^/    /'
fi
printf '  %s every message exact\n' "$all_exact"
printf '  %s memory growth under 1024 KiB after the first minute\n' "$small_growth"
printf '  %s no key down after stopping\n' "$no_key_down"
