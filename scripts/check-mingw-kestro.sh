#!/usr/bin/env bash
# Compiles libkestro_cpp's Windows device list with mingw-w64 to catch Windows
# build breaks on this Linux host (Debian has no OpenCV for mingw, so the whole
# library cannot be linked for Windows here).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for source in kestro_cpp/platform/windows/hw_list_mf.cpp kestro_cpp/platform/hresult_text.cpp \
              kestro_cpp/hw_list_modes.cpp; do
  x86_64-w64-mingw32-g++ -std=c++20 -Wall -Wextra -Werror -I. -c "$source" -o "$out/$(basename "$source").o"
done
echo "mingw-w64 compile check of the Windows device list: OK"
