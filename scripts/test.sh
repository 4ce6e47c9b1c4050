#!/usr/bin/env bash
# Installs what the project needs, builds it, starts the test servers, runs every test with
# CTest and stops the servers again, whatever the outcome. Then the checks: the whole suite
# again built with AddressSanitizer and UndefinedBehaviorSanitizer (leaks checked in the
# programs without a window), the fuzz targets for a bounded time, and clang-tidy. Every
# stage runs; the script fails when any of them failed.
#   ZAVI_CHECKS=0   only the plain build and its tests
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZAVI_BUILD_DIR:-$root/build}"
asan_build="${ZAVI_ASAN_BUILD_DIR:-$root/build-asan}"
checks="${ZAVI_CHECKS:-1}"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVI_WERROR=ON
cmake --build "$build" -j"$(nproc)"

if [[ $checks == 1 ]]; then
  sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
  cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS="$sanitize -O1" -DCMAKE_CXX_FLAGS="$sanitize -O1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  asan_started=$SECONDS
  cmake --build "$asan_build" -j"$(nproc)"
  echo "sanitizer build: $((SECONDS - asan_started)) s"
fi

cleanup() {
  # A server that was already running belongs to whoever started it.
  if [[ ${ZAVI_TEST_SERVER_REUSED:-} == 0 ]]; then "$root/scripts/firebird-server.sh" stop || true; fi
  if [[ -n "${xvfb_pid:-}" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

eval "$("$root/scripts/firebird-server.sh" start)"

# A display for the window tests.
if [[ -z "${DISPLAY:-}" ]]; then
  # -noreset: the server would otherwise reset each time its last client leaves, and refuse
  # the program that connects at that moment.
  Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:97
fi

failed=()
stage() {  # NAME COMMAND...: runs the command, notes its time and whether it failed
  local name=$1 started=$SECONDS
  shift
  echo "===== $name"
  if "$@"; then
    echo "===== $name: passed in $((SECONDS - started)) s"
  else
    echo "===== $name: FAILED after $((SECONDS - started)) s"
    failed+=("$name")
  fi
}

stage "tests" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600

if [[ $checks == 1 ]]; then
  # The client library, the embedded engine and what they load are not instrumented; their
  # leaks are suppressed by library name. Window programs: Qt and fontconfig keep their
  # caches to the end, so leaks are not checked there.
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  stage "tests with sanitizers, leaks checked" \
    env ASAN_OPTIONS="detect_leaks=1" \
        LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0" \
    ctest --test-dir "$asan_build" --output-on-failure -j"$(nproc)" --timeout 600 -L no-gui
  stage "window tests with sanitizers" \
    env ASAN_OPTIONS="detect_leaks=0" \
    ctest --test-dir "$asan_build" --output-on-failure -j"$(nproc)" --timeout 600 -LE no-gui
  unset UBSAN_OPTIONS
  stage "fuzzing" "$root/scripts/fuzz.sh"
  stage "static analysis" "$root/scripts/static-analysis.sh"
fi

if ((${#failed[@]})); then
  printf 'failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "all stages passed"
