#!/usr/bin/env bash
# Runs each fuzzer from its seeds, for a time or for a number of executions,
# and prints for each: executions, executions a second, peak memory, corpus
# size, coverage, and whether it found anything.
#
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]      each target for SECONDS
#   fuzz/run.sh BUILD_DIR --runs N [TARGET...]     each target for N executions
#
# With no TARGET, every target runs, one after the other. FUZZ_CORPUS=DIR keeps
# each target's corpus in DIR/TARGET, so that a campaign can go on from where
# the last one stopped; otherwise the corpus is thrown away afterwards.
# Whatever a target finds is kept in BUILD_DIR/fuzz/findings/TARGET/, its log
# in BUILD_DIR/fuzz/logs/TARGET.log. Exits 1 when any target found something.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR SECONDS|--runs N [TARGET...]}
shift
if [ "${1:-}" = --runs ]; then
  limit=(-runs="${2:?--runs needs a number}")
  shift 2
else
  limit=(-max_total_time="${1:-60}")
  shift || true
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(keystring_fuzzer planner_fuzzer quicksave_fuzzer settings_fuzzer)

# Per target: the longest input and the dictionary. A key string or a setting
# is one line of text; a quick-save file holds many.
declare -A max_len=([keystring_fuzzer]=512 [planner_fuzzer]=513 [quicksave_fuzzer]=4096 [settings_fuzzer]=256)
declare -A dict=([keystring_fuzzer]=keystring [planner_fuzzer]=keystring [quicksave_fuzzer]=quicksave
                 [settings_fuzzer]=settings)

# The allocation and release stacks that AddressSanitizer records for its
# reports, and its 256 MB quarantine of freed memory, cost the planner fuzzer
# about a quarter of its time. The stacks are left out here (running the
# target on a saved input alone shows the whole report); the quarantine is
# kept at 64 MB, still hundreds of times what a usual input frees.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$build/fuzz/logs"
found=0
for t in "${targets[@]}"; do
  [ -n "${max_len[$t]:-}" ] || { echo "run.sh: no fuzz target named $t" >&2; exit 2; }
  [ -x "$build/fuzz/$t" ] || { echo "run.sh: $build/fuzz/$t is not built" >&2; exit 2; }
  corpus=${FUZZ_CORPUS:+$FUZZ_CORPUS/$t}
  corpus=${corpus:-$tmp/$t}
  findings=$build/fuzz/findings/$t
  log=$build/fuzz/logs/$t.log
  mkdir -p "$corpus" "$findings"
  if [ "$t" = planner_fuzzer ]; then
    # The planner's input ends with a byte that picks its layout and starting
    # state: the key-string seeds, each with such a byte, the fifteen in turn.
    i=0
    for seed in "$here/seeds/keystring_fuzzer/"*; do
      [ -e "$corpus/${seed##*/}" ] || { cat "$seed"; printf "\\$(printf %03o $((i % 15)))"; } >"$corpus/${seed##*/}"
      i=$((i + 1))
    done
  else
    cp -n "$here/seeds/$t/"* "$corpus"/
  fi
  start=$(date +%s.%N)
  status=0
  "$build/fuzz/$t" "${limit[@]}" -max_len="${max_len[$t]}" -dict="$here/dicts/${dict[$t]}.dict" \
    -timeout=30 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
  seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }')
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
  printf '%-17s %10s executions in %6.0f s = %6.0f a second, peak RSS %4s MB, corpus %5d files, %s: ' \
    "$t" "${runs:-0}" "$seconds" "$(awk -v n="${runs:-0}" -v s="$seconds" 'BEGIN { printf "%.1f", n / s }')" "${rss:-?}" \
    "$(find "$corpus" -type f | wc -l)" "${coverage:-no coverage line}"
  if [ "$status" -eq 0 ]; then
    echo "nothing found"
  else
    found=1
    echo "FOUND something (exit $status)"
    { grep -E 'ERROR|runtime error|for input of|Test unit written' "$log" || true; } | head -n 5 | sed 's/^/    /'
  fi
done
exit "$found"
