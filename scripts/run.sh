#!/usr/bin/env bash
# Builds Murmex Pro and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec ./tools/talkdemo/run-demo.sh "$@"
