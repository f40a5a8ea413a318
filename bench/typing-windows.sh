#!/usr/bin/env bash
# Typing fidelity and speed on Windows, under Wine: typing_bench_win32 types
# messages of 80 characters the US layout lacks (Cyrillic, a CJK line: sent as
# Unicode packets) beside messages of 80 Latin letters it has, through the
# player and the SendInput back end, into a real EDIT control, and prints
# per set the messages and characters that came exactly, the median and
# largest time per message, and the ratio of the medians, lacks / has.
# Targets: 100 % fidelity, lacks <= 1.7 x has; exits non-zero when one is
# missed.
# Builds the bench in the Windows build tree first; scripts/package-windows.sh
# configures that tree (it is run here when there is none yet). The bench runs
# in a fresh Wine prefix on a private X display with a window manager.
# Usage: bench/typing-windows.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[ -f build/windows/CMakeCache.txt ] || ./scripts/package-windows.sh
cmake --build --preset windows --target typing_bench_win32 >/dev/null
bench=$root/build/windows/bench/typing_bench_win32.exe

# shellcheck source=../tests/e2e/windows/wine-session.sh
source "$root/tests/e2e/windows/wine-session.sh"
trap wine_stop EXIT
xs_start
wine_prefix "$xs_dir/prefix" >/dev/null
status=0
"$root/cmake/wine-run.sh" "$bench" || status=$?
exit $status
