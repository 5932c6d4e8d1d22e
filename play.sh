#!/usr/bin/env bash
# Sets up, builds and plays the production. Any options are passed to swirl
# (see ./play.sh --help).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" "$root/build"
exec "$root/build/host/swirl" --data-dir "$root/build/data" "$@"
