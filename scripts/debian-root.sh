#!/usr/bin/env bash
# Roots of other Debian releases, for building and testing Murmex Pro there
# from this machine (CI proves Debian 12, Debian 13 and Debian testing this
# way).
#
#   debian-root.sh make RELEASE DIR [--bare]
#       Makes DIR a fresh root of Debian RELEASE (trixie, bookworm, forky ...) with
#       every package of scripts/install-deps.sh in it; with --bare, a minimal
#       root only, as a new user's machine starts. The root is made once by
#       debootstrap from the archive this machine's apt already uses, packed
#       into a cache outside the tree, keyed by the release and a hash of the
#       recipe (this script, and install-deps.sh for a full root), and
#       unpacked fresh for every call.
#   debian-root.sh prepare RELEASE [--bare]
#       Only makes sure the cache holds that root (making it if not).
#   debian-root.sh run DIR [--user NAME] COMMAND...
#       Runs COMMAND as root in DIR (or as the root's user NAME), with /proc,
#       /sys and /dev bound in, in a clean environment; the binds
#       are undone however COMMAND ends.
#   debian-root.sh copy-tree DIR PATH
#       Copies the files of this git tree (tracked, and new ones not ignored,
#       as they are in the work tree) to DIR/PATH, with no build folder.
#   debian-root.sh remove DIR
#       Undoes any bind left in DIR and deletes it.
#
#   MURMEX_CACHE   the cache folder (default ${XDG_CACHE_HOME:-~/.cache}/murmex-pro)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${MURMEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/murmex-pro}

log() { echo "debian-root: $*" >&2; }
die() {
  log "$*"
  exit 1
}
[ "$(id -u)" -eq 0 ] || die "making and entering a root needs root (sudo $0 ...)"

# The archive this machine's apt uses for Debian, and its security archive, as
# apt itself reports them: a local mirror serves the other release too.
archive_uris() {
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  apt-cache policy 2>/dev/null | awk -v main="$codename/main" -v sec="$codename-security/main" '
    $3 == main && !a { print "archive", $2; a = 1 }
    $3 == sec && !s { print "security", $2; s = 1 }'
}

mount_root() {  # DIR
  local dir=$1
  mount -t proc proc "$dir/proc"
  mount --rbind /sys "$dir/sys"
  mount --make-rslave "$dir/sys"
  # /dev with what is mounted below it (/dev/shm, which Wayland compositors
  # and clients share buffers in, and /dev/pts); as a slave, so that undoing
  # the binds never reaches this machine's own.
  mount --rbind /dev "$dir/dev"
  mount --make-rslave "$dir/dev"
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
}

mounts_under() {  # DIR
  findmnt -rn -o TARGET | awk -v d="$1" 'index($0, d) == 1 && (length($0) == length(d) || substr($0, length(d) + 1, 1) == "/")'
}

unmount_root() {  # DIR
  local dir m
  dir=$(cd "$1" 2>/dev/null && pwd) || return 0
  # Innermost first: whatever a command left mounted below the root too.
  while read -r m; do
    umount -l "$m" 2>/dev/null || true
  done < <(mounts_under "$dir" | sort -r)
}

in_root() {  # DIR COMMAND...
  local dir=$1
  shift
  mount_root "$dir"
  local code=0
  chroot "$dir" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM="${TERM:-dumb}" ${CI:+CI=$CI} "$@" || code=$?
  unmount_root "$dir"
  return $code
}

# Prints the packed root of RELEASE, made first if the cache lacks it.
packed_root() {  # RELEASE bare|full
  local release=$1 kind=$2
  local key
  # The recipe: how a root is made, and for a full root what goes into it.
  key=$( (echo "$release $kind"; declare -f build_root; [ "$kind" = bare ] || cat "$here/install-deps.sh") |
    sha256sum | cut -c1-12)
  local packed="$cache/root-$release-$kind-$key.tar.zst"
  mkdir -p "$cache"
  if [ ! -f "$packed" ]; then
    exec 8>"$cache/root-$release-$kind.lock"
    flock 8
    [ -f "$packed" ] || build_root "$release" "$kind" "$packed" >&2
    exec 8>&-
  fi
  echo "$packed"
}

make_root() {  # RELEASE DIR bare|full
  local packed
  packed=$(packed_root "$1" "$3")
  remove_root "$2"
  mkdir -p "$2"
  tar -C "$2" -I zstd --numeric-owner -xpf "$packed"
}

