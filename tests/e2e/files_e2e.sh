#!/usr/bin/env bash
# End to end, the program among files that others can reach or that are not
# what they seem: another user's link named quicksave.txt in a shared folder
# the program is started from; settings files that are FIFOs or huge; a
# runtime folder that another user made; and the menu shortcuts while the
# rate box has the focus. Each case runs its own copy of the program, with
# folders of its own, in one X session with a window manager.
#   files_e2e.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xs_stop EXIT
xs_start
chmod a+rX "$xs_dir"
failures=0
skipped=""
fail() {
  echo "FAIL: $case_name: $*"
  failures=$((failures + 1))
}

# A fresh folder for the case; sets case_dir.
new_case() {  # NAME
  case_name=$1
  case_dir="$xs_dir/case-$RANDOM$RANDOM"
  mkdir -p "$case_dir"
}

# Waits up to SECONDS for the process PID to end; sets code to its exit
# status, or to "timeout" after killing it.
wait_end() {  # PID SECONDS
  local i
  for i in $(seq 1 $(($2 * 10))); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1"
    wait "$1" 2>/dev/null || true
    code=timeout
    return
  fi
  code=0
  wait "$1" || code=$?
}

# Answers the box of the program PID with Return; fails when none comes.
answer_box() {  # PID WHAT
  local box
  if box=$(xs_window_named "^Murmex Pro\$" 10 "$1"); then
    xs_focus "$box" && xdotool key Return
    sleep 0.3
  else
    fail "no box: $2"
  fi
}

# Starts the program in the background with the environment given, its
# output into LOG; sets pid.
start() {  # LOG ENV...
  local log=$1
  shift
  env "$@" "$app" >"$log" 2>&1 &
  pid=$!
  xs_pids+=("$pid")
}

# ---------------------------------------------------------------------------
# Two users: the program is started by one from a folder that anyone can
# write in, where another has put a link named quicksave.txt to the first
# one's ~/.ssh/authorized_keys.
new_case "another user's link in a shared folder"
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  victim=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  other_uid=$(($(id -u nobody) - 1))
  attacker=(setpriv --reuid="$other_uid" --regid="$other_uid" --clear-groups)
  home="$case_dir/home"
  shared="$case_dir/shared"
  mkdir -p "$home/.ssh" "$home/runtime" "$shared"
  chmod 777 "$shared"
  printf 'ssh-ed25519 AAAAC3Nza the-users-own-key\nssh-rsa AAAAB3Nza laptop\n' >"$home/.ssh/authorized_keys"
  cp "$home/.ssh/authorized_keys" "$case_dir/keys.before"
  chown -R nobody: "$home"
  chmod 700 "$home" "$home/.ssh" "$home/runtime"
  cp "$program" "$shared/murmex-pro"
  chmod 755 "$shared/murmex-pro"
  "${attacker[@]}" ln -s "$home/.ssh/authorized_keys" "$shared/quicksave.txt"
  [ "$(stat -c %u "$shared/quicksave.txt")" = "$other_uid" ] || fail "the link is not the other user's"
  sanitizers=()
  for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -z "${!name:-}" ] || sanitizers+=("$name=${!name}")
  done
  "${victim[@]}" env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
    LANG=C.UTF-8 "${sanitizers[@]}" "$shared/murmex-pro" >"$case_dir/program.log" 2>&1 &
  pid=$!
  xs_pids+=("$pid")
  if xs_open_main "$pid" "$case_dir/program.log"; then
    # The file is not in the shared folder but in the user's data folder,
    # where there is none yet.
    xdotool key ctrl+o
    answer_box "$pid" "Load Quick Save found a file (the link was followed)"
    xs_focus "$xs_main"
    xdotool key ctrl+s
    data_file="$home/.local/share/Murmex Pro/quicksave.txt"
    xs_wait_until 5 test -f "$data_file" || true
    [ -f "$data_file" ] && [ ! -s "$data_file" ] ||
      fail "Quick Save did not write the empty list to the data folder: $(ls -l "$data_file" 2>&1)"
    cmp -s "$home/.ssh/authorized_keys" "$case_dir/keys.before" ||
      fail "authorized_keys was changed: $(od -c "$home/.ssh/authorized_keys" | head -3)"
    [ -L "$shared/quicksave.txt" ] || fail "the link was replaced"
    kill -TERM "$pid"
    wait_end "$pid" 5
    [ "$code" = 0 ] || fail "exit status $code, want 0"
  else
    fail "no main window"
  fi
else
  skipped="$case_name (it takes root, to run as two users)"
fi

# ---------------------------------------------------------------------------
# The program's own folder, private; settings and runtime folders per case.
app_dir="$xs_dir/app"
mkdir -p "$app_dir"
cp "$program" "$app_dir/murmex-pro"
app="$app_dir/murmex-pro"

