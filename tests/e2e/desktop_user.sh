# shellcheck shell=bash
# The user a test's own desktop runs as (Wayland compositors refuse root: as
# root, the user nobody), and running a command as that user with only the
# environment the test gives it. Sourced.
#   desktop_user          sets as_user (the command's prefix) and owner (for
#                         chown; empty when the test's own user serves); fails,
#                         saying why, when root has no user nobody
#   add_sanitizer_env     appends the suite's sanitizer options, when it runs
#                         under them, to base_env, with the leak check off
#   run_as COMMAND...     COMMAND as that user, with exactly user_env

# shellcheck disable=SC2034  # as_user and owner are the caller's
desktop_user() {
  if [ "$(id -u)" -eq 0 ]; then
    id nobody >/dev/null 2>&1 || { echo "FAIL: run as root, this test needs the user nobody"; return 1; }
    as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
    owner="$(id -u nobody):$(id -g nobody)"
  else
    as_user=()
    owner=""
  fi
}

add_sanitizer_env() {
  local name value
  for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    value=${!name:-}
    [ "$name" != ASAN_OPTIONS ] || [ -z "$value" ] || value="$value:detect_leaks=0"
    [ -z "$value" ] || base_env+=("$name=$value")
  done
}

# shellcheck disable=SC2154  # user_env is the caller's
run_as() {
  "${as_user[@]}" env -i "${user_env[@]}" "$@"
}
