# The messages the end-to-end typing tests send, and what must arrive for each:
# plain text, chat prefixes, characters outside the layout (é € ß ẞ ü 日本 ©,
# typed through spare keys bound for the moment), and key strings whose
# braces and parentheses type something else than they show.
# shellcheck shell=bash
messages=(
  "Hello, World!"
  "glow1:wave:hi"
  "café €"
  "+(ab)c"
  "{a 3}"
  "hi :)"
  "[PvP] 2{+}2=4 100{%} {~}{^}"
  "ß ẞ ü 日本 ©"
)
expected=(
  "Hello, World!"
  "glow1:wave:hi"
  "café €"
  "ABc"
  "aaa"
  "hi :)"
  "[PvP] 2+2=4 100% ~^"
  "ß ẞ ü 日本 ©"
)

# Compares the lines of FILE with the table, round after round; says each
# difference and returns 1 when there is one or when fewer lines than
# messages arrived.
compare_with_table() {  # FILE
  local file=$1 status=0 n=${#messages[@]} i want
  local -a got
  mapfile -t got <"$file"
  if [ ${#got[@]} -lt "$n" ]; then
    echo "FAIL: only ${#got[@]} lines arrived"
    status=1
  fi
  for ((i = 0; i < ${#got[@]}; i++)); do
    want=${expected[$((i % n))]}
    if [ "${got[$i]}" != "$want" ]; then
      echo "FAIL: line $((i + 1)): got '$(printf '%s' "${got[$i]}" | od -An -c | tr -s ' ')' want '$want'"
      status=1
    fi
  done
  echo "lines typed: ${#got[@]} (of $n messages)"
  return $status
}
