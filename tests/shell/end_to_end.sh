#!/usr/bin/env bash
# The real program on a fixture database under the X server: type a customer code, press
# the button, close "Ok", close the window, and check what was written with isql-fb.
#   end_to_end.sh PROGRAM CLOSE-WINDOW-HELPER PROJECT-ROOT
set -euo pipefail
source "$(dirname "$0")/x11_driver.sh"
start_driver "$1" "$2" "$3"

make_database "$work/ZAVI.ZAV"
start_program "$work/ZAVI.ZAV"
window=$(wait_for_window "^ZAVI - GERAR")
press_button_and_close_ok "$window"

"$closer" "$window"
wait_for_end
if [[ $code != 0 ]]; then
  echo "the program ended with exit code $code" >&2
  cat "$work/program.log" >&2
  exit 1
fi

result=$(for q in "select count(*) from ORCAMENT" "select count(*) from ORCAITEM" \
                  "select min(CODIGO) || '-' || max(CODIGO) from ORCAMENT" \
                  "select count(*) from ORCAMENT where CLIENTE <> 57" \
                  "select MST_PROX from ACADMEST where MST_CADS = 'ORC'"; do
           query "$work/ZAVI.ZAV" "$q"
           echo
         done)
echo "$result"
expected=$'3\n225\n1001-1003\n0\n1003'
if [[ "$result" != "$expected" ]]; then
  echo "expected:" >&2
  echo "$expected" >&2
  exit 1
fi
echo "1 passed, 0 failed"
