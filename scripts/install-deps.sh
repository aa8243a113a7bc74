#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: when everything is present it prints nothing and exits at once;
# `apt-get update` runs only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-format
  libabsl-dev   # benchmarks: absl::flat_hash_map as the HashMap reference
  libicu-dev    # benchmarks: ICU as the UTF-8/UTF-16 reference
  libtbb-dev    # benchmarks: oneTBB task_group and parallel_for as the worker pool reference
  libfast-float-dev  # text-to-double rounding in core/string/strtod.cpp; the benchmarks' reference too
  liblua5.4-dev  # benchmarks: the Lua 5.4 C API as the reference for operators, tables and arrays
  lua5.4  # bench_startup: `lua5.4 -e ''` as the floor for starting a program and exiting
  rapidjson-dev  # benchmarks: RapidJSON as the reference for writing and parsing the value notation
  libmsgpack-dev  # benchmarks: msgpack-c as the reference for the binary value encoding
  libmbedtls-dev  # core: MD5, SHA-1 and SHA-256 digests of String
  ca-certificates  # modules/mbedtls: its CA bundle is compiled in as the built-in root certificates
  zlib1g-dev libzstd-dev libbrotli-dev  # core: Deflate/GZip, Zstandard and Brotli behind Compression
  libminizip-dev  # core: ZIP archives (ZIP reader and packer, ZIP packs)
  libeigen3-dev  # benchmarks: Eigen fixed-size matrices as the Basis and Transform3D reference
  libbullet-dev  # benchmarks: Bullet's btDbvt and btConvexHullComputer as the BVH and convex hull references
  libpolyclipping-dev  # core: polygon boolean operations and offsetting of Geometry2D (Clipper 1)
  libpng-dev  # drivers: PNG decoding and encoding of images (libpng simplified API; zlib for test fixtures)
  libturbojpeg0-dev libwebp-dev  # modules/jpg, modules/webp: JPEG (TurboJPEG) and WebP image codecs
  libsquish-dev libastcenc-dev  # modules/bcdec, modules/astcenc: BC1-BC3 and ASTC block decoding
  libtinyexr-dev  # modules/tinyexr: OpenEXR images read and written
  librsvg2-dev  # modules/svg: SVG documents rasterised into images
  clang-14 libclang-rt-14-dev  # fuzz.sh: libFuzzer, ASan and UBSan runtimes for clang
  # libkestro_cpp: OpenCV's video capture and writing, images and colour conversion
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libopencv-videoio-dev
  gstreamer1.0-plugins-base  # libkestro_cpp tests and benchmark: videotestsrc as the live camera
  g++-mingw-w64-x86-64 mingw-w64-x86-64-dev  # check-mingw.sh, check-mingw-kestro.sh: compile checks against the real Windows headers
)

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
