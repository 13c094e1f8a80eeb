#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and UBSan and runs all tests;
# then builds the library without its view (a plain build) and runs that build's tests, the host's
# end-to-end run among them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS=$(nproc)
BUILD=${BUILD_DIR:-build/test}
NOVIEW=${NOVIEW_BUILD_DIR:-build/noview}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DERP_SANITIZE=ON -DERP_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS"
(
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS"
)

cmake -S . -B "$NOVIEW" -DERP_WITH_QT_VIEW=OFF -DERP_BUILD_BENCH=OFF >/dev/null
cmake --build "$NOVIEW" -j"$JOBS"
ctest --test-dir "$NOVIEW" --output-on-failure -j"$JOBS"
