# Helpers for driving the real program under the X server (sourced by the end-to-end tests).

start_driver() {  # PROGRAM CLOSE-WINDOW-HELPER PROJECT-ROOT: sets program, closer, root, work
  program=$(realpath "$1")
  closer=$(realpath "$2")
  root=$3
  if [[ -z "${DISPLAY:-}" ]]; then
    echo "no X display: skipped"
    exit 77
  fi
  work=$(mktemp -d)
  pid=""
  trap stop_driver EXIT
}

stop_driver() {
  local status=$?
  # A failed test shows what the program wrote before its folder goes.
  if [[ $status != 0 && $status != 77 ]]; then
    # Also says why when a command ended the script before any fail message.
    echo "test script ended with status $status" >&2
    for f in "$work"/program*.log "$work/bugreport.txt"; do
      [[ -s "$f" ]] && { echo "----- $(basename "$f")" >&2; cat "$f" >&2; }
    done
  fi
  # SIGKILL: nothing of the program's own ending runs
  [[ -n "$pid" ]] && kill -9 "$pid" 2>/dev/null || true
  pkill -9 -f "^$program" 2>/dev/null || true
  rm -rf "$work"
}

fail() {  # MESSAGE: ends the test; the program's output follows
  echo "FAILED: $*" >&2
  exit 1
}

wait_for_window() {  # NAME-REGEX [TENTHS]: prints the id of the first visible window so named
  local id tries=${2:-150}
  for _ in $(seq 1 "$tries"); do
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

make_database() {  # PATH [SQL]: the demo database, with an extra statement
  bash "$root/scripts/make-demo-database.sh" "$1" >/dev/null
  if [[ -n "${2:-}" ]]; then
    printf '%s;\ncommit;\n' "$2" >"$work/extra.sql"
    isql-fb -q -user SYSDBA -i "$work/extra.sql" "$1" >/dev/null
  fi
}

start_program() {  # DATABASE [PROGRAM]: starts it in $work, sets $pid
  (cd "$work" && ZAVI_DATABASE="$1" exec "${2:-$program}" >"$work/program.log" 2>&1) &
  pid=$!
}

press_button_with_code() {  # WINDOW CODE
  sleep 0.5
  xdotool mousemove --window "$1" 430 216 click 1   # into Edit_CODIGO
  sleep 0.2
  xdotool type --delay 40 "$2"
  sleep 0.2
  xdotool mousemove --window "$1" 538 215 click 1   # BitBtn1
}

press_button_and_close_ok() {  # WINDOW [TENTHS]: a run to its "Ok", which is then closed
  local message
  press_button_with_code "$1" 57
  message=$(wait_for_window "^Information$" "${2:-150}") || fail "the run did not finish"
  answer_window "$message" Return
  wait_for_no_window "^Information$"
}

answer_window() {  # WINDOW KEYS...: focuses it and presses the keys
  local window=$1
  shift
  sleep 0.3
  xdotool windowfocus "$window"
  sleep 0.2
  xdotool key --delay 100 "$@"
}

wait_for_end() {  # sets $code to the exit code of $pid once it ends (within 30 s), or "running"
  code=running
  for _ in $(seq 1 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      set +e
      wait "$pid"
      code=$?
      set -e
      pid=""
      return 0
    fi
    sleep 0.1
  done
}

query() {  # DATABASE SQL: one value
  printf 'set heading off;\n%s;\n' "$2" >"$work/query.sql"
  isql-fb -q -user SYSDBA -i "$work/query.sql" "$1" | tr -d ' \n'
}
