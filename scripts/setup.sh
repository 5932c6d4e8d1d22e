#!/usr/bin/env bash
# Installs what the build needs (Debian packages, through apt-get) and builds
# swirl into a build folder.
# Usage: scripts/setup.sh [--play] [BUILD_DIR [cmake args...]]
#   --play             only what playing and installing need: its packages
#                      (no test or benchmark libraries), the programs, their
#                      data files and icon; a fresh build folder is set up
#                      without the tests and benchmarks, an existing one keeps
#                      its settings
# SWIRL_TARGETS="a b"  builds only those targets (default: everything)
# SWIRL_PACKAGES="a b" installs these Debian packages as well
# SWIRL_JOBS=N         builds on N jobs (default: every processor)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
play=0
if [ "${1:-}" = "--play" ]; then
  play=1
  shift
fi
build=${1:-$root/build}
shift || true

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libdeflate-dev libcli11-dev)
if ((!play)); then
  # python3-pil: a second reader of the PNG files in the tests.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3-pil)
fi
# shellcheck disable=SC2206
packages+=(${SWIRL_PACKAGES:-})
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

jobs=${SWIRL_JOBS:-$(nproc 2>/dev/null || echo 2)}
targets=${SWIRL_TARGETS:-}
settings=()
if ((play)); then
  targets=${targets:-swirl_installable}
  if [ ! -f "$build/CMakeCache.txt" ]; then
    settings=(-DSWIRL_BUILD_TESTS=OFF -DSWIRL_BUILD_BENCH=OFF)
  fi
elif [ -z "$targets" ]; then
  # Everything, tests and benchmarks too, even in a folder set up for playing.
  settings=(-DSWIRL_BUILD_TESTS=ON -DSWIRL_BUILD_BENCH=ON)
fi
cmake -S "$root" -B "$build" -G Ninja "${settings[@]}" "$@" >/dev/null
if [ -n "$targets" ]; then
  # shellcheck disable=SC2086
  cmake --build "$build" -j "$jobs" --target $targets
else
  cmake --build "$build" -j "$jobs"
fi
