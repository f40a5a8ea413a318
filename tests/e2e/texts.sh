# shellcheck shell=bash
# The program's own texts for the scripts, read from the one place they are
# written (src/core/texts.h), so that a changed caption cannot leave a script
# waiting for the old one. Sourced; sets text_* variables.

# Prints the text of the constant kNAME; fails when there is none.
text_of() {  # NAME
  local header text
  header="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/src/core/texts.h"
  text=$(sed -n "s/^inline constexpr const char\\* k$1 = \"\\(.*\\)\";\$/\\1/p" "$header")
  [ -n "$text" ] || { echo "texts.sh: no text k$1 in $header" >&2; return 1; }
  echo "$text"
}

# shellcheck disable=SC2034  # for the scripts that source this
{
  text_main_title=$(text_of MainWindowTitle)
  text_started=$(text_of CaptionStarted)
  text_stopped=$(text_of CaptionStopped)
  text_waiting_for_x11=$(text_of CaptionWaitingForX11)
  text_waiting_for_focus=$(text_of CaptionWaitingForFocus)
  text_waiting_for_keyboard=$(text_of CaptionWaitingForKeyboard)
  text_waiting_for_game_window=$(text_of CaptionWaitingForGameWindow)
  text_waiting_for_consent=$(text_of CaptionWaitingForConsent)
  text_consent_refused=$(text_of CaptionConsentRefused)
  text_keys_refused=$(text_of CaptionKeysRefused)
}
