#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on its corpus.
# Usage: fuzz/run.sh TARGET SECONDS
#   TARGET: module, resource_file, grid_delta, picture, xm_import or png_import
#   (or fuzz_<name>)
# Builds the targets first (fuzz/build.sh), unless SWIRL_FUZZ_PREBUILT=1 says
# that a build of the same tree is already there. The corpus
# grows in BUILD/fuzz/corpus/TARGET, starting from the generated seeds and
# the corpus kept in fuzz/corpus/TARGET. Exits 0 when nothing was found, and
# non-zero on a finding, with the input that shows it saved under
# BUILD/fuzz/findings/TARGET/ (keep it in fuzz/corpus/TARGET/, named for the
# fault, together with the fix and a test that shows the fault).
# Environment: SWIRL_FUZZ_BUILD (build folder), SWIRL_FUZZ_JOBS (parallel
# fuzzing processes for this target, default 1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SWIRL_FUZZ_BUILD:-$root/build-fuzz-libfuzzer}

if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ]; then
  echo "usage: fuzz/run.sh TARGET SECONDS" >&2
  exit 2
fi
name=${1#fuzz_}
seconds=$2
case $name in
  module|resource_file|grid_delta|picture|xm_import|png_import) ;;
  *) echo "fuzz/run.sh: no target \"$1\" (module, resource_file, grid_delta, picture, xm_import, png_import)" >&2
     exit 2 ;;
esac

binary=$build/fuzz/fuzz_$name
if [ "${SWIRL_FUZZ_PREBUILT:-0}" != 1 ] || [ ! -x "$binary" ] || [ ! -f "$build/fuzz/seeds/stamp" ]; then
  build_log=$(mktemp)
  if ! "$root/fuzz/build.sh" "$build" >"$build_log" 2>&1; then
    tail -40 "$build_log" >&2
    rm -f "$build_log"
    echo "fuzz/run.sh: the fuzz build failed" >&2
    exit 2
  fi
  rm -f "$build_log"
fi

corpus=$build/fuzz/corpus/$name
findings=$build/fuzz/findings/$name
logs=$build/fuzz/logs
mkdir -p "$corpus" "$findings" "$logs"
inputs=("$corpus" "$build/fuzz/seeds/$name")
[ -d "$root/fuzz/corpus/$name" ] && inputs+=("$root/fuzz/corpus/$name")

options=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1
         -artifact_prefix="$findings/")
case $name in
  module) options+=(-max_len=131072 -dict="$root/fuzz/module.dict") ;;
  resource_file) options+=(-max_len=4096 -len_control=0) ;;
  grid_delta) options+=(-max_len=16384) ;;
  picture) options+=(-max_len=65536) ;;
  xm_import) options+=(-max_len=262144 -dict="$root/fuzz/xm.dict") ;;
  png_import) options+=(-max_len=65536 -dict="$root/fuzz/png.dict") ;;
esac
jobs=${SWIRL_FUZZ_JOBS:-1}
if [ "$jobs" -gt 1 ]; then options+=(-fork="$jobs" -ignore_crashes=0); fi

log=$logs/$name.log
echo "fuzz $name: ${seconds} s, log in $log"
set +e
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$binary" "${options[@]}" "${inputs[@]}" >"$log" 2>&1
status=$?
set -e

# The closing figures: executions, coverage and corpus size.
summary=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1 || true)
runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' | tail -1 || true)
echo "fuzz $name: ${runs:-?} executions; ${summary:-no progress line}"
if [ $status -ne 0 ]; then
  echo "fuzz $name: FINDING (exit status $status); the input is under $findings/" >&2
  grep -E 'ERROR|SUMMARY|check failed|Test unit written' "$log" | head -20 >&2 || true
  exit 1
fi
