# shellcheck shell=bash
# The program's settings store as the scripts set it up: a file for each
# entry in CONFIG/Murmex Pro, as the program's QSettings keeps them, where
# CONFIG is the XDG_CONFIG_HOME the program runs with.

# Writes ENTRY with VALUE.
store_setting() {  # CONFIG ENTRY VALUE
  mkdir -p "$1/Murmex Pro"
  printf '[%s]\n%s=%s\n' "$2" "$2" "$3" >"$1/Murmex Pro/$2.conf"
}

# The scripts' usual store: talking at a rate of 1 s, with no random delay.
store_fast_talk() {  # CONFIG
  store_setting "$1" TxtTime 1
  store_setting "$1" Delay 0
}
