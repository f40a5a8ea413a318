#!/usr/bin/env bash
# Fails, naming the places, when ShellCheck warns about a shell script of the
# tree (.shellcheckrc says where sourced files are found: run from the top of
# the tree, as this script does).
# ShellCheck is installed here, not by install-deps.sh: only this machine's
# CI runs it, and that list is also the recipe of the Debian roots that CI
# keeps packed, which a new name there would make anew.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v shellcheck >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends shellcheck
fi
mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
shellcheck -S warning -x "${scripts[@]}"
echo "Shell scripts: ${#scripts[@]} without a ShellCheck warning"
