#!/usr/bin/env bash
# A GNOME desktop of Debian testing with no person at it, where XTest keys go
# through Xwayland's EI portal: the first one makes the remote-desktop portal
# ask for consent in a dialog, and every key waits until it is answered. This
# is the desktop where our typing must notice that nothing has arrived yet,
# and it runs here without a screen: mutter on its headless back end, the
# dialog answered through mutter's own remote-desktop D-Bus API, pictures
# through its screencasts, and what X clients see read with an XInput2
# raw-key listener and xev.
#
#   ei_rig.sh prepare ROOT
#       Makes ROOT a Debian testing root with everything the rig needs and
#       its user `rig` (once; a root that has them is left as it is).
#   ei_rig.sh run ROOT allow|deny|classic [OUT]
#       Runs the rig in ROOT, as `rig`, and tears it down: an X window has
#       the focus, xdotool sends `a b` through XTest, the dialog comes up, it
#       is answered with Alt+I, Alt+S (allow) or Escape (deny), then one more
#       XTest `c`. classic sends the keys into a plain Xvfb instead, for the
#       raw events of the path with no portal. Logs, pictures and
#       summary.txt go to OUT (default ./ei-rig-SCENARIO).
#
# Needs root (for the root), debootstrap and the Debian archive of this
# machine's apt. Not part of the test suite: it shows how that desktop
# behaves, for tests to be built on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
debian_root=$here/../../scripts/debian-root.sh
release=forky  # Debian testing: mutter 50 and an Xwayland with libei
user=rig
uid=1000
packages=(
  mutter xwayland                      # the compositor and its X server (which links libei)
  xdg-desktop-portal xdg-desktop-portal-gnome  # the portal and GNOME's back end, whose dialog asks
  dbus-daemon dbus-bin                 # the session bus; dbus-monitor, to see the portal's calls
  python3-dbus python3-gi gir1.2-glib-2.0 libglib2.0-bin  # mutter_input.py; gdbus
  pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools  # screencasts into pictures
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-cantarell adwaita-icon-theme gsettings-desktop-schemas  # a dialog that looks like GNOME's
  x11-utils xdotool xinput xvfb imagemagick fuse3 procps  # X clients, XTest, the classic path
  gcc libc6-dev libx11-dev libxi-dev   # the raw-key listener
)

log() { echo "ei_rig: $*" >&2; }
die() {
  log "$*"
  exit 1
}
[ "$(id -u)" -eq 0 ] || die "needs root"

# The archive this machine's apt uses for Debian, as debian-root.sh finds it.
archive() {
  apt-cache policy 2>/dev/null | awk -v main="$(. /etc/os-release && echo "$VERSION_CODENAME")/main" \
    '$3 == main { print $2; exit }'
}

prepare() {  # ROOT
  local root=$1 mirror
  if ! chroot "$root" dpkg -s "${packages[@]}" >/dev/null 2>&1 || ! chroot "$root" id "$user" >/dev/null 2>&1; then
    mirror=$(archive)
    [ -n "$mirror" ] || die "apt knows no Debian archive here (apt-get update first)"
    if [ ! -e "$root/etc/os-release" ]; then
      # debootstrap has no script of its own for a testing release younger
      # than itself (Debian 12's knows no forky); unstable's serves it.
      log "debootstrap of $release into $root from $mirror"
      mkdir -p "$root"
      debootstrap --variant=minbase "$release" "$root" "$mirror" /usr/share/debootstrap/scripts/sid \
        >"$root.debootstrap.log" 2>&1 || { tail -n 20 "$root.debootstrap.log"; die "debootstrap failed"; }
      rm -f "$root/etc/apt/sources.list"
      printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: %s\n' \
        "$mirror" "$release" "$release" /usr/share/keyrings/debian-archive-keyring.gpg \
        >"$root/etc/apt/sources.list.d/debian.sources"
      # A mirror may be a snapshot whose testing Release files have passed
      # their Valid-Until (testing's are short-lived, a stable release's have none).
      echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99snapshot"
    fi
    "$debian_root" run "$root" apt-get update -qq
    "$debian_root" run "$root" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends "${packages[@]}" >"$root.install.log" 2>&1 ||
      { tail -n 20 "$root.install.log"; die "apt-get install failed in $root"; }
    chroot "$root" id "$user" >/dev/null 2>&1 || chroot "$root" useradd -m -u "$uid" -s /bin/bash "$user"
  fi
  log "$root: $(chroot "$root" dpkg-query -W -f '${Package} ${Version}, ' mutter xwayland \
    xdg-desktop-portal xdg-desktop-portal-gnome libei1)"
}

run() {  # ROOT SCENARIO OUT
  local root=$1 scenario=$2 out=$3 inner=/home/$user/ei-rig
  case $scenario in allow | deny | classic) ;; *) die "no scenario $scenario (allow, deny, classic)" ;; esac
  prepare "$root"
  # What the user's login would have made: its runtime folder, and the
  # folder of X sockets, which mutter checks is root's and sticky.
  install -d -m 700 -o "$uid" -g "$uid" "$root/run/user/$uid"
  install -d -m 1777 -o 0 -g 0 "$root/tmp/.X11-unix"
  rm -rf "$root$inner"
  install -d -o "$uid" -g "$uid" "$root$inner" "$root$inner/out"
  install -o "$uid" -g "$uid" -m 644 "$here/ei_rig/inside.sh" "$here/ei_rig/mutter_input.py" \
    "$here/ei_rig/raw_keys.c" "$root$inner/"
  # One call of the root's `run`, for all of it: its binds of /proc, /sys and
  # /dev stay up until the last process of the rig has ended.
  local code=0
  "$debian_root" run "$root" --user "$user" bash "$inner/inside.sh" "$scenario" "$inner/out" || code=$?
  rm -rf "$out"
  mkdir -p "$out"
  cp -r "$root$inner/out/." "$out/"
  rm -f "$out/raw_keys"
  log "$scenario: exit $code; logs and pictures in $out"
  return $code
}

case "${1:-}" in
  prepare)
    [ $# -eq 2 ] || die "usage: ei_rig.sh prepare ROOT"
    prepare "$2"
    ;;
  run)
    [ $# -ge 3 ] || die "usage: ei_rig.sh run ROOT allow|deny|classic [OUT]"
    run "$2" "$3" "${4:-./ei-rig-$3}"
    ;;
  *) die "usage: ei_rig.sh prepare|run ... (see the top of this script)" ;;
esac
