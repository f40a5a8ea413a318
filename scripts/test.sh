#!/usr/bin/env bash
# Builds Murmex Pro and runs every test: the core and settings rules, the Qt
# services on the offscreen platform, and the end-to-end tests on a private
# virtual X display (started by the tests themselves); then the Windows build
# and its tests under Wine. Extra arguments go to the first ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default "$@"
./scripts/test-windows.sh
