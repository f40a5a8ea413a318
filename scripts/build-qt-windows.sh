#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (qtbase: Core, Gui, Widgets, Test, the windows
# platform plugin, the Windows styles and the image-format plugins) with
# mingw-w64, from Debian's own source package of the same version as the
# host's Qt, whose moc, rcc and uic the build uses. The result is installed
# into a cache outside the source tree, keyed by that version and a hash of
# the recipe (the files in scripts/qt-windows/: toolchain, configure options,
# with those of one Qt version in options-X.Y.cmake, patches), and reused by
# every later run whose key matches.
#
# Prints the Qt prefix as the last line on stdout; everything else goes to
# stderr. An interrupted build leaves no prefix behind: the prefix appears,
# by one rename, only once it is complete.
#
#   MURMEX_CACHE   the cache folder (default ${XDG_CACHE_HOME:-~/.cache}/murmex-pro)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
recipe="$here/qt-windows"
cache=${MURMEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/murmex-pro}

log() { echo "build-qt-windows: $*" >&2; }

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) ||
  { log "the host's qt6-base-dev is not installed (scripts/install-deps.sh installs it)"; exit 1; }
upstream=${version%%+*}
# The recipe for this version: every file of the folder but the options of
# other Qt versions (options-X.Y.cmake, read after options.cmake).
series=$(echo "$upstream" | cut -d. -f1,2)
recipe_files=()
for f in $(cd "$recipe" && ls); do
  case $f in
    options-[0-9]*.cmake) [ "$f" = "options-$series.cmake" ] || continue ;;
  esac
  recipe_files+=("$f")
done
key=$( (echo "$version"; cd "$recipe" && for f in "${recipe_files[@]}"; do echo "== $f"; cat "$f"; done) | sha256sum | cut -c1-12)
prefix="$cache/qt-$upstream-win64-$key"
done_stamp="$prefix/murmex-qt.stamp"

if [ -f "$done_stamp" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/qt-build.lock"
if ! flock -n 9; then
  log "another build of Qt for Windows is running; waiting for it"
  flock 9
  if [ -f "$done_stamp" ]; then
    echo "$prefix"
    exit 0
  fi
fi

work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work"
t0=$(date +%s)

# The source package at exactly the host's version, with Debian's patches,
# from the archives apt already uses for the binary packages.
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -qx "Version: $version"; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  sources=$(apt-cache policy 2>/dev/null | awk -v c="$codename" '
    $4 == "amd64" && $5 == "Packages" && split($3, s, "/") == 2 && s[2] == "main" &&
    (s[1] == c || s[1] == c "-updates" || s[1] == c "-security") { print $2, s[1] }' | sort -u)
  [ -n "$sources" ] || { log "apt knows no Debian archive for $codename here (apt-get update first)"; exit 1; }
  log "adding Debian's source packages to apt (deb-src for $(cut -d' ' -f2 <<<"$sources" | paste -sd' '))"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  while read -r uri suite; do
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$uri" "$suite"
    printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n'
  done <<<"$sources" | $sudo tee /etc/apt/sources.list.d/murmex-pro-deb-src.sources >/dev/null
  $sudo apt-get update -qq
fi
(cd "$work" && apt-get source -qq "qt6-base=$version") >"$work/source.log" 2>&1 ||
  { cat "$work/source.log" >&2; log "could not fetch the source of qt6-base $version"; exit 1; }
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
[ -n "$src" ] || { log "apt-get source left no source folder"; exit 1; }
for p in "$recipe"/*.patch; do
  log "applying $(basename "$p")"
  patch -d "$src" -p1 --forward --quiet <"$p" >&2
done
t1=$(date +%s)

options=(-C "$recipe/options.cmake")
[ ! -f "$recipe/options-$series.cmake" ] || options+=(-C "$recipe/options-$series.cmake")
cmake -S "$src" -B "$work/build" -G Ninja "${options[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$recipe/toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  >"$work/configure.log" 2>&1 ||
  { tail -n 60 "$work/configure.log" >&2; log "configuring Qt failed; the whole log: $work/configure.log"; exit 1; }
t2=$(date +%s)

log "building Qt $upstream for Windows (about 1,100 steps; 30-45 minutes on 2 cores); log: $work/build.log"
cmake --build "$work/build" >"$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log" >&2; log "building Qt failed; the whole log: $work/build.log"; exit 1; }
t3=$(date +%s)

stage="$work/stage"
DESTDIR="$stage" cmake --install "$work/build" >"$work/install.log" 2>&1 ||
  { tail -n 30 "$work/install.log" >&2; log "installing Qt failed; the whole log: $work/install.log"; exit 1; }
# The licences go with the DLLs into the program's zip.
cp -r "$src/LICENSES" "$stage$prefix/licenses"
# The native Windows style: the Vista style up to Qt 6.6, the modern one from 6.7.
style=plugins/styles/qmodernwindowsstyle.dll
[ -f "$stage$prefix/plugins/styles/qwindowsvistastyle.dll" ] && style=plugins/styles/qwindowsvistastyle.dll
for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Test.dll \
         plugins/platforms/qwindows.dll $style \
         plugins/imageformats/qgif.dll plugins/imageformats/qico.dll plugins/imageformats/qjpeg.dll \
         lib/cmake/Qt6/Qt6Config.cmake; do
  [ -f "$stage$prefix/$f" ] || { log "the build made no $f"; exit 1; }
done
printf 'qt6-base %s, recipe %s, built %s: source %s s, configure %s s, build %s s\n' \
  "$version" "$key" "$(date -u +%FT%TZ)" $((t1 - t0)) $((t2 - t1)) $((t3 - t2)) \
  >"$stage$done_stamp"
mv "$stage$prefix" "$prefix"
rm -rf "$work"
log "Qt for Windows is in $prefix (source $((t1 - t0)) s, configure $((t2 - t1)) s, build $((t3 - t2)) s)"
echo "$prefix"
