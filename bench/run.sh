#!/usr/bin/env bash
# Runs the benchmarks and prints their figures:
#   typing  fidelity and time per message into xterm and into a Java text
#           field, beside `xdotool type`, while a second core is kept busy:
#           mixed messages, messages of characters the layout lacks beside
#           ones it has, and a table of layouts
#   timer   accuracy of the send timer at rate 1, beside a plain QTimer
#   quick save  loading and saving a 100,000-line file and files at the 64 MiB
#               limit, beside plain file I/O
# Builds the default preset first. Needs no display: it starts its own.
# Typing on Windows, under Wine (characters the layout lacks beside ones it
# has, into a Win32 EDIT control), is bench/typing-windows.sh: it builds in
# the Windows build tree, which this script leaves alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target timer_bench typing_bench quicksave_bench >/dev/null
bin=build/default/bench

# shellcheck source=../tests/e2e/xsession.sh
source tests/e2e/xsession.sh
busy=""
cleanup() {
  [ -n "$busy" ] && kill "$busy" 2>/dev/null
  xs_stop
}
trap cleanup EXIT
xs_start
status=0
# A second core kept busy while typing, as a game beside the program does.
sh -c 'while :; do :; done' &
busy=$!

out="$xs_dir/typed.txt"
xs_sink_terminal "$out"
"$bin"/typing_bench "$out" xterm || status=1

if command -v javac >/dev/null && command -v java >/dev/null; then
  mkdir "$xs_dir/classes"
  javac -encoding UTF-8 -d "$xs_dir/classes" tests/e2e/java/TypeSink.java
  jout="$xs_dir/java-typed.txt"
  : >"$jout"
  title="MurmexBenchJava$$"
  LC_ALL=C.UTF-8 java -cp "$xs_dir/classes" TypeSink "$jout" "$title" >"$xs_dir/java.log" 2>&1 &
  xs_pids+=("$!")
  # By its name, viewable or not: a search for a viewable one did not find
  # the Java frame after the xterm run, in 60 s (why, I have not found).
  win=""
  for _ in $(seq 1 600); do
    win=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1) && [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "the Java window did not appear in 60 s:"; cat "$xs_dir/java.log"; exit 1; }
  xs_focus "$win"
  xs_wait_grep ready "$xs_dir/java.log" 30
  "$bin"/typing_bench "$jout" java || status=1
else
  echo "typing into Java: left out, javac or java is not installed"
fi
kill "$busy"
busy=""
xs_stop
# Qt wants a runtime folder of the user's; a bare environment (CI's) has none.
runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime
fi
QT_QPA_PLATFORM=offscreen "$bin"/timer_bench || status=1
QT_QPA_PLATFORM=offscreen "$bin"/quicksave_bench || status=1
[ -z "$runtime" ] || rm -rf "$runtime"
exit $status
