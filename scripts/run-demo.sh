#!/usr/bin/env bash
# Installs what the program needs, builds it, creates the demo database and runs the program
# on it with the embedded engine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZAVI_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
database="$("$root/scripts/make-demo-database.sh")"
if [[ ! -x "$build/shell/zavi-gerar-orcamentos" ]]; then
  echo "The window is not built yet; the demo database is ready at $database." >&2
  exit 0
fi
cd "$root/demo"
ZAVI_DATABASE="$database" exec "$build/shell/zavi-gerar-orcamentos" "$@"
