#!/usr/bin/env bash
# Checks what a user installs from a build folder: `cmake --install` into a
# prefix of its own (cmake/SwirlInstallCheck.cmake), then the Debian package
# the folder holds (scripts/package.sh): apt-get resolves its dependencies
# (simulated), dpkg installs it into a scratch root, its programs run from
# another folder on their installed data, and removing it leaves nothing.
# The machine's own system is never changed.
# Usage: scripts/check_package.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: scripts/check_package.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -DBUILD="$build" -DWORK="$work/install" -P "$root/cmake/SwirlInstallCheck.cmake"
echo "check: cmake --install gives every file, and the installed programs run"

deb=$(ls "$build"/swirl_*.deb)
apt-get install --simulate --quiet "$deb" >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log"
  echo "check: apt-get cannot install $deb"
  exit 1
}
echo "check: apt-get resolves the dependencies of $(basename "$deb")"

scratch=$work/root
mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates" "$work/elsewhere"
touch "$scratch/var/lib/dpkg/status"
# The scratch root's package database is empty, so its dependencies are
# taken as met (apt-get's resolution was checked above).
dpkg --root="$scratch" --force-not-root --force-depends --install "$deb" >/dev/null 2>&1
(cd "$work/elsewhere" &&
  "$scratch/usr/bin/swirl" --headless --ticks-per-frame 2000 --no-sound --quiet --verbose 2>"$work/swirl.log" &&
  "$scratch/usr/bin/swirl-pack" init mine >/dev/null &&
  "$scratch/usr/bin/swirl-tune" info mine/tune.xm >/dev/null) || {
  cat "$work/swirl.log"
  echo "check: the packaged programs do not run"
  exit 1
}
grep -q "omena.dat: $scratch/usr/share/swirl/omena.dat" "$work/swirl.log" || {
  cat "$work/swirl.log"
  echo "check: the packaged swirl did not play its installed data"
  exit 1
}
echo "check: the packaged programs run from another folder on their installed data"
dpkg --root="$scratch" --force-not-root --remove swirl >/dev/null
left=$(cd "$scratch" && find . -path ./var/lib/dpkg -prune -o ! -type d -print)
if [ -n "$left" ]; then
  echo "check: removing the package left $left"
  exit 1
fi
echo "check: removing the package leaves nothing behind"
