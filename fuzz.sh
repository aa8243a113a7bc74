#!/usr/bin/env bash
# Builds the libFuzzer targets (build/fuzz, clang with ASan and UBSan) and runs
# one or all of them: ./fuzz.sh [target] [seconds], target "all" by default,
# 30 seconds each. A target is named as under fuzz/ without "fuzz_" (utf8,
# sprintf, ...). Each run grows fuzz/corpus/<target>/ (only its seed_* files are
# committed) and writes any crashing, hanging or over-allocating input to
# fuzz/crashes/<target>/. Prints each target's executions; exits 1 on a crash.
set -euo pipefail
cd "$(dirname "$0")"

target=${1:-all}
seconds=${2:-30}
build_dir=build/fuzz

./scripts/install-deps.sh
# Warnings of the other compiler are not this configuration's business.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_FUZZ=ON -DZV_WERROR=OFF >/dev/null
cmake --build "$build_dir"

if [ "$target" = all ]; then
  mapfile -t targets < <(find fuzz -maxdepth 1 -name 'fuzz_*.cpp' -printf '%f\n' | sed 's/^fuzz_//; s/\.cpp$//' | sort)
else
  targets=("${target#fuzz_}")
fi

mkdir -p "$build_dir/logs"
failed=0
for name in "${targets[@]}"; do
  program="$build_dir/fuzz/fuzz_$name"
  [ -x "$program" ] || { echo "fuzz: no target named $name" >&2; exit 2; }
  corpus=fuzz/corpus/$name
  crashes=fuzz/crashes/$name
  log=$build_dir/logs/$name.log
  mkdir -p "$corpus" "$crashes"
  status=0
  "$program" "$corpus" -max_total_time="$seconds" -artifact_prefix="$crashes/" -timeout=10 \
    -close_fd_mask=3 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  echo "fuzz: $name: ${runs:-?} executions in ${time:-?} s, corpus $(find "$corpus" -type f | wc -l) inputs"
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz: $name: CRASH (exit $status); log $log"
    grep -E '^==[0-9]+== ?ERROR|^SUMMARY|runtime error|^artifact_prefix' "$log" | head -n 20 || true
  fi
done
exit "$failed"
