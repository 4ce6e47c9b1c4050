#!/usr/bin/env bash
# Creates a ZAVI database from the schema and a script of products, unless it exists already.
#   create-zavi-database.sh PATH PRODUCTS-SQL
# The database is made under another name and moved into place, so that PATH is whole or absent.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
path="${1:?usage: $0 PATH PRODUCTS-SQL}"
products="${2:?usage: $0 PATH PRODUCTS-SQL}"
if [[ -f "$path" ]]; then
  echo "$path"
  exit 0
fi
mkdir -p "$(dirname "$path")"
tmp="$path.creating"
script="$(mktemp)"
trap 'rm -f "$script" "$tmp"' EXIT
rm -f "$tmp"
# Text goes in as Windows-1252, as ZAVI workstations write it; isql keeps the bytes only
# when it reads a script file.
{
  echo "CREATE DATABASE '$tmp' PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE;"
  cat "$root/sql/zavi-schema.sql"
  cat "$products"
  echo "COMMIT;"
} | iconv -f UTF-8 -t WINDOWS-1252 >"$script"
isql-fb -q -bail -user SYSDBA -i "$script" >/dev/null
mv "$tmp" "$path"
echo "$path"
