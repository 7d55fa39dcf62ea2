#!/usr/bin/env bash
# Builds what the Windows cross-build links against into a cache folder outside the clone:
# Qt's qtbase, SQLite, zlib, OpenSSL, libpq and GoogleTest cross-built with MinGW-w64, and QCoro's
# headers.
# Each piece is pinned to the version of the installed Debian package and built from Debian's
# own source package, fetched with apt (which checks the archive's signatures) through a private
# source list made from the system's apt sources. A piece is built again only when it is missing
# or its inputs changed (the source version, the compiler, this script, the toolchain file).
#
#   QUARNEL_WINDOWS_CACHE   the cache folder (default ~/.cache/quarnel-windows)
#   QUARNEL_TOOLCHAIN_JOBS  parallel jobs of the builds (default 6)
# Prints nothing but progress; ends non-zero when a piece cannot be built.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${QUARNEL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarnel-windows}
jobs=${QUARNEL_TOOLCHAIN_JOBS:-6}
toolchain=$root/cmake/windows/mingw.cmake
host=x86_64-w64-mingw32
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

log() { echo "windows-toolchain: $*" >&2; }

# "source-package version" of the source an installed binary package was built from.
source_of() {
  dpkg-query -W -f='${source:Package} ${source:Version}' "$1" 2>/dev/null \
    || { log "the package $1 is not installed (run scripts/install-deps.sh)"; exit 1; }
}

compiler_id=$($host-g++-posix --version | head -n 1)
# Raise the recipe number with every change to how a piece is built, so caches build it again.
recipe=1
script_id="r$recipe-$(sha256sum "$toolchain" | cut -c1-16)"

# A piece's stamp holds the inputs it was built from; "fresh PIECE KEY" says whether it is current.
fresh() { [ -f "$cache/$1/.stamp" ] && [ "$(cat "$cache/$1/.stamp")" = "$2" ]; }
stamp() { printf '%s' "$2" >"$cache/$1/.stamp"; }

# --- Sources through a private apt source list -----------------------------------------------
apt_dir=$cache/apt
apt_opts=()
apt_ready=0
apt_setup() {
  [ $apt_ready -eq 1 ] && return
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/preferences.d" "$apt_dir/lists/partial" \
           "$apt_dir/cache/archives/partial"
  rm -f "$apt_dir/sources.list.d/"*
  local f
  # The system's own sources, each one-line or deb822 entry turned into its deb-src twin.
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list.d/system.list"
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
            -o "Dir::Etc::Preferences=/dev/null" -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d"
            -o "Dir::State::Status=/var/lib/dpkg/status")
  # apt's download user cannot reach a cache under root's home; the signatures are checked either way.
  [ "$(id -u)" -eq 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")
  # One update a day is enough: the pinned versions are looked up in what it fetched.
  if [ -z "$(find "$apt_dir/.updated" -mmin -1440 2>/dev/null)" ]; then
    log "updating the private source list"
    apt-get "${apt_opts[@]}" update -qq
    touch "$apt_dir/.updated"
  fi
  apt_ready=1
}

