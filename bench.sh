#!/usr/bin/env bash
# Builds optimised and runs the Google Benchmark programs under benchmarks/.
# The optional argument is a benchmark name filter (a regular expression).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
build_dir=build/release
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir"
filter=${1:-.}
for program in "$build_dir"/benchmarks/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_filter="$filter"
done
