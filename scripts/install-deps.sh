#!/usr/bin/env bash
# Installs everything the project needs on a Debian 12 machine. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  # Firebird client library, headers, embedded engine, server and isql
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-server firebird3.0-utils
  # Qt 6 Widgets
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # crash reporter
  libboost-stacktrace-dev xdg-utils
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth iproute2 procps
  # the benchmarks count instructions under callgrind
  valgrind
  # the end-to-end test drives the real window; fonts for every platform plugin
  xdotool libx11-dev fonts-dejavu-core fonts-liberation
  # fuzz targets (clang with libFuzzer and its sanitizer runtimes) and static analysis
  clang libclang-rt-14-dev clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # The server package asks for a SYSDBA password and may try to start the service; neither
  # is wanted here: the tests start their own server.
  echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections || true
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
echo "dependencies installed"
