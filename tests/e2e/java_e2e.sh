#!/usr/bin/env bash
# End to end with a Java client as the target: the talk demo on a virtual
# display types a table of messages into a java.awt.TextField, started and
# stopped by F12 held while the Java window has the focus. Each Enter makes the
# Java program append the field's text to a file; the file must equal the
# messages exactly, and afterwards no key may be down and the keyboard mapping
# must be as it was.
#   java_e2e.sh DEMO KEYS_DOWN
# Needs javac and an AWT (non-headless) Java runtime on the PATH.
set -euo pipefail
demo=$1
keys_down=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsession.sh
source "$here/xsession.sh"
trap xs_stop EXIT

for tool in javac java; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

xs_start

# shellcheck source=message_table.sh
source "$here/message_table.sh"
# One more, long and mixed: the point of this test is that Java reads it right.
long="Mixed Case 0123456789 !\"#\$&'*,-./:;<=>?@[\\]_\`| café Straße 9€ VÄLUE xyZ the end."
messages+=("$long")
expected+=("$long")

work=$xs_dir
mkdir "$work/classes"
javac -encoding UTF-8 -d "$work/classes" "$here/java/TypeSink.java"
printf '%s\n' "${messages[@]}" >"$work/messages.txt"
mapping_before=$(xmodmap -pke)

"$demo" --rate 1 --way 0 --delay 0 --messages-file "$work/messages.txt" >"$work/demo.log" 2>&1 &
demo_pid=$!
xs_pids+=("$demo_pid")
xs_wait_grep ready "$work/demo.log" 30

out="$work/typed.txt"
: >"$out"
title="MurmexJavaSink$$"
LC_ALL=C.UTF-8 java -cp "$work/classes" TypeSink "$out" "$title" >"$work/java.log" 2>&1 &
java_pid=$!
xs_pids+=("$java_pid")
# (A headless Java runtime ends here at once, with an AWT error in its log.)
win=""
for i in $(seq 1 600); do
  win=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1) && [ -n "$win" ] && break
  kill -0 "$java_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$win" ]; then
  echo "FAIL: the Java window did not appear:"
  cat "$work/java.log"
  exit 1
fi
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
# "ready" comes once the text field itself has the focus, not just the frame.
xs_wait_grep ready "$work/java.log" 30 || { cat "$work/java.log"; exit 1; }

xs_press_f12
xs_wait_grep started "$work/demo.log" 10
xs_wait_lines "$out" ${#messages[@]} 60 || { echo "typed so far:"; cat "$out"; exit 1; }
xs_press_f12
xs_wait_grep stopped "$work/demo.log" 10
sleep 1.5  # a message under way when talking stopped finishes

status=0
compare_with_table "$out" || status=1
# Nothing may follow the last Enter: a stop never cuts a message short. The
# Java program tells what is still in its field as it ends.
kill -TERM "$java_pid"
wait "$java_pid" 2>/dev/null || true
left=$(grep '^left: ' "$work/java.log" || echo "left: (the Java program did not say)")
if [ "$left" != "left: " ]; then
  echo "FAIL: a message was cut short: $left"
  status=1
fi

xs_check_released "$keys_down" "$mapping_before" "$demo_pid"

[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
