#!/bin/sh
# Runs a Windows program under wine. Inside the test run ZEICHNEN_WINE_DIR
# names the session that tests/wine/session.sh started: its private prefix
# and its X display. Without it, wine runs with the caller's prefix and display.
if [ -n "${ZEICHNEN_WINE_DIR:-}" ]; then
  WINEPREFIX="$ZEICHNEN_WINE_DIR/prefix"
  DISPLAY=$(cat "$ZEICHNEN_WINE_DIR/display") || exit 125
  export WINEPREFIX DISPLAY
fi
# No Mono or Gecko set-up dialogs, no debug chatter in the test output.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=d}"
export WINEDEBUG="${WINEDEBUG:--all}"
exec "$(dirname "$0")/../tests/wine/wine.sh" "$@"
