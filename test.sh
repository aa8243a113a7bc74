#!/usr/bin/env bash
# Installs what the build needs, configures, builds and runs every test.
# Extra arguments go to ctest (./test.sh -R String).
# ZV_BUILD_DIR, ZV_SANITIZE and ZV_CMAKE_ARGS select other configurations.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
build_dir=${ZV_BUILD_DIR:-build/debug}
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE="${ZV_SANITIZE:-}" \
  ${ZV_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir"
ctest --test-dir "$build_dir" -j "$(nproc)" --output-on-failure "$@"
