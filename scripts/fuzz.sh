#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz/ and runs each for a
# bounded time from its seed corpus in tests/fuzz/corpus/<target>/. A crash, a sanitizer
# finding or a mismatch fails the script; the input that showed it is kept in
# build-fuzz/findings/<target>/ (turn it into a regular test case).
#   ZAVI_FUZZ_SECONDS   seconds per target (default 40)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZAVI_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${ZAVI_FUZZ_SECONDS:-40}"
targets=(str_to_int parameter_markers column_decode value_text)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZAVI_BUILD_FUZZ=ON -DZAVI_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzz}"

# The grid's parsers need no display.
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

failed=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"      # what the fuzzer adds, kept between local runs
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  echo "== fuzzing $t for ${seconds}s"
  if ! "$build/tests/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$root/tests/fuzz/corpus/$t" \
      >"$build/$t.log" 2>&1; then
    tail -n 60 "$build/$t.log" >&2
    failed+=("$t")
  else
    grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$build/$t.log" || true
  fi
done

if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi
echo "fuzzing: no findings"
