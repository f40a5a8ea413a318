#!/usr/bin/env bash
# Fails, naming the places, when ShellCheck warns about a shell script of the
# tree (.shellcheckrc says where sourced files are found: run from the top of
# the tree, as this script does).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
shellcheck -S warning -x "${scripts[@]}"
echo "Shell scripts: ${#scripts[@]} without a ShellCheck warning"
