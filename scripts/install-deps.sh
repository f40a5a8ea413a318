#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Murmex Pro
# needs, on Debian 12, Debian 13 and Debian testing alike (every name here is
# the same on all three, and only a few tools that CI runs on Debian 12 and 13
# may be missing from testing: see where_carried). Safe to run again: it
# installs only what is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libx11-dev libxtst-dev libxi-dev libxkbcommon-dev
  libgtest-dev libgmock-dev googletest
  # running and the end-to-end tests: a virtual display, a window manager,
  # a terminal to type into, key presses from outside, screenshots
  xvfb xauth openbox xterm xdotool x11-utils x11-xkb-utils x11-xserver-utils xkb-data
  imagemagick fonts-dejavu-core
  # a Java AWT text field to type into, as in a Java game client
  default-jdk
  # the Wayland test: Qt's Wayland platform, a headless compositor with its
  # Xwayland, key presses on its virtual keyboard, a native Wayland terminal
  qt6-wayland sway xwayland wtype foot
  # a GNOME desktop with no screen, whose portal asks the user before XTest
  # keys may reach a window: mutter on its headless back end (with its
  # Xwayland), the portal and GNOME's back end with its consent dialog, a
  # session bus and its monitor, Python's D-Bus and GLib bindings and gdbus to answer the
  # dialog through mutter's remote-desktop API, and PipeWire with its session
  # manager for the remote-desktop and screencast sessions mutter opens
  mutter xdg-desktop-portal xdg-desktop-portal-gnome dbus-daemon dbus-bin
  python3-dbus python3-gi gir1.2-glib-2.0 libglib2.0-bin pipewire wireplumber
  # the Windows build: a cross compiler
  g++-mingw-w64-x86-64-posix
  # Qt for Windows from Debian's source package (apt-get source), and the zip
  dpkg-dev patch xz-utils python3
  # the Debian package and its checks
  lintian desktop-file-utils appstream
  # CI's roots of other Debian releases, kept packed in a cache
  debootstrap zstd
)

# Installed where the release carries them: Debian testing has dropped
# LLVM 19 for newer ones, and Wine is out of it for now (unstable has it).
# Without them a machine still builds and tests the Linux suite, and the
# check that needs one says so.
where_carried=(
  # the fuzzers and the formatter: one LLVM on Debian 12 and 13, so that both
  # format and fuzz alike (llvm-19 has the symbolizer that puts names and
  # lines into the fuzzers' sanitizer reports)
  clang-19 libclang-rt-19-dev llvm-19 clang-format-19
  # the Windows build's tests and the zip's end-to-end test
  wine wine64
)

# One query for all of them: a name dpkg does not know is simply not printed.
declare -A installed=()
while read -r name status; do
  [ "$status" = ii ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" "${where_carried[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
missing_carried=()
for p in "${where_carried[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing_carried+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_carried[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
not_carried=()
for p in "${missing_carried[@]}"; do
  # Read whole: `grep -q` would stop reading at its match, and apt-cache,
  # cut off, would fail the pipeline under pipefail now and then.
  candidate=$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: //p')
  if [ -n "$candidate" ] && [ "$candidate" != "(none)" ]; then
    missing+=("$p")
  else
    not_carried+=("$p")
  fi
done
[ ${#not_carried[@]} -eq 0 ] ||
  echo "Not in this release, so left out: ${not_carried[*]} (the format check, the fuzzers or the Windows tests need them)"
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
