#!/usr/bin/env bash
# The crash reporter in the real program under the X server.
#   crash_end_to_end.sh CASE PROGRAM CLOSE-WINDOW-HELPER PROJECT-ROOT
#   CASE: continue | close | restart | damaged | no-client-library | fatal-signal
set -euo pipefail
case_name=$1
source "$(dirname "$0")/x11_driver.sh"
start_driver "$2" "$3" "$4"

reports() { grep -c '^===== bug report =====' "$work/bugreport.txt" 2>/dev/null || echo 0; }

# A run that fails half-way: quote 1002 exists already.
failing_run() {
  make_database "$work/ZAVI.ZAV" "insert into ORCAMENT (CODIGO) values (1002)"
  start_program "$work/ZAVI.ZAV"
  window=$(wait_for_window "^ZAVI - GERAR")
  press_button_with_code "$window" 57
  box=$(wait_for_window "^zavi-gerar-orcamentos$") || fail "no error box"
}

# In the box the focus is on "send bug report"; Tab moves along the buttons.
case "$case_name" in
continue)
  failing_run
  answer_window "$box" Tab Tab space   # continue application
  wait_for_no_window "^zavi-gerar-orcamentos$"
  [[ $(reports) == 1 ]] || fail "expected one report, found $(reports)"
  grep -q "error class      : EIBInterBaseError" "$work/bugreport.txt" || fail "report without the error"
  # The window is usable again: the next press fails the same way, now told in a plain box.
  xdotool mousemove --window "$window" 538 215 click 1
  plain=$(wait_for_window "^zavi-gerar-orcamentos$") || fail "no box for the second failure"
  answer_window "$plain" Return
  wait_for_no_window "^zavi-gerar-orcamentos$"
  [[ $(reports) == 1 ]] || fail "the repeated failure was reported again"
  "$closer" "$window"
  wait_for_end
  [[ $code == 0 ]] || fail "exit code $code after closing the window"
  ;;
close)
  failing_run
  answer_window "$box" Tab Tab Tab Tab space   # close application
  wait_for_end
  [[ $code == 1 ]] || fail "exit code $code, expected 1"
  [[ $(query "$work/ZAVI.ZAV" "select count(*) from ORCAITEM") == 0 ]] || fail "rows of the failed run were stored"
  [[ $(query "$work/ZAVI.ZAV" "select count(*) from ORCAMENT") == 1 ]] || fail "quotes of the failed run were stored"
  [[ $(reports) == 1 ]] || fail "the report was not saved"
  ;;
restart)
  failing_run
  answer_window "$box" Tab Tab Tab space   # restart application
  wait_for_end
  [[ $code == 2 ]] || fail "exit code $code, expected 2"
  wait_for_window "^ZAVI - GERAR" >/dev/null || fail "no new window after the restart"
  pgrep -f "^$program" >/dev/null || fail "no new process"
  ;;
damaged)
  cp "$program" "$work/damaged-program"
  printf 'X' | dd of="$work/damaged-program" bs=1 seek=4096 conv=notrunc status=none
  make_database "$work/ZAVI.ZAV"
  start_program "$work/ZAVI.ZAV" "$work/damaged-program"
  message=$(wait_for_window "^zavi-gerar-orcamentos$|^damaged-program$") || fail "no message"
  if xdotool search --onlyvisible --name "^ZAVI - GERAR" >/dev/null 2>&1; then fail "the window was shown"; fi
  answer_window "$message" Return
  wait_for_end
  [[ $code == 3 ]] || fail "exit code $code, expected 3"
  ;;
no-client-library)
  make_database "$work/ZAVI.ZAV"
  # The client library hidden from this process only.
  # awk reads the whole list: leaving early would end ldconfig by SIGPIPE once
  # the list outgrows the pipe, and pipefail would fail the test for it.
  library=$(ldconfig -p | awk '/libfbclient\.so\.2 / && !found {print $NF; found = 1}')
  [[ -n "$library" ]] || fail "no client library to hide"
  (cd "$work" && ZAVI_DATABASE="$work/ZAVI.ZAV" exec unshare -m sh -c \
      "mount --bind /dev/null '$(realpath "$library")' && exec '$program'" >"$work/program.log" 2>&1) &
  pid=$!
  box=$(wait_for_window "^zavi-gerar-orcamentos$") || fail "no error box"
  if xdotool search --onlyvisible --name "^ZAVI - GERAR" >/dev/null 2>&1; then fail "the window was shown"; fi
  answer_window "$box" Tab Tab space   # continue application: the program ends without a window
  wait_for_end
  [[ $code == 1 ]] || fail "exit code $code, expected 1"
  grep -q "Error reading ConZAVI.ServerType: InterBase library libfbclient.so.2 not found in the path" \
      "$work/bugreport.txt" || fail "the report does not name the library"
  ;;
fatal-signal)
  make_database "$work/ZAVI.ZAV"
  start_program "$work/ZAVI.ZAV"
  wait_for_window "^ZAVI - GERAR" >/dev/null
  kill -SEGV "$pid"
  wait_for_end
  [[ $code == 139 ]] || fail "exit code $code, expected the signal's 139"
  grep -q "error class      : SIGSEGV" "$work/bugreport.txt" || fail "nothing written for the signal"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "1 passed, 0 failed"
