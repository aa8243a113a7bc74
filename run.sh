#!/usr/bin/env bash
# Installs what the build needs, builds, and runs zorva_runtime with the given
# options. The runtime loads the project beside its executable, so the project
# (ZV_PROJECT, by default examples/minimal) is staged with a copy of the
# program under build/debug/run/. With no options it runs that project
# headless for three frames.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
build_dir=build/debug
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --target zorva_runtime

project=${ZV_PROJECT:-examples/minimal}
stage="$build_dir/run/$(basename "$project")"
rm -rf "$stage"
mkdir -p "$stage"
cp -a "$project"/. "$stage"/
cp "$build_dir/main/zorva_runtime" "$stage/zorva_runtime"

if [ $# -eq 0 ]; then
  # The minimal project has no main scene; the argument "x" stands for one.
  set -- --headless --quit-after 3 x
fi
exec "$stage/zorva_runtime" "$@"
