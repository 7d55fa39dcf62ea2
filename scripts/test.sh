#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL server on loopback,
# runs every test with ctest and stops the server again; cross-builds the Windows program
# and runs its tests under Wine against the same server; then does the same for the
# sanitized build (scripts/test-sanitizers.sh, Linux only), unless QUARNEL_TEST_SANITIZERS=0.
# Arguments go to ctest in every run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARNEL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
windows=0
[ -z "${QUARNEL_SANITIZED:-}" ] && windows=1
if [ $windows -eq 1 ]; then
  "$root/scripts/build-windows.sh"
  winbuild=${QUARNEL_WINDOWS_BUILD_DIR:-$root/build-windows}
  # The Windows tests run in a Wine prefix of their own, made anew for each run.
  export QUARNEL_WINEPREFIX=$(mktemp -d /tmp/quarnel-wine.XXXXXX)
fi

pgdir=$(mktemp -d /tmp/quarnel-pg.XXXXXX)
chmod 755 "$pgdir"
port=${QUARNEL_TEST_PG_PORT:-$(( 40000 + RANDOM % 20000 ))}
stop_all() {
  if [ $windows -eq 1 ]; then
    WINEPREFIX=$QUARNEL_WINEPREFIX wineserver -k 2>/dev/null || true
    rm -rf "$QUARNEL_WINEPREFIX" "$QUARNEL_WINEPREFIX.lock"
  fi
  "$root/scripts/pg-test-cluster.sh" stop "$pgdir"
}
trap stop_all EXIT
eval "$("$root/scripts/pg-test-cluster.sh" start "$pgdir" "$port")"
export QUARNEL_TEST_PG_CTL="$root/scripts/pg-test-cluster.sh"
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure -j "${QUARNEL_JOBS:-$(nproc)}" --timeout 600 "$@")

if [ $windows -eq 1 ]; then
  # The Windows build's tests under Wine, in an X display of their own: the host's, the
  # end-to-end run of the program, printing, and the database suite on SQLite and on the
  # PostgreSQL server above.
  echo "Windows tests under Wine ($winbuild)"
  (cd "$winbuild" && unset QT_QPA_PLATFORM && xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \
    ctest --output-on-failure -j "${QUARNEL_JOBS:-$(nproc)}" --timeout 240 "$@")
fi

if [ -z "${QUARNEL_SANITIZED:-}" ] && [ "${QUARNEL_TEST_SANITIZERS:-1}" != 0 ]; then
  stop_all
  trap - EXIT
  exec "$root/scripts/test-sanitizers.sh" "$@"
fi
