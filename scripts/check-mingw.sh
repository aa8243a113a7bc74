#!/usr/bin/env bash
# Compiles the Windows OS layer and the Windows drivers against the real Windows
# headers of mingw-w64, without linking: the code must stay true to the real API
# (signatures, constants, structure sizes), not only to the host layer that
# stands in for it on this machine. Exits non-zero on the first file that fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The POSIX thread model gives the standard library its mutexes and threads.
compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null; then
  echo "check-mingw: $compiler is missing (run scripts/install-deps.sh)" >&2
  exit 1
fi

mapfile -t sources < <(find platform/windows drivers/windows drivers/wasapi drivers/winmidi -name '*.cpp' -not -path '*/host/*' | sort)
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -I. -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN)
failed=0
for source in "${sources[@]}"; do
  if ! "$compiler" "${flags[@]}" "$source"; then
    echo "check-mingw: $source does not compile against the Windows headers" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "check-mingw: ${#sources[@]} files compile against the Windows headers"
exit $failed