new_case "settings files that are FIFOs or huge"
config="$case_dir/config"
mkdir -p "$config/Murmex Pro" "$case_dir/runtime"
chmod 700 "$case_dir/runtime"
mkfifo "$config/Murmex Pro/Delay.conf" "$config/Murmex Pro/Way.conf"
truncate -s 300M "$config/Murmex Pro/TxtTime.conf"  # sparse: no disk used
case_env=(XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$case_dir/runtime" XDG_DATA_HOME="$case_dir/data")
for run in first second; do
  start "$case_dir/$run.log" "${case_env[@]}"
  if xs_window_named "^$xs_main_title\$" 5 "$pid" >/dev/null; then
    sleep 0.5
    kill -TERM "$pid"
    wait_end "$pid" 5
    [ "$code" = 0 ] || fail "$run start: exit status $code after SIGTERM, want 0"
  else
    fail "$run start: no main window within 5 s; the program said: $(cat "$case_dir/$run.log")"
    kill -TERM "$pid" 2>/dev/null || true
    wait_end "$pid" 3
    [ "$code" != timeout ] || fail "$run start: SIGTERM did not end it"
  fi
done
[ -p "$config/Murmex Pro/Delay.conf" ] && [ -p "$config/Murmex Pro/Way.conf" ] || fail "a FIFO was replaced"
[ "$(stat -c %s "$config/Murmex Pro/TxtTime.conf")" = $((300 * 1024 * 1024)) ] ||
  fail "the huge file was rewritten"
grep -q "left alone" "$case_dir/first.log" || fail "nothing said why the files were left alone"

# Copies that find no runtime folder of their own (XDG_RUNTIME_DIR unset, and
# the folder Qt would make is another user's) meet in the data folder.
new_case "a runtime folder that another user made"
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$case_dir/tmp/runtime-$(id -un)"
  chown nobody: "$case_dir/tmp/runtime-$(id -un)"
else
  : >"$case_dir/tmp-runtime-blocker"  # no folder can be made where a file is
  mkdir -p "$case_dir/tmp"
  mv "$case_dir/tmp-runtime-blocker" "$case_dir/tmp/runtime-$(id -un)"
fi
case_env=(-u XDG_RUNTIME_DIR TMPDIR="$case_dir/tmp" XDG_CONFIG_HOME="$case_dir/config"
  XDG_DATA_HOME="$case_dir/data")
start "$case_dir/first.log" "${case_env[@]}"
first=$pid
if xs_window_named "^$xs_main_title\$" 15 "$first" >/dev/null; then
  start "$case_dir/second.log" "${case_env[@]}"
  second=$pid
  answer_box "$second" "the second copy started"
  wait_end "$second" 10
  [ "$code" = 1 ] || fail "the second copy ended with $code, want 1"
  grep -qx "Murmex Pro: Murmex Pro is already running." "$case_dir/second.log" ||
    fail "the second copy said: $(cat "$case_dir/second.log")"
  [ -f "$case_dir/data/Murmex Pro/murmex-pro.lock" ] || fail "no lock file in the data folder"
  kill -0 "$first" 2>/dev/null || fail "the first copy ended"
  kill -TERM "$first"
  wait_end "$first" 5
else
  fail "no main window; the program said: $(cat "$case_dir/first.log")"
fi

# The menu shortcuts while the rate box has the focus: a text box would take
# Ctrl+A, Ctrl+C and Ctrl+E as its own editing keys.
new_case "menu shortcuts in the rate box"
mkdir -p "$case_dir/runtime" "$case_dir/app"
chmod 700 "$case_dir/runtime"
cp "$program" "$case_dir/app/murmex-pro"
app="$case_dir/app/murmex-pro"
printf 'one\r\ntwo\r\n' >"$case_dir/app/quicksave.txt"
start "$case_dir/program.log" XDG_CONFIG_HOME="$case_dir/config" XDG_RUNTIME_DIR="$case_dir/runtime" \
  XDG_DATA_HOME="$case_dir/data"
if xs_open_main "$pid" "$case_dir/program.log"; then
  main=$xs_main
  xdotool key ctrl+o
  sleep 0.3
  # The list has the focus; the rate box is the last stop of the tab chain.
  for i in 1 2 3 4 5 6; do xdotool key Tab; done
  xdotool key ctrl+a
  if dialog=$(xs_window_named "^Add Message\$" 5 "$pid"); then
    xs_focus "$dialog" && xdotool type -- "three" && xdotool key Return
    sleep 0.5
  else
    fail "Ctrl+A opened no Add Message dialog"
  fi
  xs_focus "$main"
  xdotool key ctrl+e  # no message is selected: a box says so
  answer_box "$pid" "Ctrl+E did not edit"
  xs_focus "$main"
  xdotool key ctrl+c
  sleep 0.3
  xdotool key ctrl+s
  saved_empty() { [ -f "$case_dir/app/quicksave.txt" ] && [ ! -s "$case_dir/app/quicksave.txt" ]; }
  xs_wait_until 5 saved_empty ||
    fail "Ctrl+C did not clear the list: the saved file holds $(od -c "$case_dir/app/quicksave.txt" | head -2)"
  kill -TERM "$pid"
  wait_end "$pid" 5
else
  fail "no main window"
fi

[ -z "$skipped" ] || echo "SKIPPED: $skipped"
if [ $failures -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed ($failures faults)"; fi
[ $failures -eq 0 ] || exit 1
[ -z "$skipped" ] || exit 77
