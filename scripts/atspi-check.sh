#!/usr/bin/env bash
# Drives the first-run, sign-in, main (and its floor tabs), users and New User screens through the AT-SPI
# accessibility tree (Qt's bridge, as a screen reader sees them) and reports every object a person
# drives without a name. Needs a build (./scripts/build.sh) and the Debian packages xvfb, dbus,
# at-spi2-core and python3-pyatspi. Not part of the test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARNEL_BUILD_DIR:-$root/build}
driver=$(find "$build" -name atspi_pantallas -type f -executable | head -1)
if [ -z "$driver" ]; then
  echo "atspi_pantallas is not built; run ./scripts/build.sh first" >&2
  exit 2
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=0
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/quarnel-atspi.XXXXXX)}
# One X server and one D-Bus session for the check, with the accessibility bus and its registry.
exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash -c '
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
  /usr/bin/python3 "$1" "$2" || status=$?
  kill $registry $launcher 2>/dev/null || true
  exit $status
' check "$root/scripts/atspi_check.py" "$driver"
