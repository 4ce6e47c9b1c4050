#!/usr/bin/env bash
# The real program on a fixture database under the X server: type a customer code, press
# the button, close "Ok", close the window, and check what was written with isql-fb.
#   end_to_end.sh PROGRAM CLOSE-WINDOW-HELPER PROJECT-ROOT
set -euo pipefail
program=$(realpath "$1")
closer=$(realpath "$2")
root=$3
if [[ -z "${DISPLAY:-}" ]]; then
  echo "no X display: skipped"
  exit 77
fi

work=$(mktemp -d)
pid=""
cleanup() {
  # SIGKILL: the embedded engine answers SIGTERM with a shutdown that can keep a detach spinning
  [[ -n "$pid" ]] && kill -9 "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

database="$work/ZAVI.ZAV"
bash "$root/scripts/make-demo-database.sh" "$database" >/dev/null

wait_for_window() {
  local id
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    if [[ -n "$id" ]]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no window named '$1'" >&2
  return 1
}

wait_for_no_window() {
  for _ in $(seq 1 150); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "window '$1' did not close" >&2
  return 1
}

cd "$work"
ZAVI_DATABASE="$database" "$program" >"$work/program.log" 2>&1 &
pid=$!

window=$(wait_for_window "^ZAVI - GERAR")
sleep 0.5
xdotool mousemove --window "$window" 430 216 click 1   # into Edit_CODIGO
sleep 0.2
xdotool type --delay 40 57
sleep 0.2
xdotool mousemove --window "$window" 538 215 click 1   # BitBtn1

message=$(wait_for_window "^Information$")
sleep 0.3
xdotool windowfocus "$message"
sleep 0.2
xdotool key Return
wait_for_no_window "^Information$"

"$closer" "$window"
set +e
wait "$pid"
code=$?
set -e
pid=""
if [[ $code -ne 0 ]]; then
  echo "the program ended with exit code $code" >&2
  cat "$work/program.log" >&2
  exit 1
fi

cat >"$work/check.sql" <<'SQL'
set list on;
select (select count(*) from ORCAMENT) as quotes,
       (select count(*) from ORCAITEM) as items,
       (select min(CODIGO) || '-' || max(CODIGO) from ORCAMENT) as numbers,
       (select count(*) from ORCAMENT where CLIENTE <> 57) as other_customers,
       (select MST_PROX from ACADMEST where MST_CADS = 'ORC') as counter
from rdb$database;
SQL
result=$(isql-fb -q -user SYSDBA -i "$work/check.sql" "$database" | tr -s ' ' | sed '/^$/d')
echo "$result"
expected=$'QUOTES 3\nITEMS 225\nNUMBERS 1001-1003\nOTHER_CUSTOMERS 0\nCOUNTER 1003'
if [[ "$result" != "$expected" ]]; then
  echo "expected:" >&2
  echo "$expected" >&2
  exit 1
fi
echo "1 passed, 0 failed"
