#!/usr/bin/env bash
# Builds Murmex Pro and runs every test: the core and settings rules, the Qt
# services on the offscreen platform, and the end-to-end tests on a private
# virtual X display (started by the tests themselves); then the Windows build
# and its tests under Wine.
#
# The tests run side by side (scripts/test-jobs.sh says how many at once).
# Extra arguments go to ctest and choose among the Linux tests (-L core,
# -R Quick...); a run that chooses runs only those, and no Windows tests
# (scripts/test-windows.sh runs those, and takes ctest's arguments too).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default -j "$(./scripts/test-jobs.sh)" "$@"
[ $# -eq 0 ] || exit 0
./scripts/test-windows.sh
