#!/usr/bin/env bash
# End-to-end checks of quarnel.exe under Wine (inside the X display the tests run in).
#   e2e.sh window BUILD PROBE DPI W H X Y   at the given DPI the window lands at (X, Y) with W x H pixels,
#                                           the view fills its client area; WM_CLOSE -> exit 0
#   e2e.sh broken BUILD                     no app module, or one that is no library -> exit 1 with a message
#   e2e.sh args   BUILD ARGS_MODULE PROBE        UTF-8 arguments without the program name reach the module
#   e2e.sh modal  BUILD MODAL_MODULE PROBE   WM_CLOSE while a modal dialog is open: the dialog is dismissed, exit 0
#   e2e.sh tap    BUILD MODAL_MODULE PROBE   a click on the window behind a dialog that asks for it dismisses
#                                           the dialog; the window stays; WM_CLOSE -> exit 0
#   e2e.sh icon   BUILD                     the icon holds the ten images of resource 101
#   e2e.sh signin BUILD PROBE               first run: the company identifier is typed and stored, the
#                                           sign-in screen follows and the administrator signs in on the
#                                           SQLite file (an access is recorded, the main screen shows);
#                                           QUARNEL_WINDOWS_SCREENSHOT=FILE keeps a picture of the
#                                           sign-in screen
set -uo pipefail
mode=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/wine.sh"
source "$here/../host/harness.sh" quarnel-wine
winpath() { echo "Z:${1//\//\\}"; }
export QUARNEL_PREFS_FILE=$(winpath "$tmp/prefs.ini") QUARNEL_DB_PATH=$(winpath "$tmp/quarnel.db")

