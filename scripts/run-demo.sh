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
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display to open the window on. On a machine without one, run it on a virtual display:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $0" >&2
  exit 1
fi
cd "$root/demo"
ZAVI_DATABASE="$database" exec "$build/shell/zavi-gerar-orcamentos" "$@"
