# shellcheck shell=bash
# What a test needs of the machine, gathered first and reported all at once.
# Sourced.
#   need COMMAND PACKAGE     COMMAND must be on the PATH
#   need_file FILE PACKAGE   FILE must be there
#   missing+=("WHAT (Debian package PACKAGE)")   any other need, checked by the test
#   needs_met                when anything is missing, says what and exits 1
missing=()
need() {  # COMMAND DEBIAN_PACKAGE
  command -v "$1" >/dev/null || missing+=("$1 (Debian package $2)")
}
need_file() {  # FILE DEBIAN_PACKAGE
  [ -e "$1" ] || missing+=("$1 (Debian package $2)")
}
needs_met() {
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "FAIL: this test needs, and cannot find:"
  printf '  %s\n' "${missing[@]}"
  echo "scripts/install-deps.sh installs them all."
  exit 1
}