build_root() {  # RELEASE bare|full PACKED
  local release=$1 kind=$2 packed=$3
  local archive security t0
  archive=$(archive_uris | awk '$1 == "archive" {print $2}')
  security=$(archive_uris | awk '$1 == "security" {print $2}')
  [ -n "$archive" ] || die "apt knows no Debian archive here (apt-get update first)"
  work="$packed.work"  # global, for the trap
  remove_root "$work"
  trap 'unmount_root "$work"; rm -rf "$work"' EXIT
  t0=$(date +%s)
  log "making a $kind root of Debian $release from $archive (once; then it is kept in $cache)"
  # debootstrap has a script for each release it knew when it was made; one
  # younger than it (Debian 12's knows no forky) is made with unstable's,
  # which every release since Debian 12 shares anyway.
  local script=/usr/share/debootstrap/scripts/$release
  [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
  debootstrap --variant=minbase "$release" "$work" "$archive" "$script" >"$work.log" 2>&1 ||
    { tail -n 30 "$work.log" >&2; die "debootstrap failed; the whole log: $work.log"; }
  rm -f "$work/etc/apt/sources.list"
  # A released Debian's own Release file never expires; a rolling one's
  # (testing, unstable) says Valid-Until a week on, and a mirror that is a
  # snapshot serves it past that date, when apt would refuse the whole
  # archive. Such a root takes the archive as the mirror has it.
  if grep -qs '^Valid-Until:' "$work/var/lib/apt/lists/"*_dists_"${release}"_*Release; then
    echo 'Acquire::Check-Valid-Until "false";' >"$work/etc/apt/apt.conf.d/99mirror-snapshot"
    log "$release is a rolling release: its root's apt does not check Valid-Until"
  fi
  {
    printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\n' "$archive" "$release" "$release"
    printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
    if [ -n "$security" ]; then
      printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\n' "$security" "$release"
      printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
    fi
  } >"$work/etc/apt/sources.list.d/debian.sources"
  in_root "$work" apt-get update -qq >>"$work.log" 2>&1 || die "apt-get update failed in the root; log: $work.log"
  if [ "$kind" = full ]; then
    mkdir -p "$work/tmp/murmex-deps"
    cp "$here/install-deps.sh" "$work/tmp/murmex-deps/"
    in_root "$work" bash /tmp/murmex-deps/install-deps.sh >>"$work.log" 2>&1 ||
      { tail -n 30 "$work.log" >&2; die "install-deps.sh failed in the $release root; the whole log: $work.log"; }
    rm -rf "$work/tmp/murmex-deps"
  fi
  in_root "$work" apt-get clean
  rm -rf "$work/var/lib/apt/lists/"*_Packages* "$work/var/log/apt/"* "$work/tmp/"*
  tar -C "$work" -I 'zstd -T0 -3' --numeric-owner -cpf "$packed.part" .
  mv "$packed.part" "$packed"
  rm -rf "$work" "$work.log"
  trap - EXIT
  log "the $kind $release root took $(($(date +%s) - t0)) s; packed: $packed ($(du -h "$packed" | cut -f1))"
}

remove_root() {  # DIR
  [ -e "$1" ] || return 0
  unmount_root "$1"
  if [ -n "$(mounts_under "$(cd "$1" && pwd)")" ]; then
    die "$1 still has something mounted; not deleting it"
  fi
  rm -rf "$1"
}

copy_tree() {  # DIR PATH
  local dest="$1/$2"
  mkdir -p "$dest"
  (cd "$here/.." && git ls-files -z --cached --others --exclude-standard | grep -zv '^build/' |
    tar --null -T - -cf -) | tar -C "$dest" -xf -
}

case "${1:-}" in
  make)
    [ $# -ge 3 ] || die "usage: debian-root.sh make RELEASE DIR [--bare]"
    make_root "$2" "$3" "$([ "${4:-}" = --bare ] && echo bare || echo full)"
    ;;
  prepare)
    [ $# -ge 2 ] || die "usage: debian-root.sh prepare RELEASE [--bare]"
    packed_root "$2" "$([ "${3:-}" = --bare ] && echo bare || echo full)" >/dev/null
    ;;
  run)
    [ $# -ge 3 ] || die "usage: debian-root.sh run DIR [--user NAME] COMMAND..."
    dir=$2
    shift 2
    if [ "$1" = --user ]; then
      user=$2
      shift 2
      set -- setpriv --reuid="$user" --regid="$user" --init-groups "$@"
    fi
    trap 'unmount_root "$dir"' EXIT
    in_root "$dir" "$@"
    ;;
  copy-tree)
    [ $# -eq 3 ] || die "usage: debian-root.sh copy-tree DIR PATH"
    copy_tree "$2" "$3"
    ;;
  remove)
    [ $# -eq 2 ] || die "usage: debian-root.sh remove DIR"
    remove_root "$2"
    ;;
  *) die "usage: debian-root.sh make|prepare|run|copy-tree|remove ... (see the top of this script)" ;;
esac
