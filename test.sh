#!/usr/bin/env bash
# Installs what the build needs, configures, builds and runs every test.
# Extra arguments go to ctest (./test.sh -R String).
# By default a plain debug build with the system compiler in build/debug. The
# environment selects other configurations (CI uses them):
#   ZV_BUILD_DIR   build folder
#   ZV_CXX         compiler (clang++-14, ...)
#   ZV_SANITIZE    sanitizers: address,undefined or thread
#   ZV_CMAKE_ARGS  further CMake options (-DZV_UNITY=ON -DZV_FUZZ=ON ...)
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
build_dir=${ZV_BUILD_DIR:-build/debug}
compiler=()
if [ -n "${ZV_CXX:-}" ]; then
  compiler=(-DCMAKE_CXX_COMPILER="$ZV_CXX")
fi
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${compiler[@]}" -DZV_SANITIZE="${ZV_SANITIZE:-}" \
  -DZV_BUILD_BENCHMARKS=OFF ${ZV_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir"
ctest --test-dir "$build_dir" -j "$(nproc)" --output-on-failure "$@"
