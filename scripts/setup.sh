#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the host need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config git mold ccache time \
  libsqlite3-dev sqlite3 \
  libgtest-dev libgmock-dev libbenchmark-dev valgrind \
  qt6-base-dev libgl-dev \
  libxlsxwriter-dev libfreexl-dev libfreetype-dev zlib1g-dev \
  nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev libcpp-httplib-dev \
  fonts-liberation poppler-utils zbar-tools unzip python3 python3-openpyxl libreoffice-calc-nogui \
  xdg-utils qt6-translations-l10n \
  xvfb xauth >/dev/null
