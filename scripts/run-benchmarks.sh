#!/usr/bin/env bash
# Builds the benchmarks, makes the benchmark databases unless they exist, starts what is
# missing (the loopback server, a virtual display), runs every measurement and writes the
# figures into docs/benchmarks.md, between its figure markers.
#   run-benchmarks.sh                 everything: 1,000, 10,000 and 100,000 products
#   ZAVI_BENCH_SIZES=1000,10000 ZAVI_BENCH_REPS=3,3 run-benchmarks.sh
#   ZAVI_BENCH_CALLGRIND=0 run-benchmarks.sh     without the instruction counts
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZAVI_BENCH_BUILD_DIR:-$root/build-bench}"
data="${ZAVI_BENCH_DATA:-$build/bench-data}"
sizes="${ZAVI_BENCH_SIZES:-1000,10000,100000}"
reps="${ZAVI_BENCH_REPS:-5,3,3}"
callgrind_size="${ZAVI_BENCH_CALLGRIND_SIZE:-1000}"
doc="$root/docs/benchmarks.md"

"$root/scripts/install-deps.sh" >/dev/null
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVI_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target zavi_bench
bench="$build/bench/zavi_bench"

mkdir -p "$data/work"
for size in ${sizes//,/ }; do
  "$root/scripts/make-bench-database.sh" "$size" "$data/zavi-$size.zav" >/dev/null
done

# A server already listening is used and left running; one started here is stopped again.
cleanup() {
  [[ -n "${started_server:-}" ]] && "$root/scripts/firebird-server.sh" stop || true
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$data"/work/run-*.zav
}
trap cleanup EXIT
ss -ltn 2>/dev/null | grep -q '127.0.0.1:3050 ' || started_server=1
eval "$("$root/scripts/firebird-server.sh" start)"

if [[ -z "${DISPLAY:-}" ]]; then
  display=98
  while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 1 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
  export ZAVI_BENCH_XSERVER_PID=$xvfb_pid
else
  # The X server's CPU time counts for the window, when it is found.
  ZAVI_BENCH_XSERVER_PID=$(pgrep -f "Xvfb ${DISPLAY}( |$)" | head -1 || true)
  export ZAVI_BENCH_XSERVER_PID
fi

figures="$(mktemp)"
trap 'cleanup; rm -f "$figures"' EXIT
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
started_at="$(date -u '+%Y-%m-%d %H:%M UTC')"
command=("$bench" --data "$data" --work "$data/work" --sizes "$sizes" --reps "$reps"
         --samples "$build/bench-samples.csv" --out "$figures")
"${command[@]}"
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

# Instruction counts of the measured part alone: deterministic where the wall times are not.
# Embedded, the engine runs in the process and is counted too; through the loopback server
# only the client side is.
callgrind_table=""
if [[ "${ZAVI_BENCH_CALLGRIND:-1}" != 0 ]]; then
  prof="$build/callgrind"
  rm -rf "$prof"
  mkdir -p "$prof"
  callgrind_table+=$'| mode | products | variant | instructions | per product | ÷ reference |\n|---|---:|---|---:|---:|---:|\n'
  for mode in embedded loopback; do
    ref=""
    for variant in reference run rawwalk table; do
      valgrind --tool=callgrind --callgrind-out-file="$prof/$mode-$variant.out" "$bench" --data "$data" \
        --work "$data/work" --sizes "$callgrind_size" --reps 1 --modes "$mode" --no-window --only "$variant" \
        >"$prof/$mode-$variant.log" 2>&1
      count=$(grep -h '^totals:' "$prof/$mode-$variant.out.1" | awk '{print $2}')
      case $variant in reference | rawwalk) ref=$count ;; esac
      ratio=$(awk -v a="$count" -v b="$ref" 'BEGIN { printf "%.3f", a / b }')
      per=$(awk -v a="$count" -v n="$callgrind_size" 'BEGIN { printf "%.0f", a / n }')
      label=$variant
      [[ $variant == table ]] && label="table (÷ raw walk)"
      [[ $variant == rawwalk ]] && label="raw walk"
      callgrind_table+="| $mode | $callgrind_size | $label | $count | $per | $ratio |"$'\n'
    done
  done
fi

machine="$(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores, $(free -g | awk '/^Mem:/ {print $2}') GiB"
{
  echo "<!-- figures:begin (written by scripts/run-benchmarks.sh) -->"
  echo
  echo "Measured $started_at on $machine; $(uname -sr); Firebird $(isql-fb -z -q </dev/null 2>/dev/null | sed -n 's/^ISQL Version: //p' | head -1), Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6)."
  echo "Load average (1, 5, 15 min) before: $load_before; after: $load_after."
  echo
  echo "Command: \`scripts/run-benchmarks.sh\` (sizes $sizes, repetitions $reps), which runs"
  echo
  echo '```'
  echo "zavi_bench --data DATA --work DATA/work --sizes $sizes --reps $reps"
  echo '```'
  echo
  cat "$figures"
  if [[ -n "$callgrind_table" ]]; then
    echo
    echo "### Instructions of the measured part (callgrind, $callgrind_size products)"
    echo
    printf '%s' "$callgrind_table"
  fi
  echo
  echo "<!-- figures:end -->"
} >"$figures.section"

if [[ -f "$doc" ]] && grep -q '<!-- figures:begin' "$doc"; then
  awk -v section="$figures.section" '
    /<!-- figures:begin/ { while ((getline line < section) > 0) print line; skip = 1; next }
    /<!-- figures:end/ { skip = 0; next }
    !skip { print }' "$doc" >"$doc.new"
  mv "$doc.new" "$doc"
else
  { echo "# Benchmarks"; echo; cat "$figures.section"; } >"$doc"
fi
rm -f "$figures.section"
echo "figures written to $doc"
