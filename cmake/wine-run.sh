#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest. The Wine processes a program
# starts (services, the desktop) outlive it and keep every file it inherited
# open, so the program writes to a file of its own, and the file is shown
# once the program has ended; CTest's pipe would otherwise stay open.
#
# With MURMEX_XKB_LAYOUT set (de, fr, ...), the X server's keyboard layout is
# that layout while the program runs; Wine takes its layout from the X
# server's when a program starts.
#
# With --dll-path DIR:DIR... first, Wine looks for DLLs in those Linux folders
# too, after the program's own folder.
set -u
if [ "${1:-}" = --dll-path ]; then
  WINEPATH=""
  IFS=: read -r -a dirs <<<"$2"
  for d in "${dirs[@]}"; do WINEPATH+="${WINEPATH:+;}Z:${d//\//\\}"; done
  export WINEPATH
  shift 2
fi
log=$(mktemp "${TMPDIR:-/tmp}/murmex-wine.XXXXXX")
old_layout=""
pid=""
# However the run ends (CTest's timeout sends TERM): the program ended, its
# output shown, the file gone and the X layout as it was.
finish() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null
  [ -z "$old_layout" ] || setxkbmap -layout "$old_layout"
  cat "$log"
  rm -f "$log"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
if [ -n "${MURMEX_XKB_LAYOUT:-}" ]; then
  old_layout=$(setxkbmap -query | awk '/^layout:/ {print $2}')
  setxkbmap -layout "$MURMEX_XKB_LAYOUT" || { echo "cannot set the X layout $MURMEX_XKB_LAYOUT"; exit 1; }
fi
wine "$@" >"$log" 2>&1 </dev/null &
pid=$!
wait "$pid"
rc=$?
pid=""
exit "$rc"
