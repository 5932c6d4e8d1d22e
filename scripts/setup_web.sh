#!/usr/bin/env bash
# Installs what the web build needs: Debian's emscripten (apt-get). With
# --test, also what the browser test needs: Debian's chromium and the npm
# package playwright-core at the version tests/web/package-lock.json pins.
# Prints the NODE_PATH that emcc needs as its last line.
# Usage: scripts/setup_web.sh [--test]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
with_test=0
case "${1:-}" in
  "") ;;
  --test) with_test=1 ;;
  -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "setup_web: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac

packages=(emscripten)
if ((with_test)); then packages+=(chromium); fi
# emscripten brings Node.js; npm is a package of its own on Debian. A Node.js
# that came with its own npm is kept.
if ((with_test)) && ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup_web: installing ${missing[*]}" >&2
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

if ((with_test)); then
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >&2)
fi

# emcc runs its JavaScript tools with Node.js and finds their modules only
# through NODE_PATH: the folder where Debian puts shared Node.js modules.
acorn=$(dpkg -L node-acorn | grep -E '/acorn$' | grep -v '/bin/' | head -n1)
if [ -z "$acorn" ]; then
  echo "setup_web: cannot find the Node.js modules of Debian's node-acorn" >&2
  exit 1
fi
dirname "$acorn"
