#!/usr/bin/env bash
# The browser test: builds the page (scripts/build_web.sh) and the native
# program that gives its reference frame, then loads the page in headless
# Chromium through Playwright (tests/web/). Same settings as build_web.sh;
# SWIRL_CHROMIUM names another Chromium.
# Usage: scripts/test_web.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
native=${SWIRL_NATIVE_BUILD:-$root/build}
web=${SWIRL_WEB_BUILD:-$root/build-web}
jobs=${SWIRL_JOBS:-$(nproc 2>/dev/null || echo 2)}

"$root/scripts/setup_web.sh" --test >/dev/null
"$root/scripts/build_web.sh"
cmake --build "$native" -j "$jobs" --target swirl

cd "$root/tests/web"
SWIRL_WEB_DIR="$web/web" SWIRL_BUILD_DIR="$native" node --test page.test.mjs authoring.test.mjs
