#!/usr/bin/env bash
# End-to-end checks of the quarnel executable.
#   smoke.sh window BUILD_DIR PROBE       under a private Xvfb: window "quarnel" at (10, 10), 1280 x 720; on an
#                                         empty preference store the first-run screen takes the company
#                                         identifier and stores it; closed -> 0. QUARNEL_SMOKE_SCREENSHOT=FILE
#                                         keeps a picture of the screen before typing (needs imagemagick)
#   smoke.sh broken BUILD_DIR NOENTRY_SO  a module without entry, no module at all, no display -> 1 with a message
#   smoke.sh args   BUILD_DIR ARGS_SO     the arguments reach the module's entry; closing the window -> 0
#   smoke.sh modal  BUILD_DIR MODAL_SO:PROBE  under Xvfb, the window manager's close request while a
#                                         modal dialog is open dismisses the dialog and closes -> 0
#   smoke.sh tap    BUILD_DIR MODAL_SO:PROBE  under Xvfb, a tap on the window behind a dialog that asks
#                                         for it dismisses the dialog and the window stays -> 0
set -uo pipefail
mode=$1 build=$2 extra=$3
source "$(dirname "$0")/harness.sh" quarnel-smoke

export QUARNEL_PREFS_FILE=$tmp/prefs.ini QUARNEL_DB_PATH=$tmp/quarnel.db XDG_RUNTIME_DIR=$tmp
mkdir -m 700 -p "$tmp"

# A copy of the executable in a folder of its own, with the given module as data/app.so.
layout() {
  mkdir -p "$tmp/bin/data"
  cp "$build/quarnel" "$tmp/bin/quarnel"
  cp -r "$build/data/lumeron_assets" "$build/data/icudtl.dat" "$tmp/bin/data/"
  rm -f "$tmp/bin/data/app.so"
  [ -n "${1:-}" ] && cp "$1" "$tmp/bin/data/app.so"
}

