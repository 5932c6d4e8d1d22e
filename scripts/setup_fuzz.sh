#!/usr/bin/env bash
# Installs what the fuzz build needs on top of the plain setup: clang and its
# libFuzzer and sanitizer runtimes (Debian packages, through apt-get). The
# plain scripts/setup.sh stays without them.
set -euo pipefail

packages=(build-essential cmake ninja-build clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup_fuzz: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
