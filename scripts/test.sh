#!/usr/bin/env bash
# Installs what the project needs, builds it, starts the test servers, runs every test with
# CTest and stops the servers again, whatever the outcome.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZAVI_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVI_WERROR=ON
cmake --build "$build" -j"$(nproc)"

cleanup() {
  "$root/scripts/firebird-server.sh" stop || true
  if [[ -n "${xvfb_pid:-}" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

eval "$("$root/scripts/firebird-server.sh" start)"

# A display for the window tests.
if [[ -z "${DISPLAY:-}" ]]; then
  Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:97
fi

cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
