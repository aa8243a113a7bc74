#!/usr/bin/env bash
# Installs what the build needs, builds, and runs zorva_runtime with the given options.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
build_dir=build/debug
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir"
runtime="$build_dir/main/zorva_runtime"
if [ ! -x "$runtime" ]; then
  echo "zorva_runtime is not built yet: the engine has no program entry point so far." >&2
  exit 2
fi
exec "$runtime" "$@"
