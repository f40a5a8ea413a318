# shellcheck shell=bash
# Shell functions for Windows programs under Wine on a private X session
# (xsession.sh, sourced here too). Sourced by the Windows test run, the zip's
# end-to-end test and the Windows footprint bench.
# shellcheck source=tests/e2e/xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"

# Uses the Wine prefix in DIR, creating it when it is not there yet. No
# prompts to download Mono or Gecko (nothing here needs them), no debugging
# output, the regional settings of en-US from the C.UTF-8 locale on every
# machine, and no DLL path but the program's own folder and Wine's. The
# windows ask for Verdana, which every Windows has and Wine lacks; it is drawn
# as DejaVu Sans instead of Wine's serif fallback.
wine_prefix() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
  export LC_ALL=C.UTF-8 LANG=C.UTF-8
  unset WINEPATH
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  echo "Creating the Wine prefix in $WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver -w
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Verdana /d 'DejaVu Sans' /f >/dev/null 2>&1
  wineserver -w
}

# Ends every Wine program, then the X session.
wine_stop() {
  local status=$?
  wineserver -k 2>/dev/null || true
  xs_stop "$status"
}
