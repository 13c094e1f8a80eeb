#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and UBSan and runs all tests;
# then builds the library without its view (and without Qt at all) and runs the tests that this
# choice changes: the host's runs and the check that the headless programs need no Qt library.
#
# Both builds compile through one compiler cache kept in the build folder, so the second compiles
# only what the option changes; each step prints its wall and CPU time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS=$(nproc)
BUILD=${BUILD_DIR:-build/test}
NOVIEW=${NOVIEW_BUILD_DIR:-build/noview}

# The cache is this tree's own (never a developer's), and paths inside the tree are hashed
# relative to it, so that the two build folders share their objects.
export CCACHE_DIR=${ERP_CCACHE_DIR:-$PWD/build/ccache}
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=20G
export CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros
CACHE=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Line tables are all a sanitizer's report needs; full debug information made every test program
# ten times its size, and its writing and linking a good part of the build.
SANITIZED=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
           -DERP_SANITIZE=ON -DERP_BUILD_BENCH=OFF)

step() {
  local name=$1
  shift
  /usr/bin/time -f "step $name: %e s wall, %U s user, %S s system" "$@"
}

# A build folder made by another generator is made again.
fresh() {
  if [ -f "$1/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$1/CMakeCache.txt"; then
    rm -rf "$1"
  fi
}

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

fresh "$BUILD"
cmake -S . -B "$BUILD" "${SANITIZED[@]}" "${CACHE[@]}" >/dev/null
step build cmake --build "$BUILD" -j"$JOBS"
step tests ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS"
# A run that keeps nothing (CI on a fresh clone) frees the first build's programs before the second
# links its own: the disk then holds one build at a time, beside the cache.
if [ "${ERP_DROP_FIRST_BUILD:-}" = 1 ]; then rm -rf "$BUILD"; fi

# Qt hidden from the configuration: the build without the view must not need it.
fresh "$NOVIEW"
cmake -S . -B "$NOVIEW" "${SANITIZED[@]}" "${CACHE[@]}" -DERP_WITH_QT_VIEW=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON >/dev/null
step build-noview cmake --build "$NOVIEW" -j"$JOBS"
step tests-noview ctest --test-dir "$NOVIEW" --output-on-failure -j"$JOBS" -R '^(host_|headless_programs$)'
