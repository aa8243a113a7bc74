#!/usr/bin/env bash
# Builds the libFuzzer targets (clang with ASan and UBSan) and runs one or all
# of them: ./fuzz.sh [target] [seconds], target "all" by default. A target is
# named as under fuzz/ without "fuzz_" (utf8, sprintf, ...).
#
# Time: a named target runs for [seconds] (30 by default). "all" keeps the whole
# run within a budget of ZV_FUZZ_BUDGET seconds of wall time (120 by default),
# however many targets there are: the targets run nproc at a time, each for
# budget * nproc / targets seconds, at least 5 and at most 30 (or exactly
# [seconds] when given). So CI's fuzz stage stays near two minutes as targets
# are added, each getting a shorter run.
#
# Build: by default its own optimised build in build/fuzz (fuzz targets only).
# With ZV_BUILD_DIR set, it uses that build, which must be configured with
# -DZV_FUZZ=ON (CI's sanitizer build, whose tests share the objects).
#
# Each run grows fuzz/corpus/<target>/ (only its seed_* files are committed)
# and writes any crashing, hanging or over-allocating input to
# fuzz/crashes/<target>/. Prints each target's executions; exits 1 on a crash.
set -euo pipefail
cd "$(dirname "$0")"

target=${1:-all}
seconds=${2:-}
budget=${ZV_FUZZ_BUDGET:-120}

./scripts/install-deps.sh
if [ -n "${ZV_BUILD_DIR:-}" ]; then
  build_dir=$ZV_BUILD_DIR
  grep -q '^ZV_FUZZ:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null ||
    { echo "fuzz: $build_dir is not configured with -DZV_FUZZ=ON" >&2; exit 2; }
else
  build_dir=build/fuzz
  # Warnings of the other compiler are not this configuration's business.
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DZV_FUZZ=ON -DZV_SANITIZE=address,undefined -DZV_BUILD_TESTS=OFF -DZV_WERROR=OFF >/dev/null
fi
cmake --build "$build_dir" --target zv_fuzz_targets

if [ "$target" = all ]; then
  mapfile -t targets < <(find fuzz -maxdepth 1 -name 'fuzz_*.cpp' -printf '%f\n' | sed 's/^fuzz_//; s/\.cpp$//' | sort)
else
  targets=("${target#fuzz_}")
fi
jobs=$(nproc)
if [ -z "$seconds" ]; then
  if [ "$target" = all ]; then
    seconds=$((budget * jobs / ${#targets[@]}))
    seconds=$((seconds < 5 ? 5 : seconds > 30 ? 30 : seconds))
  else
    seconds=30
  fi
fi
echo "fuzz: ${#targets[@]} targets, $seconds s each, $jobs at a time"

logs=$build_dir/fuzz-logs
mkdir -p "$logs"
run_target() {
  # Absolute folders: a target may change its working folder.
  local name=$1 program="$build_dir/fuzz/fuzz_$1" corpus=$PWD/fuzz/corpus/$1 crashes=$PWD/fuzz/crashes/$1
  local status=0
  mkdir -p "$corpus" "$crashes"
  "$program" "$corpus" -max_total_time="$seconds" -artifact_prefix="$crashes/" -timeout=10 \
    -close_fd_mask=3 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 >"$logs/$name.log" 2>&1 ||
    status=$?
  echo "$status" >"$logs/$name.status"
}

for name in "${targets[@]}"; do
  [ -x "$build_dir/fuzz/fuzz_$name" ] || { echo "fuzz: no target named $name" >&2; exit 2; }
done
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_target "$name" &
done
wait

failed=0
for name in "${targets[@]}"; do
  log=$logs/$name.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  echo "fuzz: $name: ${runs:-?} executions in ${time:-?} s, corpus $(find "fuzz/corpus/$name" -type f | wc -l) inputs"
  status=$(cat "$logs/$name.status")
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz: $name: CRASH (exit $status); log $log"
    grep -E '^==[0-9]+== ?ERROR|^SUMMARY|runtime error|^artifact_prefix' "$log" | head -n 20 || true
  fi
done
exit "$failed"
