#!/bin/bash
# A wine session for the Windows tests: its own Xvfb and a private wine
# prefix under DIR, with a wineserver that stays up until "stop", so that the
# tests in between start quickly.
# usage: session.sh start DIR [LOGPIXELS [managed|unmanaged]]  |  session.sh stop DIR
# Windows are left to a window manager (which the caller starts) when
# "managed"; the default, for tests without one, is "unmanaged".
# ZEICHNEN_WINE_SCREEN sets the screen size (default 1280x1024).
# Every wait is bounded; "stop" ends exactly the processes "start" made.
set -u
cmd=$1 dir=$2 dpi=${3:-96} managed=no
[ "${4:-unmanaged}" = managed ] && managed=yes
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d"

stop() {
  if [ -d "$WINEPREFIX" ]; then timeout 20 wineserver -k >/dev/null 2>&1; fi
  if [ -f "$dir/xvfb.pid" ]; then
    pid=$(cat "$dir/xvfb.pid")
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    rm -f "$dir/xvfb.pid"
  fi
  rm -f "$dir/display"
}

start() {
  stop
  mkdir -p "$dir"
  rm -f "$dir/display.fd"
  # Xvfb picks a free display itself and writes its number to fd 3. Its
  # output goes to a file: the test run waits for every pipe it handed out.
  setsid Xvfb -displayfd 3 -screen 0 "${ZEICHNEN_WINE_SCREEN:-1280x1024}x24" -nolisten tcp 3>"$dir/display.fd" >"$dir/xvfb.log" 2>&1 </dev/null &
  echo $! >"$dir/xvfb.pid"
  for _ in $(seq 100); do [ -s "$dir/display.fd" ] && break; sleep 0.1; done
  [ -s "$dir/display.fd" ] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; stop; return 1; }
  echo ":$(tr -d '\n' <"$dir/display.fd")" >"$dir/display"
  export DISPLAY=$(cat "$dir/display")
  if ! timeout 180 wineboot -i >"$dir/wineboot.log" 2>&1; then
    echo "wineboot failed" >&2; cat "$dir/wineboot.log" >&2; stop; return 1
  fi
  # Without a window manager (the tests of the controls run without one)
  # wine waits for one at every window it hides; unmanaged windows need none.
  if [ "$managed" = no ]; then
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$dir/wineboot.log" 2>&1 || { stop; return 1; }
  fi
  if [ "$dpi" != 96 ]; then
    # The system's dpi, where wine's user32 and gdi32 read it.
    for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
      timeout 60 wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >>"$dir/wineboot.log" 2>&1 || { stop; return 1; }
    done
  fi
  # The server of this prefix stays up for the tests (it would otherwise
  # quit, and start again, between two of them).
  setsid wineserver -p >>"$dir/wineboot.log" 2>&1 </dev/null
  echo "wine session on $DISPLAY in $WINEPREFIX"
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
