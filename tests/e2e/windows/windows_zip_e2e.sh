#!/usr/bin/env bash
# End to end on Windows as a user has it, under Wine: the zip is unzipped into
# a fresh folder and murmex-pro.exe runs from there in a fresh Wine prefix (no
# DLL path of the build tree), on a private virtual display with a window
# manager.
#   - LICENSE.txt is the tree's LICENSE, and every licence file it names is
#     there, Qt's LGPL and GPL among them, and where the source of the Qt
#     DLLs is: the qt6-base version and the patch;
#   - the main window comes with its title, the splash over it closes after 2 s;
#   - quicksave.txt, put beside the exe in Windows-1252 with CR LF, is loaded
#     with Ctrl+O; the rate is typed into the rate box; Settings sets the delay
#     to 0; Add Message adds one more message;
#   - a receiver in a process of its own has the focus; F12 held on the X
#     server starts talking; the messages arrive there exactly, Enter after
#     each; F12 stops it; no key is left down;
#   - Ctrl+S writes quicksave.txt byte-exact in Windows-1252;
#   - closing the window writes the rate, read back with `wine reg query`;
#   - the DLLs the program loaded from its folder are exactly those in the zip.
# Screenshots of the main window, Settings, Add Message and About are left in
# WORK_DIR/screenshots.
#   windows_zip_e2e.sh ZIP RECEIVER_EXE WORK_DIR
set -euo pipefail
zip=$1
receiver=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$zip" ] || { echo "FAIL: there is no zip at $zip (cpack in the build folder makes it)"; exit 1; }

# shellcheck source=wine-session.sh
source "$here/wine-session.sh"
trap wine_stop EXIT
xs_start

rm -rf "$work"
mkdir -p "$work/screenshots"
wine_prefix "$work/prefix"

mkdir -p "$work/user"
python3 -m zipfile -e "$zip" "$work/user"
app=$(find "$work/user" -mindepth 1 -maxdepth 1 -type d | head -n1)
[ -f "$app/murmex-pro.exe" ] || { echo "FAIL: the zip holds no folder with murmex-pro.exe"; exit 1; }
# Windows-1252 with CR LF, as Notepad on a Western Windows writes it.
printf 'glow1:wave:Hello, World!\r\nCaf\xe9 \x80 5 \xfc\xdf\r\n+(ab)c\r\nhi :)\r\n' >"$app/quicksave.txt"
expected=("glow1:wave:Hello, World!" "Café € 5 üß" "ABc" "hi :)" "gg wp")
expected_file=$(printf 'glow1:wave:Hello, World!\r\nCaf\xe9 \x80 5 \xfc\xdf\r\n+(ab)c\r\nhi :)\r\ngg wp\r\n' | od -An -tx1)

status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# The licence beside README.txt, every file and folder of "licenses" that
# it names, Qt's LGPL and GPL texts, and where the Qt DLLs' source is.
cmp -s "$app/LICENSE.txt" "$here/../../../LICENSE" || fail "the zip's LICENSE.txt is not the tree's LICENSE"
mapfile -t named < <(grep -o '"licenses/[^"]*"' "$app/LICENSE.txt" | tr -d '"' | sort -u)
for f in "${named[@]/#/$app/}" "$app/licenses/qt/LGPL-3.0-only.txt" "$app/licenses/qt/GPL-3.0-only.txt" \
         "$app/licenses/qt/recipe/"*.patch; do
  [ -e "$f" ] || fail "the zip holds no ${f#"$app/"}"
done
grep -q '^  qt6-base [0-9]' "$app/licenses/qt/SOURCE.txt" 2>/dev/null ||
  fail "licenses/qt/SOURCE.txt names no version of qt6-base"

shot() {  # NAME WINDOW
  import -window "$2" -frame "$work/screenshots/$1.png" 2>/dev/null || import -window root "$work/screenshots/$1.png"
}
gone() {  # WINDOW [TIMEOUT]
  local i
  for i in $(seq 1 $((${2:-10} * 10))); do
    xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
    sleep 0.1
  done
  return 1
}

program_log="$work/program.log"
started=$(date +%s.%N)
(cd "$app" && WINEDEBUG=-all,+loaddll exec wine ./murmex-pro.exe) >"$program_log" 2>&1 &
pid=$!
xs_pids+=("$pid")
if ! main=$(xs_window_named "^$xs_main_title\$" 60 "$pid"); then
  echo "FAIL: the main window did not appear; the program's output:"
  grep -v ':loaddll:' "$program_log" | tail -n 20
  exit 1
fi
appeared=$(date +%s.%N)

# The splash: the program's other window, over the main window. (Wine names
# every window of a program by the exe in WM_CLASS, and gives the splash, which
# has no title of its own, the application's name.)
# The main window is mapped a moment before the splash, so look for a while.
splash=""
for _ in $(seq 1 20); do
  for w in $(xdotool search --onlyvisible --class '^murmex-pro\.exe$' 2>/dev/null); do
    [ "$w" != "$main" ] && splash=$w
  done
  [ -n "$splash" ] && break
  sleep 0.1
done
if [ -z "$splash" ]; then
  fail "no splash window was seen over the main window"
else
  shot splash "$splash"
  if gone "$splash" 6; then
    closed=$(date +%s.%N)
    awk -v a="$appeared" -v c="$closed" 'BEGIN { d = c - a; exit !(d >= 1.5 && d <= 4.5) }' ||
      fail "the splash closed $(awk -v a="$appeared" -v c="$closed" 'BEGIN { printf "%.1f", c - a }') s after the main window appeared, not about 2 s"
  else
    fail "the splash did not close"
  fi
