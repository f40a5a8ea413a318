#!/usr/bin/env bash
# Proves Murmex Pro on another Debian release from this machine, in a fresh
# root of that release (scripts/debian-root.sh makes it once and keeps it
# packed in a cache; every run unpacks it anew):
#   - the Linux suite (core, settings, qt, x11, ui, e2e, Wayland included),
#     built and run as the README's test command builds and runs it;
#   - with --asan, the same suite under AddressSanitizer and
#     UndefinedBehaviorSanitizer;
#   - the Debian package that the suite built, installed with apt as a new
#     user of the release installs it (scripts/check-package-install.sh);
#   - with --zip ZIP RECEIVER, the Windows zip's end-to-end test under that
#     release's Wine.
# Run as root (it mounts and enters roots).
#   test-release.sh RELEASE [--asan] [--zip ZIP RECEIVER_EXE]
set -euo pipefail
root_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$root_dir"
release=${1:?usage: test-release.sh RELEASE [--asan] [--zip ZIP RECEIVER_EXE]}
shift
asan=no zip="" receiver=""
while [ $# -gt 0 ]; do
  case $1 in
    --asan) asan=yes; shift ;;
    --zip) zip=$(realpath "$2"); receiver=$(realpath "$3"); shift 3 ;;
    *) echo "test-release.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
roots="$root_dir/build/roots"
full="$roots/$release"
root_script="$root_dir/scripts/debian-root.sh"
trap '"$root_script" remove "$full"' EXIT

phases=()
phase() {  # NAME COMMAND...
  local name=$1 t0 code=0
  shift
  t0=$(date +%s)
  echo "== $release: $name"
  "$@" || code=$?
  phases+=("$(printf '%-28s %5d s%s' "$name" $(($(date +%s) - t0)) "$([ $code = 0 ] || echo "  FAILED ($code)")")")
  return $code
}
in_full() { "$root_script" run "$full" "$@"; }

status=0
phase "root" "$root_script" make "$release" "$full"
"$root_script" copy-tree "$full" src
in_full cat /etc/os-release | grep -E '^PRETTY_NAME='

# The same steps as scripts/test.sh, without the Windows build, which is made
# on one release only (scripts/test-windows.sh).
suite() {
  in_full bash -c 'cd /src && ./scripts/install-deps.sh && cmake --preset default >/dev/null &&
    cmake --build --preset default && ctest --preset default -j "$(./scripts/test-jobs.sh)"'
}
phase "suite" suite || status=1

if [ $asan = yes ]; then
  sanitizers() {
    in_full bash -c 'cd /src && cmake --preset asan >/dev/null && cmake --build --preset asan && ctest --preset asan -j "$(./scripts/test-jobs.sh)"'
  }
  phase "suite under sanitizers" sanitizers || status=1
fi

install_package() {
  local deb
  deb=$(ls "$full"/src/build/default/package/murmex-pro_*_amd64.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || { echo "FAIL: the suite made no Debian package"; return 1; }
  "$root_dir/scripts/check-package-install.sh" "$release" "$deb"
}
phase "package installed with apt" install_package || status=1

if [ -n "$zip" ]; then
  windows_zip() {
    mkdir -p "$full/tmp/zip"
    cp "$zip" "$receiver" "$full/tmp/zip/"
    in_full bash -c "wine --version && cd /src && bash tests/e2e/windows/windows_zip_e2e.sh \
      /tmp/zip/$(basename "$zip") /tmp/zip/$(basename "$receiver") /tmp/zip/work"
  }
  phase "Windows zip under Wine" windows_zip || status=1
fi

echo "== $release: phases"
printf '  %s\n' "${phases[@]}"
exit $status
