#!/usr/bin/env bash
# Builds the Windows program with mingw-w64 against Qt for Windows (built
# from Debian's sources once, then cached), packs its zip, and runs every test
# of the Windows build under Wine, on a private virtual X display with a
# window manager, in a Wine prefix of its own: the core, the settings with the
# registry, the Qt services and the windows on the windows platform plugin,
# the Win32 back ends typing into real controls, and the zip end to end.
# Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
t0=$(date +%s)
./scripts/install-deps.sh
# Found out before the long build of Qt for Windows, not after it.
command -v wine >/dev/null ||
  { echo "test-windows.sh: Wine is not installed (this release does not carry it)"; exit 1; }
./scripts/package-windows.sh
t1=$(date +%s)

# shellcheck source=../tests/e2e/windows/wine-session.sh
source "$root/tests/e2e/windows/wine-session.sh"
trap wine_stop EXIT
xs_start
wine_prefix "$root/build/windows/wine-prefix"
wineserver -p  # one server for every test program, instead of one each
t2=$(date +%s)

rm -rf build/windows/test-results
ctest --preset windows "$@"

# GoogleTest's own count of the cases that ran in each program.
python3 - build/windows/test-results <<'PY'
import pathlib, sys, xml.etree.ElementTree as ET
total = failed = 0
for f in sorted(pathlib.Path(sys.argv[1]).glob("*.xml")):
    r = ET.parse(f).getroot()
    n, bad = int(r.get("tests")), int(r.get("failures")) + int(r.get("errors"))
    total, failed = total + n, failed + bad
    print(f"  {f.stem}: {n} cases, {bad} failed")
print(f"Windows tests under Wine: {total} cases, {failed} failed")
PY
t3=$(date +%s)
echo "Windows: packages, Qt, build and zip $((t1 - t0)) s, Wine prefix and display $((t2 - t1)) s, tests $((t3 - t2)) s"
