#!/usr/bin/env bash
# Configures and builds the fuzz targets and their seed corpora with clang,
# libFuzzer and the address and undefined-behaviour sanitizers.
# Usage: fuzz/build.sh [BUILD_DIR]   (default: build-fuzz-libfuzzer, or $SWIRL_FUZZ_BUILD)
# SWIRL_FUZZ_SEED_BUILD names another build of this tree (e.g. build) whose
# data files and demo module builder the seeds are made with, instead of
# this build's own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${SWIRL_FUZZ_BUILD:-$root/build-fuzz-libfuzzer}}

"$root/scripts/setup_fuzz.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSWIRL_BUILD_FUZZ=ON -DSWIRL_SANITIZE=address,undefined \
  -DSWIRL_BUILD_TESTS=OFF -DSWIRL_BUILD_BENCH=OFF -DSWIRL_FUZZ_SEED_BUILD="${SWIRL_FUZZ_SEED_BUILD:-}" >/dev/null
cmake --build "$build" --target swirl_fuzzers -j "$(nproc 2>/dev/null || echo 2)"