# fetch SOURCE VERSION: unpacks Debian's source package (patches applied) and prints its folder.
fetch() {
  local pkg=$1 ver=$2 dir=$cache/src/$1_$2 got=""
  if [ ! -f "$dir/.unpacked" ]; then
    apt_setup
    rm -rf "$dir" "$cache/src/dl"
    mkdir -p "$cache/src/dl"
    log "fetching the source of $pkg $ver"
    if ! (cd "$cache/src/dl" && apt-get "${apt_opts[@]}" source -qq "$pkg=$ver" >/dev/null 2>&1); then
      # The archive keeps only current versions: a security update may have replaced the
      # installed one. The newest source that can be fetched is the nearest there is.
      log "the source of $pkg $ver is no longer in the archive: taking the newest one there is"
      local v
      for v in $(apt-cache "${apt_opts[@]}" showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -ruV); do
        rm -rf "$cache/src/dl" && mkdir -p "$cache/src/dl"
        if (cd "$cache/src/dl" && apt-get "${apt_opts[@]}" source -qq "$pkg=$v" >/dev/null 2>&1); then
          got=$v
          break
        fi
      done
      [ -n "$got" ] || { log "no source of $pkg can be fetched"; exit 1; }
      log "took $pkg $got"
    fi
    local top
    top=$(find "$cache/src/dl" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    mv "$top" "$dir"
    rm -rf "$cache/src/dl"
    echo "${got:-$ver}" >"$dir/.version"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# taken SRC: the version of the source in the folder fetch gave, which may be newer than the
# installed one it was asked for.
taken() { cat "$1/.version" 2>/dev/null || basename "$1" | sed 's/^[^_]*_//'; }

# write_pc PREFIX FILE NAME DESCRIPTION VERSION LIB: the pkg-config file the build finds it by.
write_pc() {
  mkdir -p "$1/lib/pkgconfig"
  cat >"$1/lib/pkgconfig/$2.pc" <<EOF
prefix=$1
Name: $3
Description: $4 (cross-built for Windows)
Version: $5
Libs: -L\${prefix}/lib -l$6
Cflags: -I\${prefix}/include
EOF
}

# --- Qt (qtbase) ------------------------------------------------------------------------------
build_qt() {
  local src_pkg src_ver key prefix=$cache/qt
  read -r src_pkg src_ver <<<"$(source_of qt6-base-dev)"
  key="$src_pkg $src_ver|$compiler_id|$script_id"
  fresh qt "$key" && return
  local src; src=$(fetch "$src_pkg" "$src_ver")
  log "building Qt $(taken "$src") for Windows (${jobs} jobs)"
  rm -rf "$prefix" "$cache/build/qt"
  # Host tools come from the installed Qt of the same version. Only what the system uses is
  # built; tablet events need the wintab headers, which Debian's tarball leaves out, and
  # OpenGL is off, so the dynamic GL loader is too.
  cmake -S "$src" -B "$cache/build/qt" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF \
    -DFEATURE_sql=OFF -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DFEATURE_openssl=OFF \
    -DFEATURE_printsupport=ON -DFEATURE_widgets=ON \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF \
    >"$cache/build/qt-configure.log" 2>&1 \
    || { tail -n 40 "$cache/build/qt-configure.log" >&2; exit 1; }
  cmake --build "$cache/build/qt" -j "$jobs" >"$cache/build/qt-build.log" 2>&1 \
    || { grep -m 20 -B 5 -A 10 'error' "$cache/build/qt-build.log" >&2; exit 1; }
  cmake --install "$cache/build/qt" >/dev/null
  rm -rf "$cache/build/qt"
  stamp qt "$key"
}

# --- SQLite -----------------------------------------------------------------------------------
build_sqlite() {
  local src_pkg src_ver key prefix=$cache/sqlite
  read -r src_pkg src_ver <<<"$(source_of libsqlite3-dev)"
  key="$src_pkg $src_ver|$compiler_id|$script_id"
  fresh sqlite "$key" && return
  local src; src=$(fetch "$src_pkg" "$src_ver")
  log "building SQLite $(taken "$src") for Windows"
  rm -rf "$prefix" "$cache/build/sqlite"
  mkdir -p "$cache/build/sqlite" "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/bin"
  local b=$cache/build/sqlite
  # The amalgamation is generated for the build machine (it needs tclsh), then compiled for
  # Windows into one DLL.
  (cd "$b" && "$src/configure" --disable-tcl --disable-readline >configure.log 2>&1 \
     && make -j "$jobs" sqlite3.c >make.log 2>&1) || { tail -n 30 "$b"/*.log >&2; exit 1; }
  $host-gcc-posix -O2 -shared -o "$prefix/bin/libsqlite3-0.dll" "$b/sqlite3.c" \
    -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_JSON1 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
    "-DSQLITE_API=__declspec(dllexport)" -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a"
  cp "$b/sqlite3.h" "$src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$b/sqlite3.h" "$prefix/include/"
  write_pc "$prefix" sqlite3 SQLite "SQL database engine" "${src_ver%%-*}" sqlite3
  rm -rf "$b"
  stamp sqlite "$key"
}

# --- zlib (the workbook reader's inflate) ------------------------------------------------------
build_zlib() {
  local src_pkg src_ver key prefix=$cache/zlib
  read -r src_pkg src_ver <<<"$(source_of zlib1g-dev)"
  key="$src_pkg $src_ver|$compiler_id|$script_id"
  fresh zlib "$key" && return
  local src; src=$(fetch "$src_pkg" "$src_ver")
  log "building zlib $(taken "$src") for Windows"
  rm -rf "$prefix"
  mkdir -p "$prefix/include" "$prefix/bin" "$prefix/lib"
  # The library's own sources into one DLL; without ZLIB_DLL its functions are exported as
  # MinGW exports every symbol of a DLL that marks none.
  local f files=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
           trees uncompr zutil; do
    files+=("$src/$f.c")
  done
  $host-gcc-posix -O2 -shared -o "$prefix/bin/zlib1.dll" -I"$src" "${files[@]}" \
    -Wl,--out-implib,"$prefix/lib/libz.dll.a"
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  local ver=${src_ver#*:}
  write_pc "$prefix" zlib zlib "compression library" "${ver%%.dfsg*}" z
  stamp zlib "$key"
}

# --- OpenSSL (libssl and libcrypto, for libpq's encrypted connections) -------------------------
build_openssl() {
  local src_pkg src_ver key prefix=$cache/openssl
  read -r src_pkg src_ver <<<"$(source_of libssl-dev)"
  key="$src_pkg $src_ver|$compiler_id|$script_id"
  fresh openssl "$key" && return
  local src; src=$(fetch "$src_pkg" "$src_ver")
  log "building OpenSSL $(taken "$src") for Windows (${jobs} jobs)"
  rm -rf "$prefix" "$cache/build/openssl"
  local b=$cache/build/openssl
  mkdir -p "$b"
  # The libraries only: no programs, tests or manuals.
  (cd "$b" && CC=gcc-posix "$src/Configure" mingw64 --cross-compile-prefix=$host- --prefix="$prefix" \
      --libdir=lib shared no-tests >configure.log 2>&1 \
   && make -j "$jobs" build_libs >make.log 2>&1 \
   && make install_dev install_runtime_libs >>make.log 2>&1) || { tail -n 30 "$b"/*.log >&2; exit 1; }
  rm -rf "$b"
  stamp openssl "$key"
}

# --- libpq ------------------------------------------------------------------------------------
build_libpq() {
  local src_pkg src_ver key prefix=$cache/libpq
  read -r src_pkg src_ver <<<"$(source_of libpq-dev)"
  key="$src_pkg $src_ver|openssl $(cat "$cache/openssl/.stamp")|$compiler_id|$script_id"
  fresh libpq "$key" && return
  local src; src=$(fetch "$src_pkg" "$src_ver")
  log "building libpq $(taken "$src") for Windows"
  rm -rf "$prefix" "$cache/build/libpq"
  local b=$cache/build/libpq
  mkdir -p "$b"
  # With OpenSSL for encrypted connections to the server.
  (cd "$b" && CC=$host-gcc-posix CPPFLAGS="-I$cache/openssl/include" LDFLAGS="-L$cache/openssl/lib" \
      "$src/configure" --host=$host --prefix="$prefix" \
      --without-readline --without-zlib --without-icu --with-openssl --without-ldap \
      --without-gssapi --without-llvm >configure.log 2>&1 \
   && make -C src/include -j "$jobs" >make.log 2>&1 \
   && make -C src/common -j "$jobs" >>make.log 2>&1 \
   && make -C src/port -j "$jobs" >>make.log 2>&1 \
   && make -C src/interfaces/libpq -j "$jobs" >>make.log 2>&1 \
   && make -C src/include install >>make.log 2>&1 \
   && make -C src/interfaces/libpq install >>make.log 2>&1) || { tail -n 30 "$b"/*.log >&2; exit 1; }
  write_pc "$prefix" libpq libpq "PostgreSQL client library" "${src_ver%%-*}" pq
  rm -rf "$b"
  stamp libpq "$key"
}

# --- GoogleTest (from the sources Debian installs with it) -------------------------------------
build_gtest() {
  local ver key prefix=$cache/gtest
  ver=$(dpkg-query -W -f='${Version}' googletest)
  key="googletest $ver|$compiler_id|$script_id"
  fresh gtest "$key" && return
  log "building GoogleTest $ver for Windows"
  rm -rf "$prefix" "$cache/build/gtest"
  cmake -S /usr/src/googletest -B "$cache/build/gtest" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$cache/build/gtest" -j "$jobs" >/dev/null
  cmake --install "$cache/build/gtest" >/dev/null
  rm -rf "$cache/build/gtest"
  stamp gtest "$key"
}

# --- QCoro (headers only) ---------------------------------------------------------------------
# The system uses QCoro's task, signal and timer awaiting, all of them header-level except the
# timer awaiter, which it does not use in what is cross-built; so the installed headers serve.
build_qcoro() {
  local ver key prefix=$cache/qcoro
  ver=$(dpkg-query -W -f='${Version}' qcoro-qt6-dev)
  key="qcoro-qt6-dev $ver|$script_id"
  fresh qcoro "$key" && return
  log "taking the QCoro $ver headers"
  rm -rf "$prefix"
  mkdir -p "$prefix/include"
  cp -r /usr/include/qcoro6/. "$prefix/include/"
  # The export macros of the Linux build are visibility attributes; header-level use needs none.
  for f in "$prefix"/include/qcoro/*_export.h; do
    sed -i 's/__attribute__((visibility("default")))//g; s/__attribute__((visibility("hidden")))//g' "$f"
  done
  stamp qcoro "$key"
}

build_qcoro
build_gtest
build_sqlite
build_zlib
build_openssl
build_libpq
build_qt
echo "$cache"
