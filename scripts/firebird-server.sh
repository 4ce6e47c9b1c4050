#!/usr/bin/env bash
# Starts or stops the Firebird server on 127.0.0.1:3050 for the tests.
#   firebird-server.sh start   prints the lines to eval: ZAVI_TEST_SERVER=... etc.; with
#                              ZAVI_TEST_SERVER_REUSED=1 when a server was already listening
#   firebird-server.sh stop
set -euo pipefail

state_dir="${ZAVI_SERVER_STATE:-/tmp/zavi-firebird-server}"
pid_file="$state_dir/pid"
password_file=/etc/firebird/3.0/SYSDBA.password

listening() { ss -ltn 2>/dev/null | grep -q '127.0.0.1:3050 '; }

case "${1:-}" in
start)
  mkdir -p "$state_dir" /run/firebird3.0
  reused=0
  if listening; then
    echo "a server already listens on 127.0.0.1:3050; using it" >&2
    reused=1  # someone else's: whoever started it stops it
  else
    # The Debian server runs in Super mode; started by hand it stays in the foreground.
    setsid /usr/sbin/firebird >"$state_dir/server.log" 2>&1 < /dev/null &
    echo $! >"$pid_file"
    for _ in $(seq 1 100); do
      listening && break
      sleep 0.2
    done
    listening || { echo "the Firebird server did not start:" >&2; cat "$state_dir/server.log" >&2; exit 1; }
  fi
  password=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$password_file")
  printf 'export ZAVI_TEST_SERVER=127.0.0.1 ZAVI_TEST_SERVER_PORT=3050 ZAVI_TEST_SYSDBA_PASSWORD=%q ZAVI_TEST_SERVER_REUSED=%d\n' \
    "$password" "$reused"
  ;;
stop)
  if [[ -f "$pid_file" ]]; then
    pid=$(cat "$pid_file")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$pid_file"
  fi
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
