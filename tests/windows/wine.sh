#!/usr/bin/env bash
# Runs a Windows program of the tests under Wine: in the tests' own prefix (QUARNEL_WINEPREFIX,
# else build-windows/wineprefix), made on first use, with Wine's own messages off and no debugger
# (a crash ends the program with an error instead of waiting in the debugger).
set -euo pipefail
export WINEPREFIX=${QUARNEL_WINEPREFIX:-${WINEPREFIX:-$PWD/wineprefix}}
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winedbg.exe=d"}
mkdir -p "$WINEPREFIX"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.ready" ]; then
    wineboot --init >/dev/null 2>&1 9>&-
    wineserver -w
    # Debian's Wine does not look for its own fonts where their package puts them: without its
    # Tahoma the system's UI font resolves to whatever family comes first.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    # Text smoothing as Windows sets it out of the box (ClearType). Wine's own default, the
    # greyscale kind, draws small text without its glyphs' first columns.
    wine reg add 'HKCU\Control Panel\Desktop' /v FontSmoothingType /t REG_DWORD /d 2 /f </dev/null >/dev/null 2>&1 9>&-
    wineserver -w
    touch "$WINEPREFIX/.ready"
  fi
  # Wine's server and the system programs that the first program starts outlive it and keep its
  # standard error open, so a test's output would not end with the test: start them here, away
  # from the caller's output and from the lock, and keep them a while for the programs that follow.
  if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$WINEPREFIX.lock"
exec wine "$@"
