#!/usr/bin/env bash
# bench/importacion/gui.sh [OUT]: the import's hostile files, the photo picker's non-pictures and a
# company of 200 MB of text tried through the quarnel program under Xvfb, as a user would: the
# real file dialog, the real file service, sign-in and buttons driven through the accessibility
# tree (AT-SPI). For each: the message, the seconds until it showed, the program's peak memory,
# and a screenshot, in OUT (default /tmp/quarnel-gui). Needs a build (./scripts/build.sh) and the
# Debian packages xvfb, dbus, at-spi2-core, python3-pyatspi, xdotool and imagemagick.
# QUARNEL_GUI_FILES=a.csv,b.xlsx tries only those; QUARNEL_GUI_ONLY=import or large only that part.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUARNEL_BUILD_DIR:-$root/build}
out=${1:-/tmp/quarnel-gui}
mkdir -p "$out"
out=$(cd "$out" && pwd)
files=$out/files
rm -rf "$files"
mkdir -p "$files"
"$build/archivos_hostiles" "$files" "$files/grande.db" >"$out/files.txt"
# What is no regular file: a FIFO, and links to devices.
mkfifo "$files/fifo.csv"
ln -s /dev/zero "$files/zero.csv"
ln -s /dev/urandom "$files/urandom.csv"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=0
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/quarnel-gui-run.XXXXXX)}
exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  for _ in $(seq 50); do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
  done
  /usr/libexec/at-spi2-registryd --use-gnome-session=false >/dev/null 2>&1 &
  registry=$!
  sleep 1
  status=0
  /usr/bin/python3 "$1" "$2" "$3" "$4" || status=$?
  kill $registry $launcher 2>/dev/null || true
  exit $status
' gui "$root/bench/importacion/gui.py" "$build" "$out" "$files"
