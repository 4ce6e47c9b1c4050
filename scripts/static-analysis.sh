#!/usr/bin/env bash
# clang-tidy over db/ and generation/ with the checks of .clang-tidy; any finding fails.
# Configures (does not build) build-tidy/ with clang for its compile_commands.json.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZAVI_TIDY_BUILD_DIR:-$root/build-tidy}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZAVI_BUILD_TESTS=OFF >/dev/null
sources=("$root"/db/*.cpp "$root"/generation/*.cpp)
echo "clang-tidy on ${#sources[@]} files of db/ and generation/"
run-clang-tidy -quiet -p "$build" -j"$(nproc)" "${sources[@]}" >"$build/clang-tidy.log" 2>&1 || {
  sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E -A3 '(warning|error):' | grep -v '^clang-tidy-' >&2
  echo "clang-tidy found the problems above" >&2
  exit 1
}
echo "clang-tidy: no findings"
