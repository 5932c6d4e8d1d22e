#!/usr/bin/env bash
# Installs what the build needs (Debian packages, through apt-get) and builds
# swirl into a build folder. Usage: scripts/setup.sh [BUILD_DIR [cmake args...]]
# SWIRL_TARGETS="a b" builds only those targets (default: everything).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev
          libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
if [ -n "${SWIRL_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$build" -j "$jobs" --target $SWIRL_TARGETS
else
  cmake --build "$build" -j "$jobs"
fi
