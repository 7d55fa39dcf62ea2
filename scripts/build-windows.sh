#!/usr/bin/env bash
# Cross-builds the whole system for 64-bit Windows into build-windows/ (Ninja, MinGW-w64):
# quarnel.exe with the DLLs beside it and data/ (app.so, lumeron_assets, icudtl.dat), and the
# tests that run under Wine. The toolchain it links against is built once into a cache folder
# outside the clone (scripts/windows-toolchain.sh). Extra arguments go to cmake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARNEL_WINDOWS_BUILD_DIR:-$root/build-windows}
cache=$("$root/scripts/windows-toolchain.sh" | tail -n 1)
roots="$cache/qt;$cache/sqlite;$cache/zlib;$cache/openssl;$cache/libpq;$cache/gtest"
export PKG_CONFIG_LIBDIR="$cache/sqlite/lib/pkgconfig:$cache/zlib/lib/pkgconfig:$cache/libpq/lib/pkgconfig"
unset PKG_CONFIG_PATH
if [ ! -f "$build/build.ninja" ] || [ "$(cat "$build/.toolchain" 2>/dev/null)" != "$roots" ]; then
  rm -rf "$build"
  cmake -S "$root" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows/mingw.cmake" -DQUARNEL_WINDOWS_ROOTS="$roots" \
    -DCMAKE_PREFIX_PATH="$roots" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    -DQUARNEL_QCORO_INCLUDE="$cache/qcoro/include" -DQUARNEL_BUILD_BENCH=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine.sh" "$@"
  echo "$roots" >"$build/.toolchain"
elif [ $# -gt 0 ]; then
  cmake "$build" "$@"
fi
cmake --build "$build" -j "${QUARNEL_JOBS:-$(nproc)}"
