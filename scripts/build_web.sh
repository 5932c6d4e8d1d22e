#!/usr/bin/env bash
# Builds the production as a web page into build-web/web/ (the module, the
# page and its data files) and, with --serve, serves it on this machine at
# http://localhost:8000/ (or the given port) until Ctrl+C.
#
# The data files and the palette generator come from the native build
# (build/, or SWIRL_NATIVE_BUILD): an existing one is brought up to date,
# a missing one is made with only what the page needs. SWIRL_WEB_BUILD names
# the web build folder; SWIRL_JOBS the parallel jobs (default: all cores).
# Usage: scripts/build_web.sh [--serve [PORT]]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
native=${SWIRL_NATIVE_BUILD:-$root/build}
web=${SWIRL_WEB_BUILD:-$root/build-web}
jobs=${SWIRL_JOBS:-$(nproc 2>/dev/null || echo 2)}
serve=0
port=8000
while (($#)); do
  case "$1" in
    --serve)
      serve=1
      if [[ "${2:-}" =~ ^[0-9]+$ ]]; then port=$2; shift; fi ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "build_web: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
  shift
done

NODE_PATH=$("$root/scripts/setup_web.sh" | tail -n1)
export NODE_PATH

native_targets=(swirl-palette-gen swirl_data_omena swirl_data_tune)
if [ -f "$native/CMakeCache.txt" ]; then
  cmake --build "$native" -j "$jobs" --target "${native_targets[@]}"
else
  echo "build_web: no native build in $native; building the generators and the data files" >&2
  SWIRL_TARGETS="${native_targets[*]}" "$root/scripts/setup.sh" "$native"
fi

emcmake cmake -S "$root" -B "$web" -G Ninja -DSWIRL_NATIVE_BUILD_DIR="$native" -DSWIRL_NODE_PATH="$NODE_PATH" >/dev/null
cmake --build "$web" -j "$jobs"

site="$web/web"
echo "build_web: the page is in $site (swirl.wasm: $(stat -c %s "$site/swirl.wasm") bytes)"
if ((serve)); then
  echo "build_web: open http://localhost:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi
echo "build_web: to watch it, run: python3 -m http.server --directory $site 8000, then open http://localhost:8000/"
