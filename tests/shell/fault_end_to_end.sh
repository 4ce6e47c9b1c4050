#!/usr/bin/env bash
# The real program ended or failing in the middle of its work, checked with isql-fb afterwards.
#   fault_end_to_end.sh CASE PROGRAM CLOSE-WINDOW-HELPER PROJECT-ROOT
#   CASE: kill-during-run | term-during-run | term-when-idle | password-never-written
set -euo pipefail
case_name=$1
source "$(dirname "$0")/x11_driver.sh"
start_driver "$2" "$3" "$4"

need_server() {
  if [[ -z "${ZAVI_TEST_SERVER:-}" ]]; then
    echo "no test server: skipped"
    exit 77
  fi
  server_db() { echo "$ZAVI_TEST_SERVER/$ZAVI_TEST_SERVER_PORT:$1"; }
}

server_query() {  # DATABASE SQL: one value, read through the server
  printf 'set heading off;\n%s;\n' "$2" >"$work/query.sql"
  isql-fb -q -user SYSDBA -password "$ZAVI_TEST_SYSDBA_PASSWORD" -i "$work/query.sql" "$(server_db "$1")" |
    tr -d ' \n'
}

add_products() {  # DATABASE COUNT: that many more products that qualify
  cat >"$work/products.sql" <<EOF
set term ^;
execute block as declare i integer = 100000; begin
  while (i < 100000 + $2) do begin
    insert into ACADPROD (CODIGO, SALDO_ATU, PRECOVENDA_TELA, UNIDADE, TIPO_PRODUTO, FLAG_OCULTAR)
    values (:i, 1, 2, 'UN', 'P', 'N');
    i = i + 1;
  end
end^
commit^
EOF
  isql-fb -q -user SYSDBA -i "$work/products.sql" "$1" >/dev/null
}

expect_nothing_of_the_run() {  # QUERY-FUNCTION DATABASE
  [[ $($1 "$2" "select count(*) from ORCAMENT") == 0 ]] || fail "quotes of the ended run were stored"
  [[ $($1 "$2" "select count(*) from ORCAITEM") == 0 ]] || fail "items of the ended run were stored"
  [[ $($1 "$2" "select MST_PROX from ACADMEST where MST_CADS = 'ORC'") == 1000 ]] || fail "the counter moved"
}

no_information_yet() {
  if xdotool search --onlyvisible --name "^Information$" >/dev/null 2>&1; then
    fail "the run had already finished; the database is too small for this machine"
  fi
}

inserts_by_others() {  # DATABASE: rows inserted so far by every other attachment, committed or not
  server_query "$1" "select coalesce(sum(r.MON\$RECORD_INSERTS), 0) from MON\$ATTACHMENTS a
    join MON\$RECORD_STATS r on r.MON\$STAT_ID = a.MON\$STAT_ID
    where a.MON\$ATTACHMENT_ID <> current_connection and a.MON\$SYSTEM_FLAG = 0"
}

case "$case_name" in
kill-during-run)
  # Through the server, which is watched until the run is some quotes in.
  need_server
  make_database "$work/ZAVI.ZAV"
  add_products "$work/ZAVI.ZAV" 10000
  export ISC_PASSWORD=$ZAVI_TEST_SYSDBA_PASSWORD
  start_program "$(server_db "$work/ZAVI.ZAV")"
  window=$(wait_for_window "^ZAVI - GERAR")
  press_button_with_code "$window" 57
  for _ in $(seq 1 300); do
    (($(inserts_by_others "$work/ZAVI.ZAV") >= 505)) && break
    sleep 0.1
  done
  (($(inserts_by_others "$work/ZAVI.ZAV") >= 505)) || fail "the run did not get under way"
  no_information_yet
  kill -9 "$pid"
  wait_for_end
  [[ $code == 137 ]] || fail "exit code $code after the kill"
  expect_nothing_of_the_run server_query "$work/ZAVI.ZAV"

  # The next program's run takes the numbers from the stored counter: none is issued twice.
  start_program "$(server_db "$work/ZAVI.ZAV")"
  window=$(wait_for_window "^ZAVI - GERAR")
  press_button_and_close_ok "$window" 1200
  "$closer" "$window"
  wait_for_end
  [[ $code == 0 ]] || fail "exit code $code after closing the window"
  # 225 demo products and 10,000 more qualify: 103 quotes, numbered 1001 to 1103, once each.
  [[ $(server_query "$work/ZAVI.ZAV" "select count(*) || '/' || count(distinct CODIGO) || '/' || min(CODIGO) || '/' || max(CODIGO) from ORCAMENT") == 103/103/1001/1103 ]] ||
    fail "quotes after the second run: $(server_query "$work/ZAVI.ZAV" "select count(*) || '/' || min(CODIGO) || '/' || max(CODIGO) from ORCAMENT")"
  [[ $(server_query "$work/ZAVI.ZAV" "select count(*) from ORCAITEM") == 10225 ]] || fail "items after the second run"
  [[ $(server_query "$work/ZAVI.ZAV" "select MST_PROX from ACADMEST where MST_CADS = 'ORC'") == 1103 ]] ||
    fail "counter after the second run"
  ;;
