#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL server on loopback,
# runs every test with ctest and stops the server again; then does the same for the
# sanitized build (scripts/test-sanitizers.sh), unless QUARNEL_TEST_SANITIZERS=0.
# Arguments go to ctest in both runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARNEL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

pgdir=$(mktemp -d /tmp/quarnel-pg.XXXXXX)
chmod 755 "$pgdir"
port=${QUARNEL_TEST_PG_PORT:-$(( 40000 + RANDOM % 20000 ))}
trap '"$root/scripts/pg-test-cluster.sh" stop "$pgdir"' EXIT
eval "$("$root/scripts/pg-test-cluster.sh" start "$pgdir" "$port")"
export QUARNEL_TEST_PG_CTL="$root/scripts/pg-test-cluster.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "${QUARNEL_JOBS:-$(nproc)}" --timeout 600 "$@"
if [ -z "${QUARNEL_SANITIZED:-}" ] && [ "${QUARNEL_TEST_SANITIZERS:-1}" != 0 ]; then
  "$root/scripts/pg-test-cluster.sh" stop "$pgdir"
  trap - EXIT
  exec "$root/scripts/test-sanitizers.sh" "$@"
fi