# A folder of its own: the build's files, with data/ holding the given module as app.so.
layout() {
  mkdir -p "$tmp/bin/data"
  for f in "$build"/*; do
    case "$(basename "$f")" in data|wineprefix*|CMakeFiles|Testing) ;; *) ln -s "$f" "$tmp/bin/" ;; esac
  done
  cp -r "$build/data/lumeron_assets" "$build/data/icudtl.dat" "$tmp/bin/data/"
  [ -n "${1:-}" ] && cp "$1" "$tmp/bin/data/app.so"
  return 0
}

start() {
  (cd "$tmp" && exec "$wine_run" "$@") >"$tmp/out" 2>"$tmp/err" &
  qpid=$!
  pids+=($qpid)
}

# The display's picture, as a hash.
shot() { import -window root -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
# Waits (at most $1 seconds) until the last six pictures, 1.5 s, hold at most two different ones:
# a still screen, with or without a blinking cursor. Keeps them in $settled.
settled=""
settle() {
  local deadline=$((SECONDS + $1)) recent=()
  while [ $SECONDS -lt $deadline ]; do
    recent+=("$(shot)")
    [ ${#recent[@]} -gt 6 ] && recent=("${recent[@]:1}")
    if [ ${#recent[@]} -eq 6 ] && [ "$(printf '%s\n' "${recent[@]}" | sort -u | wc -l)" -le 2 ]; then
      settled=$(printf '%s\n' "${recent[@]}" | sort -u)
      return 0
    fi
    sleep 0.25
  done
  return 1
}
# Waits until the display shows a picture the settled screen did not have, then until it settles.
next_screen() {
  local deadline=$((SECONDS + $1)) before=$settled
  while [ $SECONDS -lt $deadline ]; do
    echo "$before" | grep -qx "$(shot)" || { settle $((deadline - SECONDS)); return; }
    sleep 0.25
  done
  return 1
}

finish() {
  for _ in $(seq 200); do kill -0 "$qpid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$qpid" 2>/dev/null && fail "quarnel.exe still runs after its window was closed"
  wait "$qpid"; rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc after closing: $(cat "$tmp/err")"
}

case "$mode" in
  window)
    probe=$3 dpi=$4 want="$7 $8 $5 $6"
    "$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    trap '"$wine_run" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1; cleanup' EXIT
    start "$build/quarnel.exe"
    out=$("$wine_run" "$probe" 60000 geometry 2>&1 | tr -d '\r' | grep -v "wine32\|multiarch\|dpkg --add\|apt-get install") \
      || fail "no window: $out $(cat "$tmp/err")"
    geometry=$(echo "$out" | head -n 1)
    [ "$geometry" = "$want" ] || fail "window at $dpi DPI: '$geometry', expected '$want'"
    read -r _ cw ch _ cx cy vw vh <<<"$(echo "$out" | sed -n 2p)"
    [ "$cx $cy $vw $vh" = "0 0 $cw $ch" ] || fail "the view does not fill the client area: $out"
    "$wine_run" "$probe" 5000 close >/dev/null 2>&1 || fail "window gone before it was closed"
    finish
    echo "$dpi DPI: window $geometry, view fills the client area, closed, exit 0"
    ;;
  broken)
    layout ""
    start "$tmp/bin/quarnel.exe"; wait "$qpid"; rc=$?
    [ "$rc" -eq 1 ] || fail "missing module: exit code $rc"
    grep -q "quarnel: cannot start: the app module is missing" "$tmp/err" || fail "message: $(cat "$tmp/err")"
    echo "not a library" >"$tmp/not-a-library"
    rm -rf "$tmp/bin"; layout "$tmp/not-a-library"
    start "$tmp/bin/quarnel.exe"; wait "$qpid"; rc=$?
    [ "$rc" -eq 1 ] || fail "broken module: exit code $rc"
    grep -q "quarnel: cannot start: the app module cannot be loaded" "$tmp/err" || fail "message: $(cat "$tmp/err")"
    echo "missing module, broken module: exit 1 with a message"
    ;;
  args)
    probe=$4
    layout "$3"
    start "$tmp/bin/quarnel.exe" one "two words" "ñandú" ""
    for _ in $(seq 600); do grep -qs "^args:" "$tmp/out" && break; sleep 0.1; done
    "$wine_run" "$probe" 30000 close >/dev/null 2>&1 || fail "no window: $(cat "$tmp/err")"
    finish
    tr -d '\r' <"$tmp/out" | grep -qx "args: \[one\] \[two words\] \[ñandú\] \[\]" || fail "arguments: $(cat "$tmp/out")"
    echo "UTF-8 arguments reached the module without the program name, exit 0"
    ;;
  modal)
    probe=$4
    layout "$3"
    start "$tmp/bin/quarnel.exe"
    for _ in $(seq 600); do grep -qs "dialog open" "$tmp/out" && break; sleep 0.1; done
    grep -qs "dialog open" "$tmp/out" || fail "no dialog: $(cat "$tmp/err")"
    "$wine_run" "$probe" 5000 close >/dev/null 2>&1 || fail "window gone before it was closed"
    finish
    grep -qs "dialog dismissed" "$tmp/out" || fail "the dialog was not dismissed: $(cat "$tmp/out")"
    echo "closed over a modal dialog: dismissed, exit 0"
    ;;
  tap)
    probe=$4
    layout "$3"
    QUARNEL_TEST_TAP_CLOSES=1 start "$tmp/bin/quarnel.exe"
    for _ in $(seq 600); do grep -qs "dialog open" "$tmp/out" && break; sleep 0.1; done
    grep -qs "dialog open" "$tmp/out" || fail "no dialog: $(cat "$tmp/err")"
    # A real press of the pointer near the window's corner, as the X server makes it and Wine
    # passes it on.
    read -r wx wy _ < <("$wine_run" "$probe" 5000 geometry 2>/dev/null | tr -d '\r') || fail "no window to click"
    xdotool mousemove $((wx + 50)) $((wy + 70)) click 1
    for _ in $(seq 100); do grep -qs "dialog dismissed" "$tmp/out" && break; sleep 0.1; done
    grep -qs "dialog dismissed" "$tmp/out" || fail "the click behind the dialog did not dismiss it: $(cat "$tmp/out")"
    kill -0 "$qpid" 2>/dev/null || fail "quarnel.exe ended after the click"
    "$wine_run" "$probe" 5000 close >/dev/null 2>&1
    finish
    echo "a click behind the dialog dismissed it; the window stayed"
    ;;
  signin)
    probe=$3
    start "$build/quarnel.exe"
    "$wine_run" "$probe" 60000 wait 0 >/dev/null 2>"$tmp/probe" || fail "no window: $(cat "$tmp/probe") $(cat "$tmp/err")"
    # The app's screens are told apart by the pixels of the display, as a person would: a screen
    # has settled when it stops changing but for a field's blinking cursor.
    settle 30 || fail "the first-run screen does not settle: $(cat "$tmp/err")"
    "$wine_run" "$probe" 5000 type plant7 >/dev/null 2>&1
    next_screen 10 || fail "the typed identifier does not show"
    "$wine_run" "$probe" 5000 enter >/dev/null 2>&1
    for _ in $(seq 100); do grep -qs "empresaId=plant7" "$tmp/prefs.ini" && break; sleep 0.1; done
    grep -qs "empresaId=plant7" "$tmp/prefs.ini" || fail "the identifier was not stored: $(cat "$tmp/err")"
    next_screen 60 || fail "no sign-in screen: $(cat "$tmp/err")"
    [ -n "${QUARNEL_WINDOWS_SCREENSHOT:-}" ] && import -window root "$QUARNEL_WINDOWS_SCREENSHOT"
    "$wine_run" "$probe" 5000 type admin enter type "${QUARNEL_ADMIN_PASSWORD:-1234}" enter >/dev/null 2>&1
    for _ in $(seq 100); do
      accesses=$(python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(c.execute(\"select count(*) from docstore_docs where cast(coll as text)='empresas/plant7/accesos' and data is not null\").fetchone()[0])" "$tmp/quarnel.db" 2>/dev/null)
      [ "${accesses:-0}" -gt 0 ] && break; sleep 0.1
    done
    [ "${accesses:-0}" -gt 0 ] || fail "no access was recorded for the sign-in: $(cat "$tmp/err")"
    next_screen 30 || fail "no main screen after the sign-in"
    "$wine_run" "$probe" 5000 close >/dev/null 2>&1 || fail "window gone before it was closed"
    finish
    echo "first run stored the company, the administrator signed in on the SQLite file, exit 0"
    ;;
  icon)
    # Ten images: 256 at 32 bits, and 48, 32 and 16 at 4, 8 and 32 bits.
    list=$(icotool -l "$build/host/windows/quarnel.ico") || fail "icotool cannot read the icon"
    for s in "256 32" "48 4" "48 8" "48 32" "32 4" "32 8" "32 32" "16 4" "16 8" "16 32"; do
      set -- $s
      echo "$list" | grep -q -- "--width=$1 --height=$1 --bit-depth=$2 " || fail "no $1 x $1 image at $2 bits: $list"
    done
    [ "$(echo "$list" | wc -l)" -eq 10 ] || fail "not ten images: $list"
    echo "icon: ten images as asked"
    ;;
  *) fail "unknown mode $mode" ;;
esac
