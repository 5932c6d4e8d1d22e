#!/usr/bin/env bash
# Walks the README's editing workflow as a newcomer would: its commands
# exactly as written, in a folder of their own with a HOME of their own, the
# build reached as "build" and the tools by name once the README's install
# step has put them on PATH. Only what needs a person is changed: the
# player runs headless and fast, and swirl-tune play stops at once on a
# silent audio device. Then the live-editing example is checked: the entry
# it replaces is one that the run it starts at shows.
# Usage: editing_workflow.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/user"
ln -s "$build_dir" "$work/user/build"

# The fenced block after a heading, without comments and blank lines.
block_after() {
  awk -v heading="$1" -v nth="${2:-1}" '
    index($0, heading) == 1 { found = 1; next }
    found && /^```sh/ { n++; if (n == nth) { inside = 1 }; next }
    inside && /^```/ { exit }
    inside { sub(/[[:space:]]+#.*$/, ""); if ($0 !~ /^[[:space:]]*(#|$)/) print }
  ' "$source_dir/README.md"
}

steps=$(block_after "### Editing the production without losing the edits")
[ -n "$steps" ] || { echo "no editing commands found in README.md"; exit 1; }
script=$work/steps.sh
{
  echo 'set -euo pipefail'
  while IFS= read -r line; do
    case "$line" in
      "swirl-tune play "*) line="$line --seconds 0.1" ;;
      "swirl "*) line="$line --headless --ticks-per-frame 2000 --no-sound --quiet" ;;
    esac
    printf 'echo "+ %s"\n%s\n' "${line//\"/\\\"}" "$line"
  done <<<"$steps"
} >"$script"
(cd "$work/user" && env -i HOME="$work/home" PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy bash "$script") >"$work/log" 2>&1 || {
  cat "$work/log"
  echo "a command of the README's editing workflow failed (above)"
  exit 1
}
for said in "play them with: swirl --data-dir my-data" "runs shown in" "exact"; do
  grep -q -- "$said" "$work/log" || { cat "$work/log"; echo "the workflow never said \"$said\""; exit 1; }
done

# The live-editing example: the run it starts at shows the entry it replaces.
live=$(block_after '`swirl --list-runs` lists' 1)
run=$(sed -n 's/.*--start-scene \([0-9]*\).*/\1/p' <<<"$live" | head -1)
entry=$(sed -n 's/.*replace my-data\/omena.dat \([0-9]*\) .*/\1/p' <<<"$live" | head -1)
[ -n "$run" ] && [ -n "$entry" ] || { echo "no --start-scene and replace in the live-editing example"; exit 1; }
runs=$(cd "$work/user" && "$work/home/.local/bin/swirl-pack" list my-data/omena.dat |
       awk -v e="$entry" '$1 == e { n = split($0, f, /  +/); print f[n] }')
shown=0
IFS=', ' read -ra ranges <<<"$runs"
for r in "${ranges[@]}"; do
  first=${r%-*}
  last=${r#*-}
  if [[ $first =~ ^[0-9]+$ && $last =~ ^[0-9]+$ ]] && ((run >= first && run <= last)); then shown=1; fi
done
if ((!shown)); then
  echo "the live-editing example replaces entry $entry at run $run, but entry $entry is shown in runs: $runs"
  exit 1
fi
echo "the README's editing workflow runs as written; run $run shows entry $entry"
