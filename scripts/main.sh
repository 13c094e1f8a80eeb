#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job: the host program opening the stock query.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DERP_BUILD_TESTS=OFF -DERP_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
if [ -x "$BUILD/host/erp-host" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No display: draw offscreen and leave a screenshot of the first screen.
    exec "$BUILD/host/erp-host" --offscreen --screenshot "${SCREENSHOT:-stock-query.png}" "$@"
  fi
  exec "$BUILD/host/erp-host" "$@"
fi
exec "$BUILD/erpdb/erpdb-smoke" "$@"
