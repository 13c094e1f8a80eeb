# Sourced by the fuzz scripts: installs clang and libFuzzer's runtime when missing, then configures
# and builds a stand-alone fuzz project with them.
#   fuzz_build SOURCE_DIR BUILD_DIR TARGET...
fuzz_build() {
  local source="$1" build="$2"
  shift 2
  local need=()
  command -v clang++ >/dev/null 2>&1 || need+=(clang)
  dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || need+=(libclang-rt-14-dev)
  if [ "${#need[@]}" -gt 0 ]; then
    local sudo=""
    if [ "$(id -u)" != 0 ]; then sudo=sudo; fi
    $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  fi
  cmake -S "$source" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j3 --target "$@" >/dev/null
}
