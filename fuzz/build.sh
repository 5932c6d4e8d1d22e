#!/usr/bin/env bash
# Configures and builds the fuzz targets and their seed corpora with clang,
# libFuzzer and the address and undefined-behaviour sanitizers.
# Usage: fuzz/build.sh [BUILD_DIR]   (default: build-fuzz-libfuzzer, or $SWIRL_FUZZ_BUILD)
# SWIRL_FUZZ_DATA_DIR names the data folder of another build of this tree
# (e.g. build/data) to take the data files from instead of making them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${SWIRL_FUZZ_BUILD:-$root/build-fuzz-libfuzzer}}

"$root/scripts/setup_fuzz.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSWIRL_BUILD_FUZZ=ON -DSWIRL_SANITIZE=address,undefined \
  -DSWIRL_BUILD_TESTS=OFF -DSWIRL_BUILD_BENCH=OFF -DSWIRL_FUZZ_DATA_DIR="${SWIRL_FUZZ_DATA_DIR:-}" >/dev/null
cmake --build "$build" --target swirl_fuzzers -j "$(nproc 2>/dev/null || echo 2)"
