#!/usr/bin/env bash
# Sets up, builds and plays the production: only what playing needs (no test
# or benchmark libraries). Any options are passed to swirl (see
# ./play.sh --help); --data-dir DIR plays a folder of your own instead of the
# build's data files.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
# The build's own lines go to standard error, so that standard output holds only
# what swirl was asked for (./play.sh --benchmark --csv > figures.csv).
"$root/scripts/setup.sh" --play "$root/build" >&2
data=(--data-dir "$root/build/data")
for arg in "$@"; do
  case "$arg" in
    --data-dir | --data-dir=*) data=() ;;
  esac
done
exec "$root/build/host/swirl" "${data[@]}" "$@"
