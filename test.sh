#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" "$root/build"
ctest --test-dir "$root/build" -j "$(nproc 2>/dev/null || echo 2)" --output-on-failure
