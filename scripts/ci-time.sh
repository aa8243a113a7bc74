#!/usr/bin/env bash
# Measures a cold CI run: scripts/ci-time.sh [cores] [commit]
# Clones the commit (HEAD by default) into a temporary folder and runs its
# .ci/run pinned to the first <cores> processors (2 by default) with ccache off,
# then prints the wall time and the CPU seconds (user + sys of every process the
# run waited for). The full CI log is kept in build/ci-time-<commit>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

cores=${1:-2}
commit=$(git rev-parse --short "${2:-HEAD}")
log=$PWD/build/ci-time-$commit.log
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p build
git clone -q --no-checkout . "$work/src"
git -C "$work/src" checkout -q "$commit"
cd "$work/src"

TIMEFORMAT="%R %U %S"
status=0
{ time taskset -c "0-$((cores - 1))" env CI=true CCACHE_DISABLE=1 bash .ci/run >"$log" 2>&1 || status=$?; } 2>"$work/time"
read -r wall user sys <"$work/time"
grep '^=== stage' "$log" | grep ' took ' || true
awk -v c="$cores" -v id="$commit" -v w="$wall" -v u="$user" -v s="$sys" -v st="$status" 'BEGIN {
  printf "ci-time: %s on %d cores, ccache off: wall %.0f s, CPU %.0f s (user %.0f + sys %.0f), exit %d\n",
         id, c, w, u + s, u, s, st }'
exit "$status"
