#!/usr/bin/env bash
# End to end, the Debian package as a user installs it: cpack builds it from
# the build folder; lintian, desktop-file-validate and appstreamcli find no
# error in it; its files are listed, and its copyright file holds LICENSE;
# unpacked into a folder of its own, the program runs from there as an
# ordinary user (not root, so that the folder beside /usr/bin/murmex-pro
# cannot be written), keeps its quick-save file in the user's data folder,
# and types into xterm.
#   package_e2e.sh BUILD_DIR KEYS_DOWN
set -euo pipefail
build=$(cd "$1" && pwd)
keys_down=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xs_stop EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
for tool in cpack lintian desktop-file-validate appstreamcli dpkg-deb setpriv; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh installs it)"; exit 1; }
done

(cd "$build" && cpack >/dev/null)
deb="$build/package/murmex-pro_$("$build/app/murmex-pro" --version | awk '{print $NF}')_amd64.deb"
[ -f "$deb" ] || { echo "FAIL: cpack made no $deb"; exit 1; }
echo "$(basename "$deb"):"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print "  " $NF}'
dpkg-deb -f "$deb" Depends | sed 's/^/  Depends: /'

lint=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true)
echo "$lint" | grep -q '^E:' && fail "lintian: $(echo "$lint" | grep '^E:')"
[ -z "$lint" ] || echo "lintian: $lint"

xs_start
root="$xs_dir/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/murmex-pro.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.murmexpro.MurmexPro.metainfo.xml" >/dev/null ||
  fail "appstreamcli: $(appstreamcli validate --no-net "$root/usr/share/metainfo/"*.xml 2>&1)"
# The licence is LICENSE, as the copyright file's License paragraph says it.
license=$(awk '/^License:/ { on = 1; next } on && /^$/ { exit } on' "$root/usr/share/doc/murmex-pro/copyright" |
          sed -e 's/^ //' -e 's/^\.$//')
[ "$license" = "$(cat "$here/../../LICENSE")" ] || fail "the copyright file's licence is not LICENSE"

# An ordinary user, with a home and a runtime folder of their own.
chmod -R a+rX "$xs_dir"
home="$xs_dir/home"
data="$home/.local/share/Murmex Pro"
mkdir -p "$data" "$home/runtime"
store_fast_talk "$home/.config"
printf 'glow1:wave:from the package\r\ncafé € {a 3}\r\n' >"$data/quicksave.txt"
chown -R nobody:nogroup "$home"
chmod 700 "$home/runtime"

out="$xs_dir/typed.txt"
xs_sink_terminal "$out"
# A fresh environment, but for the sanitizers' options when the suite runs under them.
sanitizers=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -z "${!name:-}" ] || sanitizers+=("$name=${!name}")
done
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$home" XDG_RUNTIME_DIR="$home/runtime" LANG=C.UTF-8 \
  "${sanitizers[@]}" "$root/usr/bin/murmex-pro" >"$xs_dir/program.log" 2>&1 &
pid=$!
xs_pids+=("$pid")
xs_open_main "$pid" "$xs_dir/program.log"
main=$xs_main
xdotool key ctrl+o
sleep 0.3
xs_focus "$xs_term"
xs_press_f12
xs_wait_lines "$out" 2 20 || fail "the messages did not arrive"
xs_press_f12
sleep 1.5
mapfile -t got < <(sed -e 's/\x1b\[24~//g' "$out" | grep .)
expected=("glow1:wave:from the package" "café € aaa")
for ((i = 0; i < ${#got[@]}; i++)); do
  [ "${got[$i]}" = "${expected[$((i % 2))]}" ] || fail "line $((i + 1)): '${got[$i]}'"
done
echo "typed: ${#got[@]} lines from the package's program"

# Saving goes to the data folder too, and nothing is written beside the program.
rm "$data/quicksave.txt"
xs_focus "$main"
xdotool key ctrl+s
xs_wait_until 5 test -s "$data/quicksave.txt" || fail "Quick Save wrote nothing to $data"
[ ! -e "$root/usr/bin/quicksave.txt" ] || fail "Quick Save wrote beside the program"
kill -TERM "$pid"
wait "$pid" || { fail "the program did not end cleanly:"; cat "$xs_dir/program.log"; }
"$keys_down" >/dev/null || fail "keys left down"

[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