fi
echo "main window after $(awk -v s="$started" -v a="$appeared" 'BEGIN { printf "%.1f", a - s }') s (the first start in a fresh prefix)"

xs_focus "$main"
shot main "$main"
xdotool key ctrl+o
# Add Message: one more message, added with Enter. (While the list has the
# focus: in the rate box, Ctrl+A selects its text, as in any text box.)
xdotool key ctrl+a
if add=$(xs_window_named "^Add Message$" 10); then
  shot add-message "$add"
  xdotool type --delay 30 "gg wp"
  xdotool key Return
  gone "$add" 5 || fail "the Add Message dialog did not close"
else
  fail "the Add Message dialog did not open"
fi

# About, then its close box.
xs_focus "$main"
xdotool key ctrl+h
if about=$(xs_window_named "^About\.\.\.$" 10); then
  sleep 0.5
  shot about "$about"
  xdotool key alt+F4
  gone "$about" 5 || fail "the About window did not close"
else
  fail "the About window did not open"
fi
xs_focus "$main"
# The rate box is last in the focus order: Tab from the list six times.
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab End BackSpace BackSpace BackSpace BackSpace 1

# Settings: the delay to 0, then OK (focus starts on the chosen way; Tab
# passes OK and Cancel to the delay box).
xdotool key F4
if settings=$(xs_window_named "^Settings$" 10); then
  shot settings "$settings"
  xdotool key --delay 50 Tab Tab Tab End BackSpace 0 shift+Tab shift+Tab space
  gone "$settings" 5 || fail "the Settings dialog did not close on OK"
else
  fail "the Settings dialog did not open"
fi

xs_focus "$main"
shot main-loaded "$main"

# Talking into the receiver.
typed="$work/typed.txt"
(cd "$work" && exec wine "$receiver" "$(winepath -w "$typed")") >"$work/receiver.log" 2>&1 &
xs_pids+=("$!")
if ! target=$(xs_window_named "^Murmex Receiver$" 30); then
  echo "FAIL: the receiver did not start"
  exit 1
fi
xs_focus "$target"
xs_press_f12
for i in $(seq 1 300); do
  lines=$(grep -c '' "$typed" 2>/dev/null) || true
  [ "${lines:-0}" -ge ${#expected[@]} ] && break
  sleep 0.1
done
xwininfo -id "$main" | grep -q "IsUnMapped" || fail "the main window is not minimised while talking"
xs_press_f12
sleep 2
title=$(xdotool getwindowname "$main")
[ "$title" = "$xs_caption_stopped" ] || fail "caption after stopping: '$title'"

mapfile -t got < <(cat "$typed" 2>/dev/null)
[ ${#got[@]} -ge ${#expected[@]} ] || fail "only ${#got[@]} messages arrived"
for ((i = 0; i < ${#got[@]}; i++)); do
  want=${expected[$((i % ${#expected[@]}))]}
  [ "${got[$i]}" = "$want" ] || fail "message $((i + 1)): '${got[$i]}', want '$want'"
done
[ "$(tail -c1 "$typed" | od -An -c | tr -d ' ')" = '\n' ] || fail "the last message was not followed by Enter"
down=$(cat "$typed.keys" 2>/dev/null || echo "<no key report>")
[ -z "$down" ] || fail "virtual keys left down after stopping: $down"

# Quick save, byte for byte.
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xs_focus "$main"
xdotool key ctrl+s
sleep 1
got_file=$(od -An -tx1 "$app/quicksave.txt")
[ "$got_file" = "$expected_file" ] || { fail "quicksave.txt holds:"; od -c "$app/quicksave.txt" | head; }

# Closing the window keeps the rate.
xdotool key alt+F4
for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end when its window was closed"
# wine reg asks the running Wine server, which holds what the program wrote.
rate=$(wine reg query 'HKCU\Software\Murmex Pro\TxtTime\TxtTime' /v TxtTime 2>/dev/null | tr -d '\r' |
       awk '$1 == "TxtTime" {print $3}')
[ "$rate" = "1" ] || fail "the registry holds the rate '$rate', want '1'"
delay=$(wine reg query 'HKCU\Software\Murmex Pro\Delay\Delay' /v Delay 2>/dev/null | tr -d '\r' |
        awk '$1 == "Delay" {print $3}')
[ "$delay" = "0" ] || fail "the registry holds the delay '$delay', want '0'"

# The DLLs it loaded from its own folder are exactly the zip's.
winapp=$(winepath -w "$app" 2>/dev/null | tr -d '\r')
# (The folder goes to awk through its environment: -v would read its
# backslashes as escapes.)
loaded=$(grep -o 'Loaded L"[^"]*"' "$program_log" | sed -e 's/^Loaded L"//' -e 's/"$//' -e 's/\\\\/\\/g' |
         WINAPP="$winapp" awk 'BEGIN { dir = tolower(ENVIRON["WINAPP"]) "\\" }
           index(tolower($0), dir) == 1 { print tolower(substr($0, length(dir) + 1)) }' |
         tr '\\' '/' | grep '\.dll$' | sort -u)
shipped=$(cd "$app" && find . -iname '*.dll' | sed 's|^\./||' | tr '[:upper:]' '[:lower:]' | sort -u)
if [ "$loaded" != "$shipped" ]; then
  fail "the DLLs loaded from the folder differ from the zip's (< loaded, > in the zip):"
  diff <(echo "$loaded") <(echo "$shipped") || true
fi

echo "messages typed: ${#got[@]}; DLLs loaded from the folder: $(echo "$loaded" | wc -l)"
echo "screenshots: $work/screenshots"
[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
