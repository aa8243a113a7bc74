#!/usr/bin/env bash
# Keeps the tree unity-safe (CI compiles in unity batches, where several .cpp
# files of one target share a translation unit). A quick textual check of the
# rules, so a clash shows up now and not when the batches happen to shift:
#   - every test file puts its helpers and tests in `namespace <file name>_local`;
#   - no two .cpp files of one target (one engine area, one test program)
#     declare the same name at file scope in an anonymous namespace or as `static`,
#     counting the names a file pulls to file scope from its own namespace with a
#     `using namespace <name>;` or `using <name>::<member>;` there.
# The unity build itself remains the full check.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
while read -r file; do
  stem=$(basename "$file" .cpp)
  if ! grep -q "^namespace ${stem}_local {" "$file"; then
    echo "unity: $file: put its helpers and tests in namespace ${stem}_local" >&2
    failed=1
  fi
done < <(git ls-files 'tests/*/test_*.cpp' | grep -v '^tests/support/')

# Names declared at file scope (column 0) inside `namespace {` or with `static`.
# A target is the first folder (an engine area) or tests/<area>; each benchmark
# and fuzz program is a target of its own. Names inside a named namespace within
# the anonymous one (`namespace <file>_local`) are the file's own.
duplicates=$(git ls-files '*.cpp' | xargs awk '
  FNR == 1 {
    anon = 0; named = 0; split(FILENAME, part, "/")
    target = part[1] == "tests" ? part[1] "/" part[2] : part[1] ~ /^(benchmarks|fuzz)$/ ? FILENAME : part[1]
  }
  function declared_name(line) {
    sub(/[({=;\[].*/, "", line)
    if (match(line, /(struct|class|enum|union)( class)? [A-Za-z_][A-Za-z0-9_]*/)) {
      n = split(substr(line, RSTART, RLENGTH), word, " ")
      return word[n]
    }
    if (match(line, /[A-Za-z_][A-Za-z0-9_]*[ ]*$/)) {
      line = substr(line, RSTART, RLENGTH); sub(/ +$/, "", line)
      return line
    }
    return ""
  }
  /^namespace \{/ { anon = 1; next }
  /^\} \/\/ namespace$/ { anon = 0; next }
  /^namespace [A-Za-z_][A-Za-z0-9_]* \{/ { named++; if (named == 1) { current = $2 } next }
  /^namespace [A-Za-z_]/ { named++; next }
  /^\} \/\/ namespace [A-Za-z_]/ { named--; current = ""; next }
  named == 1 && current != "" && /^[A-Za-z]/ && !/^(namespace|template|using|typedef|static_assert)/ {
    name = declared_name($0)
    if (name != "") members[FILENAME SUBSEP current SUBSEP name] = 1
    next
  }
  named == 0 && /^using namespace [A-Za-z_][A-Za-z0-9_]*;/ {
    space = $3; sub(/;.*/, "", space)
    for (key in members) {
      split(key, part, SUBSEP)
      if (part[1] == FILENAME && part[2] == space) print target, part[3], FILENAME
    }
    next
  }
  named == 0 && /^using [A-Za-z_][A-Za-z0-9_]*::[A-Za-z_][A-Za-z0-9_]*;/ {
    name = $2; sub(/.*::/, "", name); sub(/;.*/, "", name)
    print target, name, FILENAME
    next
  }
  named == 0 && /^[A-Za-z]/ && (anon || /^static /) && !/^(namespace|template|using|typedef|static_assert)/ {
    name = declared_name($0)
    if (name != "") print target, name, FILENAME
  }' | sort -u | sort -k1,1 -k2,2 | awk '
  { key = $1 " " $2 }
  key == last && $3 != lastfile { print "unity: " $2 " is declared at file scope in both " lastfile " and " $3 }
  { last = key; lastfile = $3 }')
if [ -n "$duplicates" ]; then
  echo "$duplicates" >&2
  failed=1
fi
[ "$failed" -eq 0 ] && echo "unity: file-local names are unique per target"
exit "$failed"