term-during-run)
  # Embedded: the engine lives in the program and ends with it.
  make_database "$work/ZAVI.ZAV"
  add_products "$work/ZAVI.ZAV" 30000
  start_program "$work/ZAVI.ZAV"
  window=$(wait_for_window "^ZAVI - GERAR")
  press_button_with_code "$window" 57
  sleep 1.5
  no_information_yet
  kill -TERM "$pid"
  wait_for_end
  [[ $code == 143 ]] || fail "exit code $code after SIGTERM, expected 143"
  if xdotool search --onlyvisible --name "^zavi-gerar-orcamentos$" >/dev/null 2>&1; then fail "an error box was shown"; fi
  expect_nothing_of_the_run query "$work/ZAVI.ZAV"
  ;;
term-when-idle)
  # After a run, with the connection up: the signal ends the program instead of the
  # connection, and the completed run stays stored.
  make_database "$work/ZAVI.ZAV"
  start_program "$work/ZAVI.ZAV"
  window=$(wait_for_window "^ZAVI - GERAR")
  press_button_and_close_ok "$window"
  kill -TERM "$pid"
  wait_for_end
  [[ $code == 143 ]] || fail "exit code $code after SIGTERM, expected 143"
  [[ $(query "$work/ZAVI.ZAV" "select count(*) from ORCAMENT") == 3 ]] || fail "the completed run was lost"
  ;;
password-never-written)
  # The right password with a run that fails, then a wrong one: neither appears in anything
  # the program wrote.
  need_server
  make_database "$work/ZAVI.ZAV" "insert into ORCAMENT (CODIGO) values (1002)"
  wrong="Zv-wrong-pw-7Q3x"
  for password in "$ZAVI_TEST_SYSDBA_PASSWORD" "$wrong"; do
    ISC_PASSWORD=$password start_program "$(server_db "$work/ZAVI.ZAV")"
    window=$(wait_for_window "^ZAVI - GERAR")
    press_button_with_code "$window" 57
    box=$(wait_for_window "^zavi-gerar-orcamentos$") || fail "no error box"
    answer_window "$box" Tab Tab Tab Tab space   # close application
    wait_for_end
    [[ $code == 1 ]] || fail "exit code $code, expected 1"
    cp "$work/program.log" "$work/program-$([[ $password == "$wrong" ]] && echo wrong || echo right).log"
  done
  [[ $(grep -c '^===== bug report =====' "$work/bugreport.txt") == 2 ]] || fail "expected two reports"
  grep -q "335544665\|violation of PRIMARY or UNIQUE KEY" "$work/bugreport.txt" || fail "the failing run is not in the report"
  grep -q "password" "$work/bugreport.txt" || fail "the refused login is not in the report"
  for password in "$ZAVI_TEST_SYSDBA_PASSWORD" "$wrong"; do
    if grep -rlF -- "$password" "$work" --exclude=query.sql --exclude=products.sql; then
      fail "the password was written"
    fi
  done
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "1 passed, 0 failed"
