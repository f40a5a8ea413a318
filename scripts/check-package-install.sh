#!/usr/bin/env bash
# The Debian package as a new user of a release installs it: a bare root of
# that release (scripts/debian-root.sh), `apt install ./murmex-pro_..._amd64.deb`
# bringing in what it depends on, and the installed program answering
# --version in an empty environment with its version and nothing else.
# Run as root (it mounts and enters a root).
#   check-package-install.sh RELEASE DEB
set -euo pipefail
root_dir=$(cd "$(dirname "$0")/.." && pwd)
release=${1:?usage: check-package-install.sh RELEASE DEB}
deb=$(realpath "${2:?usage: check-package-install.sh RELEASE DEB}")
root_script="$root_dir/scripts/debian-root.sh"
bare="$root_dir/build/roots/$release-bare-$$"
trap '"$root_script" remove "$bare"' EXIT

"$root_script" make "$release" "$bare" --bare
name=$(basename "$deb")
cp "$deb" "$bare/tmp/$name"
echo "$name on a bare Debian $release root: Depends: $(dpkg-deb -f "$deb" Depends)"
if ! "$root_script" run "$bare" bash -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends ./tmp/$name >/tmp/apt.log 2>&1 || { tail -n 20 /tmp/apt.log; exit 1; }"; then
  echo "FAIL: apt could not install $name on Debian $release"
  exit 1
fi
installed=$("$root_script" run "$bare" dpkg-query -W -f='${Package} ${Version}, ${Installed-Size} KiB' murmex-pro)
want="Murmex Pro $(dpkg-deb -f "$deb" Version)"
got=$("$root_script" run "$bare" env -i /usr/bin/murmex-pro --version 2>&1) || true
if [ "$got" != "$want" ]; then
  echo "FAIL: env -i murmex-pro --version printed, instead of '$want':"
  printf '%s\n' "$got"
  exit 1
fi
echo "apt installed $installed; env -i murmex-pro --version: $got"
