#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer into
# build-asan/ and runs the tests there with a throwaway PostgreSQL server, as scripts/test.sh
# does. Arguments go to ctest (e.g. -R 'Conformance'); none runs the whole suite. Any report
# fails its test: memory errors, undefined behaviour, and leaks (apart from the system
# libraries' own, listed in scripts/sanitizers/lsan.supp).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export QUARNEL_BUILD_DIR=${QUARNEL_ASAN_BUILD_DIR:-$root/build-asan}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$root/scripts/install-deps.sh"
# Configured once with the sanitizers; the benchmarks are left out (their figures mean nothing here).
"$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_BUILD_BENCH=OFF \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags" \
  "-DCMAKE_SHARED_LINKER_FLAGS=$flags" "-DCMAKE_MODULE_LINKER_FLAGS=$flags"
QUARNEL_SANITIZED=1 exec "$root/scripts/test.sh" "$@"
