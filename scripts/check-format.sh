#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree differs from what the
# project's .clang-format makes of it. `clang-format-19 -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Without it every file would look unformatted (a release may lack LLVM 19).
command -v clang-format-19 >/dev/null ||
  { echo "check-format.sh: clang-format-19 is not installed (this release does not carry it)"; exit 1; }
bad=()
while IFS= read -r f; do
  clang-format-19 --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files '*.cpp' '*.h' '*.c')
if [ ${#bad[@]} -gt 0 ]; then
  echo "These files are not formatted as .clang-format says (clang-format-19 -i mends them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "Formatting: every C++ file as .clang-format says"
