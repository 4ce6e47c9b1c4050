#!/usr/bin/env bash
# Creates the demo ZAVI database (schema and 250 products) unless it exists already.
#   make-demo-database.sh [PATH]     default: demo/ZAVI.ZAV in the project folder
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
path="${1:-$root/demo/ZAVI.ZAV}"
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
  cat "$root/sql/demo-products.sql"
  echo "COMMIT;"
} | iconv -f UTF-8 -t WINDOWS-1252 >"$script"
isql-fb -q -bail -user SYSDBA -i "$script" >/dev/null
mv "$tmp" "$path"
echo "$path"
