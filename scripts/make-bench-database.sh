#!/usr/bin/env bash
# Creates a ZAVI database with COUNT varied products for the benchmarks, unless it exists.
#   make-bench-database.sh COUNT PATH
# The products are the same on every machine: every value is a fixed function of the row
# number and the column. About 5% are hidden, about 10% have no stock (zero, negative or
# NULL), prices have cents, text columns have lengths spread over their width, and most
# columns are NULL in some rows (the vehicle columns in most rows).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
count="${1:?usage: $0 COUNT PATH}"
path="${2:?usage: $0 COUNT PATH}"
[[ "$count" =~ ^[0-9]+$ ]] || { echo "COUNT must be a number" >&2; exit 2; }

# One value expression per column of ACADPROD, from the schema's column list.
columns_and_values() {
  sed -n '/^CREATE TABLE ACADPROD (/,/^);/p' "$root/sql/zavi-schema.sql" | sed '1d;$d' |
    awk '
    function h(salt) { return "MOD(:I * " (2654435 + 7919 * col + salt) " + " (104729 * col + salt) ", 1000003)" }
    function maybe_null(expr, percent) {
      return "CASE WHEN MOD(:I * " (31 + 2 * col) " + " col ", 100) < " percent " THEN NULL ELSE " expr " END"
    }
    {
      name = $1; type = $2; sub(/,$/, "", type); col = NR
      null_percent = (name ~ /^VEIC_/ || name == "LIXO" || name == "REG_MS") ? 85 : 10
      if (name == "CODIGO") v = "10 * :I + MOD(:I * 7, 10)"
      else if (name == "FLAG_OCULTAR")
        v = "CASE WHEN MOD(:I * 37, 100) < 5 THEN '\''S'\'' WHEN MOD(:I * 37, 100) < 75 THEN '\''N'\'' " \
            "WHEN MOD(:I * 37, 100) < 90 THEN NULL WHEN MOD(:I * 37, 100) < 95 THEN '\''s'\'' ELSE '\'''\'' END"
      else if (name == "SALDO_ATU")
        v = "CASE WHEN MOD(:I * 53, 100) < 6 THEN 0 WHEN MOD(:I * 53, 100) < 8 THEN -(MOD(:I, 40) + 1) / 4.0e0 " \
            "WHEN MOD(:I * 53, 100) < 10 THEN NULL WHEN MOD(:I * 53, 100) < 12 THEN MOD(:I, 999) / 1000.0e0 + 0.001e0 " \
            "ELSE MOD(" h(1) ", 50000) / 100.0e0 + 1 END"
      else if (name == "PRECOVENDA_TELA" || name == "PRECO_VEND")
        v = maybe_null("MOD(" h(2) ", 250000) / 100.0e0 + 0.99e0", 2)
      else if (name == "UNIDADE" || name == "UNIDADE_TELA" || name == "UNIDADE_FRACAO")
        v = maybe_null("CASE MOD(:I * 11, 6) WHEN 0 THEN '\''UN'\'' WHEN 1 THEN '\''KG'\'' WHEN 2 THEN '\''PC'\'' " \
                       "WHEN 3 THEN '\''CX'\'' WHEN 4 THEN '\''LT'\'' ELSE '\''MT'\'' END", 3)
      else if (name == "TIPO_PRODUTO")
        v = maybe_null("CASE MOD(:I * 13, 5) WHEN 0 THEN '\''S'\'' WHEN 1 THEN '\''M'\'' ELSE '\''P'\'' END", 3)
      else if (name == "FOTO") v = "NULL"
      else if (type ~ /^VARCHAR/) {
        n = type; gsub(/[^0-9]/, "", n); n = n + 0
        if (n <= 2) v = maybe_null("SUBSTRING(:CODES FROM 1 + MOD(" h(3) ", 30) FOR " n ")", null_percent)
        else {
          shortest = int(n / 4); if (shortest < 1) shortest = 1
          longest = n > 300 ? 300 : n
          v = maybe_null("SUBSTRING(:WORDS FROM 1 + MOD(" h(4) ", 300) FOR " shortest " + MOD(" h(5) ", " \
                         (longest - shortest + 1) "))", null_percent)
        }
      }
      else if (type == "INTEGER") v = maybe_null("MOD(" h(6) ", 100000)", null_percent)
      else if (type == "BIGINT") v = maybe_null(h(7) " * 1000003 + :I", null_percent)
      else if (type == "DOUBLE") v = maybe_null("MOD(" h(8) ", 1000000) / 100.0e0", null_percent)
      else if (type == "TIMESTAMP")
        v = maybe_null("DATEADD(MOD(" h(10) ", 86400) SECOND TO DATEADD(MOD(" h(9) ", 3650) DAY TO " \
                       "TIMESTAMP '\''2015-01-01 00:00:00'\''))", null_percent)
      else { print "unknown column type " type > "/dev/stderr"; exit 1 }
      names = names (NR > 1 ? ", " : "") name
      values = values (NR > 1 ? ",\n      " : "") v
    }
    END { print "    INSERT INTO ACADPROD (" names ")"; print "    VALUES (" values ");" }'
}

words="PARAFUSO SEXTAVADO ZINCADO ARRUELA LISA ÓLEO LUBRIFICANTE MOTOR FILTRO DE AR CONDICIONADO"
words+=" LÂMPADA HALÓGENA CORRENTE DE TRANSMISSÃO PASTILHA DE FREIO DIANTEIRA CABO DE AÇO GALVANIZADO"
words+=" ROLAMENTO BLINDADO JUNTA DO CABEÇOTE AMORTECEDOR TRASEIRO PNEU RADIAL VÁLVULA TERMOSTÁTICA"
words+=" MANGUEIRA DO RADIADOR CORREIA DENTADA BOMBA D'ÁGUA SENSOR DE ROTAÇÃO BATERIA SELADA 60AH"
words+=" COXIM DO MOTOR RETENTOR DA RODA TERMINAL DE DIREÇÃO VELA DE IGNIÇÃO BOBINA ELÉTRICA REFORÇADA"
words+=" EMBREAGEM COMPLETA KIT REPARO PINÇA ESCOVA LIMPADOR PARA-BRISA FAROL AUXILIAR LANTERNA DIREITA"
words+=" ESPELHO RETROVISOR MAÇANETA EXTERNA FECHADURA ELÉTRICA PALHETA SILICONE GRAXA À BASE DE LÍTIO"

# The products, made by the server in one block.
products="$(mktemp)"
trap 'rm -f "$products"' EXIT
{
  echo "SET TERM ^ ;"
  echo "EXECUTE BLOCK AS"
  echo "  DECLARE I INTEGER = 1;"
  echo "  DECLARE WORDS VARCHAR(1000) = '${words//\'/\'\'}';"
  echo "  DECLARE CODES VARCHAR(40) = 'A1B2C3D4E5F6G7H8J9K0LMNPQRSTUVWXYZ';"
  echo "BEGIN"
  echo "  WHILE (I <= $count) DO"
  echo "  BEGIN"
  columns_and_values
  echo "    I = I + 1;"
  echo "  END"
  echo "END^"
  echo "SET TERM ; ^"
} >"$products"
"$root/scripts/create-zavi-database.sh" "$path" "$products"
chmod 0666 "$path"