xvfb() {
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  [ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  export DISPLAY=:$(head -n1 "$tmp/display") QT_QPA_PLATFORM=xcb
}

case "$mode" in
  window)
    xvfb
    cd "$tmp"  # the current directory must not matter
    "$build/quarnel" >"$tmp/out" 2>"$tmp/err" &
    qpid=$!
    pids+=($qpid)
    geometry=$("$extra" quarnel 20000) || fail "no window: $(cat "$tmp/err")"
    [ "$geometry" = "10 10 1280 720" ] || fail "window geometry '$geometry'"
    if [ -n "${QUARNEL_SMOKE_SCREENSHOT:-}" ]; then sleep 1; import -window root "$QUARNEL_SMOKE_SCREENSHOT"; fi
    "$extra" quarnel 5000 type plant7 >/dev/null || fail "window gone before typing"
    for _ in $(seq 100); do grep -qs "empresaId=plant7" "$QUARNEL_PREFS_FILE" && break; sleep 0.1; done
    grep -qs "empresaId=plant7" "$QUARNEL_PREFS_FILE" || fail "the identifier was not stored: $(cat "$QUARNEL_PREFS_FILE" 2>&1)"
    "$extra" quarnel 5000 close >/dev/null || fail "window gone before it was closed"
    for _ in $(seq 100); do kill -0 "$qpid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$qpid" 2>/dev/null && fail "quarnel still runs after its window was closed"
    wait "$qpid"; rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc after closing: $(cat "$tmp/err")"
    grep -q "cannot" "$tmp/err" && fail "unexpected message: $(cat "$tmp/err")"
    echo "window $geometry, identifier stored, closed, exit 0"
    ;;
  broken)
    export QT_QPA_PLATFORM=offscreen
    layout "$extra"
    "$tmp/bin/quarnel" >"$tmp/out" 2>"$tmp/err"; rc=$?
    [ "$rc" -eq 1 ] || fail "module without entry: exit code $rc"
    grep -q "quarnel: cannot start: .*has no entry lumeron_app_main" "$tmp/err" || fail "message: $(cat "$tmp/err")"
    layout ""
    "$tmp/bin/quarnel" >"$tmp/out" 2>"$tmp/err"; rc=$?
    [ "$rc" -eq 1 ] || fail "missing module: exit code $rc"
    grep -q "quarnel: cannot start: the app module is missing: $tmp/bin/data/app.so" "$tmp/err" || fail "message: $(cat "$tmp/err")"
    # No display: the window cannot be opened.
    layout "$build/data/app.so"
    QT_QPA_PLATFORM=xcb DISPLAY=:9999 "$tmp/bin/quarnel" >"$tmp/out" 2>"$tmp/err"; rc=$?
    [ "$rc" -eq 1 ] || fail "no display: exit code $rc"
    grep -q "quarnel: the window cannot be created" "$tmp/err" || fail "message: $(cat "$tmp/err")"
    echo "broken module, missing module, no display: exit 1 with a message"
    ;;
  args)
    export QT_QPA_PLATFORM=offscreen
    layout "$extra"
    cd /
    timeout 30 "$tmp/bin/quarnel" one "two words" "" >"$tmp/out" 2>"$tmp/err"; rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc: $(cat "$tmp/err")"
    grep -qx "args: \[one\] \[two words\] \[\]" "$tmp/out" || fail "arguments: $(cat "$tmp/out")"
    grep -qx "window: quarnel 10,10 1280x720 view 1280x720" "$tmp/out" || fail "window: $(cat "$tmp/out")"
    echo "arguments and window reached the module, exit 0"
    ;;
  modal)
    module=${extra%%:*} probe=${extra#*:}
    xvfb
    layout "$module"
    "$tmp/bin/quarnel" >"$tmp/out" 2>"$tmp/err" &
    qpid=$!
    pids+=($qpid)
    for _ in $(seq 200); do grep -qs "dialog open" "$tmp/out" && break; sleep 0.1; done
    grep -qs "dialog open" "$tmp/out" || fail "no dialog: $(cat "$tmp/err")"
    "$probe" quarnel 5000 close >/dev/null || fail "window gone before it was closed"
    for _ in $(seq 100); do kill -0 "$qpid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$qpid" 2>/dev/null && fail "quarnel still runs after its window was closed over a modal dialog"
    wait "$qpid"; rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc after closing: $(cat "$tmp/err")"
    grep -qs "dialog dismissed" "$tmp/out" || fail "the dialog was not dismissed: $(cat "$tmp/out")"
    echo "closed over a modal dialog: dismissed, exit 0"
    ;;
  tap)
    # A tap on the window behind a dialog that asks for it dismisses the dialog; the window stays.
    module=${extra%%:*} probe=${extra#*:}
    xvfb
    layout "$module"
    QUARNEL_TEST_TAP_CLOSES=1 "$tmp/bin/quarnel" >"$tmp/out" 2>"$tmp/err" &
    qpid=$!
    pids+=($qpid)
    for _ in $(seq 200); do grep -qs "dialog open" "$tmp/out" && break; sleep 0.1; done
    grep -qs "dialog open" "$tmp/out" || fail "no dialog: $(cat "$tmp/err")"
    # A real press of the pointer, as the server makes it (the input extension's events).
    read -r wx wy _ < <("$probe" quarnel 5000) || fail "no window to tap"
    xdotool mousemove $((wx + 20)) $((wy + 20)) click 1
    for _ in $(seq 100); do grep -qs "dialog dismissed" "$tmp/out" && break; sleep 0.1; done
    grep -qs "dialog dismissed" "$tmp/out" || fail "the tap behind the dialog did not dismiss it: $(cat "$tmp/out")"
    kill -0 "$qpid" 2>/dev/null || fail "quarnel ended after the tap"
    "$probe" quarnel 5000 close >/dev/null
    for _ in $(seq 100); do kill -0 "$qpid" 2>/dev/null || break; sleep 0.1; done
    wait "$qpid"; rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc: $(cat "$tmp/err")"
    echo "a tap behind the dialog dismissed it; the window stayed"
    ;;
  *) fail "unknown mode $mode" ;;
esac
