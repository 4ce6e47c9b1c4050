#!/usr/bin/env bash
# Creates the demo ZAVI database (schema and 250 products) unless it exists already.
#   make-demo-database.sh [PATH]     default: demo/ZAVI.ZAV in the project folder
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exec "$root/scripts/create-zavi-database.sh" "${1:-$root/demo/ZAVI.ZAV}" "$root/sql/demo-products.sql"
