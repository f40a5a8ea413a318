#!/usr/bin/env bash
# Runs the benchmarks and prints their figures:
#   typing  fidelity and time per message into xterm, beside `xdotool type`
#   timer   accuracy of the send timer at rate 1, beside a plain QTimer
#   quick save  loading and saving a 100,000-line file and files at the 64 MiB
#               limit, beside plain file I/O
# Builds the default preset first. Needs no display: it starts its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target timer_bench typing_bench quicksave_bench >/dev/null
bin=build/default/bench

source tests/e2e/xsession.sh
trap xs_stop EXIT
xs_start
out="$xs_dir/typed.txt"
xs_sink_terminal "$out"
status=0
"$bin"/typing_bench "$out" || status=1
xs_stop
QT_QPA_PLATFORM=offscreen "$bin"/timer_bench || status=1
QT_QPA_PLATFORM=offscreen "$bin"/quicksave_bench || status=1
exit $status
