#!/bin/bash
# A wine session for the Windows tests: its own Xvfb and a private wine
# prefix under DIR, with a wineserver that stays up until "stop", so that the
# tests in between start quickly.
# usage: session.sh start DIR [LOGPIXELS [managed|unmanaged]]  |  session.sh stop DIR
# Windows are left to a window manager (which the caller starts) when
# "managed"; the default, for tests without one, is "unmanaged".
# ZEICHNEN_WINE_SCREEN sets the screen size (default 1280x1024).
# Every wait is on a condition, bounded by a limit that ZEICHNEN_TIME_SCALE
# scales; "stop" ends exactly the processes "start" made, and so does a
# "start" that is interrupted (Ctrl-C, SIGTERM); should "stop" never come
# (a test run killed), Xvfb and wineserver end themselves when idle.
set -u
source "$(dirname "$0")/../../scripts/timescale.sh"
cmd=$1 dir=$2 dpi=${3:-96} managed=no
[ "${4:-unmanaged}" = managed ] && managed=yes
# No menu entries or icons in the user's home (winemenubuilder writes them
# for every shortcut a program in the prefix makes).
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"

stop() {
  if [ -d "$WINEPREFIX" ]; then timeout "$(scaled 20)" wineserver -k >/dev/null 2>&1; fi
  if [ -f "$dir/xvfb.pid" ]; then
    pid=$(cat "$dir/xvfb.pid")
    kill "$pid" 2>/dev/null
    wait_until 5 "Xvfb ($pid) to end" gone "$pid" 2>/dev/null || kill -9 "$pid" 2>/dev/null
    rm -f "$dir/xvfb.pid"
  fi
  rm -f "$dir/display"
}

gone() { ! kill -0 "$1" 2>/dev/null; }

# run_wine SECONDS ARGS...: one wine program of the set-up, its output in
# wineboot.log; says how it failed and what it wrote.
run_wine() {
  local limit rc
  limit=$(scaled "$1") || return 2
  shift
  timeout "$limit" "$(dirname "$0")/wine.sh" "$@" >>"$dir/wineboot.log" 2>&1
  rc=$?
  [ $rc = 0 ] && return 0
  if [ $rc = 124 ]; then echo "wine $* did not finish in $limit s" >&2
  else echo "wine $* failed with exit code $rc" >&2; fi
  cat "$dir/wineboot.log" >&2
  return 1
}

start() {
  stop
  trap 'stop; exit 143' TERM
  trap 'stop; exit 130' INT
  mkdir -p "$dir"
  rm -f "$dir/display.fd"
  # Xvfb picks a free display itself and writes its number to fd 3. Its
  # output goes to a file: the test run waits for every pipe it handed out.
  # Should "stop" never come (a test run ended by force), it ends itself a
  # while after its last client, wine's desktop, has gone. Only the abstract
  # socket and no lock file: nothing of it in /tmp.
  setsid Xvfb -displayfd 3 -screen 0 "${ZEICHNEN_WINE_SCREEN:-1280x1024}x24" -nolisten tcp -nolisten unix -nolock \
    -terminate "$(scaled_int 120)" 3>"$dir/display.fd" >"$dir/xvfb.log" 2>&1 </dev/null &
  echo $! >"$dir/xvfb.pid"
  if ! wait_until 10 "Xvfb to name its display" test -s "$dir/display.fd"; then
    cat "$dir/xvfb.log" >&2; stop; return 1
  fi
  echo ":$(tr -d '\n' <"$dir/display.fd")" >"$dir/display"
  export DISPLAY=$(cat "$dir/display")
  : >"$dir/wineboot.log"
  # The server of this prefix stays up for the tests (it would otherwise
  # quit, and start again, between two of them), but not for ever: without a
  # "stop" it quits once no wine program has run for a while. It is started
  # first: a second server for the prefix would not start while the one
  # wineboot brings up is still there, and that one quits seconds after.
  mkdir -p "$WINEPREFIX"
  setsid wineserver -p"$(scaled_int 300)" >>"$dir/wineboot.log" 2>&1 </dev/null || { stop; return 1; }
  run_wine 180 wineboot.exe -i || { stop; return 1; }
  # Without a window manager (the tests of the controls run without one)
  # wine waits for one at every window it hides; unmanaged windows need none.
  if [ "$managed" = no ]; then
    run_wine 60 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f || { stop; return 1; }
  fi
  # The same for the prefix's programs started with other overrides.
  run_wine 60 reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d '' /f || { stop; return 1; }
  if [ "$dpi" != 96 ]; then
    # The system's dpi, where wine's user32 and gdi32 read it.
    for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
      run_wine 60 reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f || { stop; return 1; }
    done
  fi
  trap - TERM INT
  echo "wine session on $DISPLAY in $WINEPREFIX"
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
