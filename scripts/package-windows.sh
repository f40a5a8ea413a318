#!/usr/bin/env bash
# Builds Murmex Pro for Windows here and packs the zip that a Windows user
# downloads, build/windows/package/murmex-pro-<version>-windows-x64.zip: the
# program with the Qt DLLs, the Qt plugins it loads and the compiler's runtime
# beside it. Qt for Windows is built from Debian's sources the first time
# (30-45 minutes on 2 cores) and kept in a cache outside the tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
./scripts/install-deps.sh
qt=$(./scripts/build-qt-windows.sh)
cmake --preset windows -DMURMEX_WINDOWS_QT="$qt" >/dev/null
cmake --build --preset windows
rm -rf build/windows/package
(cd build/windows && cpack -G ZIP >/dev/null)
zip=$(ls build/windows/package/*.zip)
echo "The Windows program: $root/$zip"
